// The main window's controller: the day snapshot and every task action of the window, composed
// from the features' hooks.
import { useCallback, useMemo } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { resolveLocale } from '../../i18n/locale.js';
import { activityFromEvent } from '../../features/ai-activity/aiActivity.js';
import { useAmbientDndSuppression } from '../../features/ambient-sound/useAmbientSound.js';
import { useAiFeed } from '../../features/ai-activity/useAiFeed.js';
import { applyStyleVariables, useDaySnapshot } from '../../features/day-snapshot/useDaySnapshot.js';
import { useFocusActions } from '../../features/focus/useFocusActions.js';
import { useRunningClock } from '../../features/focus/useRunningClock.js';
import { useRecentlyDeleted } from '../../features/recently-deleted/useRecentlyDeleted.js';
import { useTaskActions } from '../../features/tasks/useTaskActions.js';
import { playChime } from '../../lib/chimes.js';
import { remindersMutedNow } from '../../features/reminders/reminderRules.js';
import { useReminders } from '../../features/reminders/useReminders.js';
import { useToasts } from '../../features/toasts/useToasts.js';
import { useWindowMode } from '../../features/window-mode/useWindowMode.js';
import { todayFocusedSeconds } from '../../lib/focusTime.js';
import { loadFace } from './faces.js';
import { useNativeEvents } from './useNativeEvents.js';

export { LOAD_RETRY_DELAYS_MS } from '../../features/day-snapshot/useDaySnapshot.js';
export { UNDO_TOAST_MS } from '../../features/toasts/useToasts.js';

export function useMainController() {
  const toasts = useToasts();
  const { showErrorToast, showUndoToast } = toasts;
  const day = useDaySnapshot({ showErrorToast });
  const { snapshot, current, commit, load, runPlan } = day;
  const locale = resolveLocale(snapshot?.settings?.language);
  const win = useWindowMode({ current, commit, load, prepareMode: loadFace });
  const { presentationDndNow } = win;
  const soundAllowed = useCallback(
    () => Boolean(current()?.settings?.soundEnabled) && !presentationDndNow(),
    [current, presentationDndNow],
  );
  const focus = useFocusActions({
    current,
    commit,
    load,
    runPlan,
    locale,
    soundAllowed,
    showErrorToast,
    showUndoToast,
  });
  const deleted = useRecentlyDeleted({ load, locale, showUndoToast });
  const ai = useAiFeed({ current, load, locale });
  const reminders = useReminders({
    snapshot,
    current,
    load,
    locale,
    presentationDnd: win.presentationDnd,
    showErrorToast,
  });
  const clock = useRunningClock(snapshot);
  useAmbientDndSuppression(win.presentationDnd);

  useNativeEvents({
    'tasks-updated': () => load(),
    'settings-updated': () => load(),
    'window-mode-changed': () => load(),
    'ai-activity': (payload) => {
      load();
      const fields = activityFromEvent(payload);
      if (fields) ai.push(fields, locale);
    },
    'focus-attention-pulse': async () => {
      await load();
      if (presentationDndNow()) return;
      const s = current()?.settings;
      if (s?.soundEnabled && !remindersMutedNow(s, new Date())) playChime();
    },
    'click-through-changed': (payload) => win.setClickThrough(Boolean(payload)),
    'presentation-dnd-changed': (payload) => win.setPresentationDnd(Boolean(payload)),
    'reminder-popup-action': reminders.onPopupAction,
  });

  // Errors go back to the caller (the settings screen shows them).
  const onSaveSettings = useCallback(
    (next) =>
      runAction(ON_FAILURE.RETURN, async () => {
        applyStyleVariables(next);
        await backendApi.saveSettings(next);
        await load();
      }),
    [load],
  );

  const { onToggleFocus } = focus;
  const { dismissTaskAlert } = reminders;
  const onFocusAlertTask = useCallback(
    (taskId) => {
      dismissTaskAlert();
      return onToggleFocus(taskId);
    },
    [dismissTaskAlert, onToggleFocus],
  );

  // The capsule's task commands; its undo of its own completion and a failed step add show no failure.
  const taskActions = useTaskActions({ logicalToday: snapshot?.logicalToday, refresh: load });

  const todayFocusedSec = useMemo(() => (snapshot ? todayFocusedSeconds(snapshot, clock) : 0), [snapshot, clock]);

  return {
    snapshot,
    loadError: day.loadError,
    locale,
    clickThrough: win.clickThrough,
    presentationDnd: win.presentationDnd,
    modeTransition: win.modeTransition,
    modeSwitchOffered: win.modeSwitchOffered,
    undoToast: toasts.undoToast,
    undoToastHovered: toasts.undoToastHovered,
    errorToast: toasts.errorToast,
    activePeriodic: reminders.activePeriodic,
    activeTaskAlert: reminders.activeTaskAlert,
    aiFeed: ai.feed,
    activeAiRibbon: ai.ribbon,
    aiRibbonPaused: ai.ribbonPaused,
    aiHighlightedTaskIds: ai.highlightedIds,
    recentDeleted: deleted.entries,
    todayFocusedSec,
    retryLoad: day.retryLoad,
    restoreDefaultSettings: day.restoreDefaultSettings,
    hoverUndoToast: toasts.hoverUndoToast,
    runUndo: toasts.runUndo,
    ops: {
      ...focus,
      onRefresh: load,
      onSoftDeleteWithUndo: deleted.softDeleteWithUndo,
      onRestoreDeletedTask: deleted.restore,
      onDismissAiRibbon: ai.dismissRibbon,
      onPauseAiRibbon: ai.pauseRibbon,
      onUndoAiActivity: ai.undo,
      onSimulateAiActivity: ai.simulate,
      onDismissPeriodic: () => reminders.dismissPeriodic(false),
      onSnoozePeriodic: () => reminders.dismissPeriodic(true),
      onDismissTaskAlert: dismissTaskAlert,
      onFocusAlertTask,
      onUndoComplete: taskActions.undoComplete,
      onAddSubtask: taskActions.addSubtask,
      onDeferAlertTask: reminders.deferAlertTask,
      onPreviewPeriodic: reminders.previewPeriodic,
      onPreviewTaskAlert: reminders.previewTaskAlert,
      onSaveSettings,
      onCollapseCapsule: () => win.switchWindowMode('capsule'),
      onExpandPanel: () => win.switchWindowMode('panel'),
      onTogglePresentationDnd: win.togglePresentationDnd,
    },
  };
}
