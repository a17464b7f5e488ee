// The capsule's interaction state, composed of one hook per concern and mirrored to the native
// window: hover, collapse and restore, auto-hide and edge peek, the carousel, drawers, the
// celebration, the agent badge and the layout requests.
import { useMemo } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { useAppearance } from '../appearance/useAppearance.js';
import { capsuleDrawer, capsuleFace, capsuleSizeOf, focusSlots, quickSwitchCandidates } from './capsuleRules.js';
import { useAlertRestore, useAutoHide, useEdgePeek } from './useAutoHide.js';
import { useCloseDrawers, useIdleDrawers, useQuickSwitch } from './useCapsuleDrawers.js';
import { useHoverIntent, usePointerState } from './useCapsuleHover.js';
import { useCapsuleLayout } from './useCapsuleLayout.js';
import { useCapsuleNativeEvents } from './useCapsuleNativeEvents.js';
import { useCapsuleSquad } from './useCapsuleSquad.js';
import { useCelebration } from './useCelebration.js';
import { useCollapse, useDockEdge } from './useCollapse.js';
import { useFirstHint } from './useFirstHint.js';
import { useAutoCarousel, useFocusSelection } from './useFocusCarousel.js';
import { useExpandToPanel, usePillDrag, useTitleClicks } from './usePillGestures.js';
import { useSubtasksPopover } from './useSubtasksPopover.js';
import { useTimers } from '../../components/useTimers.js';

const openLink = (url) => runAction(ON_FAILURE.STOP, () => backendApi.openExternalUrl(url));

export function useCapsuleController(props, rootRef) {
  const { settings, activeTaskAlert, activePeriodicReminder, latestAiActivity, onToggleFocus } = props;
  const size = capsuleSizeOf(settings?.capsuleSize);
  const slots = useMemo(() => focusSlots(props.focusedTasks), [props.focusedTasks]);
  const timers = useTimers();
  const { prefs } = useAppearance();
  const alert = Boolean(activeTaskAlert || activePeriodicReminder);

  const selection = useFocusSelection(slots, onToggleFocus);
  const { currentTask } = selection;
  const pointer = usePointerState();
  const { hovered, setHovered } = pointer;
  const subtasks = useSubtasksPopover(timers, currentTask?.id ?? null, props.onAddSubtask);
  const quickSwitch = useQuickSwitch({ pickTask: selection.pick, showSubtasks: subtasks.show });
  const idle = useIdleDrawers({
    currentId: currentTask?.id ?? null,
    onToggleFocus,
    onQuickCreateAndFocus: props.onQuickCreateAndFocus,
  });
  const { celebration, complete, undo } = useCelebration(timers, subtasks.close, props);
  const [dockEdge, setDockEdge] = useDockEdge(settings?.capsuleDockEdge);
  const docked = dockEdge !== 'none';

  const { closeAll, closeSwitchAndIdle } = useCloseDrawers(subtasks, quickSwitch, idle);

  const collapse = useCollapse({
    timers,
    pointer,
    closeDrawers: closeAll,
    todayFocusedSec: props.todayFocusedSec,
    locale: props.locale,
  });
  const { collapsed, peeking } = collapse;
  const drawerOpen = subtasks.open || quickSwitch.open || idle.drawer !== 'none';
  useAutoHide({ timers, settings, docked, busy: hovered || drawerOpen || Boolean(celebration) || alert, collapse });
  useEdgePeek({ timers, settings, docked, focusedCount: slots.length, alert, collapse, pointer });
  const alertKey = activeTaskAlert?.id ?? activePeriodicReminder?.id ?? (alert ? 'alert' : null);
  useAlertRestore({ timers, alertKey, collapse });
  const rootEvents = useHoverIntent({ timers, pointer, rootRef, collapse, onWindowBlur: idle.closeCaptureOnBlur });

  const focusListShown = hovered && slots.length > 1 && !subtasks.open && !quickSwitch.open && !celebration;
  const hint = useFirstHint({
    timers,
    covered:
      quickSwitch.open ||
      focusListShown ||
      subtasks.open ||
      Boolean(celebration) ||
      Boolean(activeTaskAlert) ||
      (!currentTask && idle.drawer !== 'none'),
    paused: collapsed || alert,
  });
  const { expanding, expandingRef, expandToPanel } = useExpandToPanel({
    timers,
    dismissHint: hint.dismiss,
    setHovered,
    onExpandPanel: props.onExpandPanel,
  });
  const relayout = useCapsuleNativeEvents({ timers, collapse, setDockEdge, select: selection.select, expandingRef });
  useAutoCarousel(selection, {
    enabled: prefs.capsuleAutoCarousel !== false,
    paused: hovered || collapsed || subtasks.open || quickSwitch.open || Boolean(celebration) || alert,
  });
  const { squad, aiPulse } = useCapsuleSquad(prefs, latestAiActivity, timers);
  const { dragging, draggingRef, pillDrag } = usePillDrag({ timers, setHovered });
  const titleClicks = useTitleClicks({
    timers,
    dismissHint: hint.dismiss,
    expandingRef,
    draggingRef,
    closeDrawers: closeSwitchAndIdle,
    expandToPanel,
  });

  const candidates = currentTask ? quickSwitchCandidates(slots, currentTask.id, props.todayPendingTasks) : [];
  const face = capsuleFace({
    collapsed,
    taskAlert: activeTaskAlert,
    periodic: activePeriodicReminder,
    celebration,
    currentTask,
  });
  const wanted = {
    toolbar: hovered && !celebration && !activeTaskAlert && idle.drawer !== 'capture' && !subtasks.open,
    drawer: capsuleDrawer({
      face,
      peeking,
      taskAlert: activeTaskAlert,
      periodic: activePeriodicReminder,
      celebration,
      quickSwitchOpen: quickSwitch.open,
      focusListShown,
      subtasksOpen: subtasks.open,
      idleDrawer: idle.drawer,
    }),
  };
  const { layoutDir, toolbarDrawn, drawerDrawn } = useCapsuleLayout(
    {
      collapsed,
      dockingOut: collapse.dockingOut,
      expanding,
      dragging,
      peeking,
      taskAlert: activeTaskAlert,
      periodic: activePeriodicReminder,
      height: size.height,
      hovered,
      celebration,
      currentTask,
      idleDrawer: idle.drawer,
      pendingCount: props.todayPendingTasks?.length ?? 0,
      quickSwitchOpen: quickSwitch.open,
      candidateCount: candidates.length,
      focusListShown,
      focusedCount: slots.length,
      subtasksOpen: subtasks.open,
      hintShown: hint.visible,
      errorShown: Boolean(props.errorMessage),
    },
    size.width,
    relayout,
    wanted,
  );

  return {
    size,
    slots,
    face,
    currentTask,
    candidates,
    prefs,
    squad,
    aiPulse,
    dockEdge,
    docked,
    layoutDir,
    hovered,
    toolbarShown: toolbarDrawn,
    drawer: drawerDrawn,
    focusListShown,
    hintVisible: hint.visible,
    rootEvents,
    titleClicks,
    pillDrag,
    carousel: selection,
    collapse,
    quickSwitch,
    subtasks,
    idle,
    celebration,
    completeTask: complete,
    undoCelebration: undo,
    expandToPanel,
    dismissHint: hint.dismiss,
    openLink,
  };
}
