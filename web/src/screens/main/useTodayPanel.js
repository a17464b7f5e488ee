// State and card callbacks of the today tab. It lives in the panel, so switching tabs keeps the
// open editor, drafts and sections.
import { useEffect, useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { EMPTY_EDIT_DRAFT, editDraftOf, editSaveInput } from '../../features/tasks/editDraft.js';
import { reorderedIds } from '../../features/focus/focusPlan.js';
import { taskCopyText } from '../../features/tasks/priorityStyles.js';

const COPIED_MS = 1_500;
const LANDING_MS = 1_750;
const RELAY_MS = 6_200;

function useTimedSet(ms) {
  const [ids, setIds] = useState(() => new Set());
  const add = (id) => {
    setIds((s) => new Set(s).add(id));
    setTimeout(() => {
      setIds((s) => {
        const next = new Set(s);
        next.delete(id);
        return next;
      });
    }, ms);
  };
  return [ids, add];
}

function toggledIn(set, id) {
  const next = new Set(set);
  if (next.has(id)) next.delete(id);
  else next.add(id);
  return next;
}

// `ops` are the main window controller's operations, `tasks` the panel's `useTaskActions`.
export function useTodayPanel(ops, { lists, logicalToday, sortMode, tasks }) {
  const [editingId, setEditingId] = useState(null);
  const [editDraft, setEditDraft] = useState(EMPTY_EDIT_DRAFT);
  const [copiedId, setCopiedId] = useState(null);
  const [expanded, setExpanded] = useState(() => new Set());
  const [subtaskDrafts, setSubtaskDrafts] = useState({});
  const [stripCollapsed, setStripCollapsed] = useState(false);
  const [completedOpen, setCompletedOpen] = useState(false);
  const [upcomingOpen, setUpcomingOpen] = useState(true);
  const [deletedOpen, setDeletedOpen] = useState(false);
  const [landing, addLanding] = useTimedSet(LANDING_MS);
  const [relayTask, setRelayTask] = useState(null);
  const [relayHovered, setRelayHovered] = useState(false);
  const draggedId = useRef(null);

  // The relay clears 6.2 s after it is set or after the pointer leaves it.
  useEffect(() => {
    if (!relayTask || relayHovered) return undefined;
    const timer = setTimeout(() => setRelayTask(null), RELAY_MS);
    return () => clearTimeout(timer);
  }, [relayTask, relayHovered]);

  const complete = async (task) => {
    let candidate = null;
    if (task.status === 'pending' && task.isFocused && lists.focused.length === 1) candidate = lists.next[0] ?? null;
    if (task.status === 'completed') addLanding(task.id);
    await ops.onToggleCompleteWithUndo(task);
    if (candidate) {
      setRelayHovered(false);
      setRelayTask(candidate);
    }
  };
  const toggleFocus = (id) => {
    setRelayTask(null);
    addLanding(id);
    return ops.onToggleFocus(id);
  };
  const defer1h = tasks.deferOneHour;

  const onDrop = (targetId) => {
    const dragged = draggedId.current;
    if (sortMode !== 'manual' || !dragged) return;
    const ordered = reorderedIds(
      lists.pending.map((t) => t.id),
      dragged,
      targetId,
    );
    if (!ordered) return;
    draggedId.current = null;
    tasks.reorderTasks(ordered);
  };

  const cardCallbacks = {
    onToggleComplete: complete,
    onToggleFocus: toggleFocus,
    onAddToFocusQueue: (id) => {
      addLanding(id);
      return ops.onAddToFocusQueue(id);
    },
    onDefer1h: defer1h,
    onMoveTomorrow: tasks.moveToTomorrow,
    onCopyTask: (task) =>
      runAction(ON_FAILURE.STOP, async () => {
        await navigator.clipboard.writeText(taskCopyText(task));
        setCopiedId(task.id);
        setTimeout(() => setCopiedId((id) => (id === task.id ? null : id)), COPIED_MS);
      }),
    onSoftDelete: (task) => runAction(ON_FAILURE.STOP, () => ops.onSoftDeleteWithUndo(task)),
    onOpenEditor: (task) => {
      if (editingId === task.id) {
        setEditingId(null);
        return;
      }
      setEditDraft(editDraftOf(task, logicalToday));
      setEditingId(task.id);
    },
    onChangeEditDraft: (updater) => setEditDraft((d) => (typeof updater === 'function' ? updater(d) : updater)),
    onCancelEdit: () => setEditingId(null),
    onSaveEdit: (task) => tasks.updateTask(editSaveInput(task, editDraft, logicalToday), () => setEditingId(null)),
    onRenameTitle: tasks.renameTask,
    onToggleSubtaskDrawer: (id) => setExpanded((s) => toggledIn(s, id)),
    onToggleSubtask: ops.onToggleSubtask,
    onReorderSubtasks: ops.onReorderSubtasks,
    onDeleteSubtask: tasks.deleteSubtask,
    onChangeSubtaskDraft: (id, value) => setSubtaskDrafts((d) => ({ ...d, [id]: value })),
    onAddSubtask: (id) => {
      const title = (subtaskDrafts[id] ?? '').trim();
      if (!title) return;
      tasks.addSubtask(id, title, () => setSubtaskDrafts((d) => ({ ...d, [id]: '' })));
    },
    onDragStart: (id) => {
      draggedId.current = id;
    },
    onDrop,
  };

  const relayShown = relayTask && lists.focused.length === 0 && lists.next.some((t) => t.id === relayTask.id);

  return {
    complete,
    toggleFocus,
    defer1h,
    addLanding,
    landing,
    cardCallbacks,
    card: { editingId, editDraft, copiedId, expanded, subtaskDrafts },
    strip: { collapsed: stripCollapsed, toggle: () => setStripCollapsed((c) => !c) },
    sections: {
      upcomingOpen,
      completedOpen,
      deletedOpen,
      toggleUpcoming: () => setUpcomingOpen((o) => !o),
      toggleCompleted: () => setCompletedOpen((o) => !o),
      toggleDeleted: () => setDeletedOpen((o) => !o),
    },
    relay: {
      task: relayShown ? relayTask : null,
      hover: setRelayHovered,
      dismiss: () => setRelayTask(null),
    },
  };
}
