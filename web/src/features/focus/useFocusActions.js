// The optimistic task actions of the main window: focus rules, subtasks, estimates, completion
// with undo, and the capsule's quick create-and-focus. Adding a step is a task action (useTaskActions).
import { useCallback, useEffect, useRef } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { uiText } from '../../i18n/uiText.js';
import { parseQuickCapture } from '../../lib/capture.js';
import { isRunningTask } from '../../lib/focusTime.js';
import { playCompletionSound } from '../../lib/chimes.js';
import {
  planAddToFocusQueue,
  planReorderSubtasks,
  planSetFocusState,
  planStopFocus,
  planToggleComplete,
  planToggleFocus,
  planToggleSubtask,
  planUpdateEstimate,
} from './focusPlan.js';

const ESTIMATE_DEBOUNCE_MS = 300;

// An estimate shows at once and is stored once the edits of one task pause for a moment.
function useEstimateEdit({ current, commit, load, showErrorToast }) {
  const estimateTimers = useRef(new Map());
  useEffect(() => {
    const timers = estimateTimers.current;
    return () => timers.forEach(clearTimeout);
  }, []);

  return useCallback(
    (id, minutes) => {
      commit(planUpdateEstimate(current(), id, minutes, new Date()));
      const timers = estimateTimers.current;
      clearTimeout(timers.get(id));
      timers.set(
        id,
        setTimeout(async () => {
          timers.delete(id);
          await runAction(ON_FAILURE.TOAST, () => backendApi.updateTask({ id, estimatedMin: minutes }), {
            showError: showErrorToast,
          });
          await load();
        }, ESTIMATE_DEBOUNCE_MS),
      );
    },
    [commit, current, load, showErrorToast],
  );
}

// The capsule's one-line add that focuses the new task alone.
function useQuickCreateAndFocus({ current, load, locale }) {
  // Errors go back to the capsule; no task is evicted, so a fifth focus is the store's refusal.
  return useCallback(
    async (text) => {
      const snap = current();
      if (!snap) return null;
      const parsed = parseQuickCapture(text, new Date(), snap.settings?.rolloverHour ?? 4, locale);
      if (!parsed.title.trim()) return null;
      const { value } = await runAction(ON_FAILURE.RETURN, async () => {
        const created = await backendApi.createTask({
          title: parsed.title,
          priority: parsed.priority,
          estimatedMin: parsed.estimatedMin,
          startAt: parsed.startAt,
          dueAt: parsed.dueAt,
          recurrence: parsed.recurrence,
          scheduledDate: parsed.scheduledDate || snap.logicalToday,
        });
        for (const t of snap.todayTasks ?? []) {
          if (t.status === 'pending' && isRunningTask(t)) await backendApi.toggleFocus(t.id);
        }
        await backendApi.toggleFocus(created.id);
        await load();
        return created;
      });
      return value;
    },
    [current, load, locale],
  );
}

export function useFocusActions({
  current,
  commit,
  load,
  runPlan,
  locale,
  soundAllowed,
  showErrorToast,
  showUndoToast,
}) {
  const onUpdateEstimate = useEstimateEdit({ current, commit, load, showErrorToast });
  const onQuickCreateAndFocus = useQuickCreateAndFocus({ current, load, locale });

  const onToggleFocus = useCallback(
    (id) => {
      if (!current()) return Promise.resolve(false);
      return runPlan(planToggleFocus(current(), id, new Date()), { reloadOnFailure: true });
    },
    [current, runPlan],
  );

  const onAddToFocusQueue = useCallback(
    async (id) => {
      const plan = current() && planAddToFocusQueue(current(), id, new Date());
      if (!plan) return false;
      return runPlan(plan, { reloadOnFailure: false });
    },
    [current, runPlan],
  );

  const onStopFocus = useCallback(
    (id) => runPlan(planStopFocus(current(), id, new Date()), { reloadOnFailure: true }),
    [current, runPlan],
  );

  const onSetFocusState = useCallback(
    (id, state, message) =>
      runPlan(planSetFocusState(current(), id, state, message, new Date()), { reloadOnFailure: false }),
    [current, runPlan],
  );

  const onJumpToSource = useCallback(
    (id) =>
      runAction(
        ON_FAILURE.TOAST,
        async () => {
          await backendApi.jumpToSourceWindow(id);
          await load();
        },
        { showError: showErrorToast },
      ),
    [load, showErrorToast],
  );

  const onToggleSubtask = useCallback(
    (subtaskId) => {
      const plan = planToggleSubtask(current(), subtaskId, new Date());
      if (plan.ticked && soundAllowed()) playCompletionSound();
      return runPlan({ snapshot: plan.snapshot, calls: [['toggleSubtask', subtaskId]] }, { reloadOnFailure: true });
    },
    [current, runPlan, soundAllowed],
  );

  const onReorderSubtasks = useCallback(
    (taskId, orderedIds) =>
      runPlan(
        {
          snapshot: planReorderSubtasks(current(), taskId, orderedIds),
          calls: [['reorderSubtasks', taskId, orderedIds]],
        },
        { reloadOnFailure: false },
      ),
    [current, runPlan],
  );

  const onToggleCompleteWithUndo = useCallback(
    async (task) => {
      const plan = planToggleComplete(current(), task, new Date());
      if (plan.completing && soundAllowed()) playCompletionSound();
      const ok = await runPlan(
        { snapshot: plan.snapshot, calls: [['toggleComplete', task.id]] },
        { reloadOnFailure: false },
      );
      if (ok && plan.completing) {
        const text = uiText(locale).app;
        showUndoToast('complete', task.title, text.completedUndo(task.title), () =>
          runAction(ON_FAILURE.STOP, async () => {
            await backendApi.toggleComplete(task.id);
            await load();
          }),
        );
      }
      return ok;
    },
    [current, load, locale, runPlan, showUndoToast, soundAllowed],
  );

  const onToggleCompleteById = useCallback(
    (id) => {
      const task = current()?.todayTasks?.find((t) => t.id === id);
      return task ? onToggleCompleteWithUndo(task) : undefined;
    },
    [current, onToggleCompleteWithUndo],
  );

  return {
    onToggleFocus,
    onAddToFocusQueue,
    onStopFocus,
    onSetFocusState,
    onJumpToSource,
    onToggleSubtask,
    onReorderSubtasks,
    onUpdateEstimate,
    onToggleCompleteWithUndo,
    onToggleComplete: onToggleCompleteById,
    onQuickCreateAndFocus,
  };
}
