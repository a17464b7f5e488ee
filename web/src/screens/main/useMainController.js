// The main window's one holder of the day snapshot and every task action of the window.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { backendApi } from '../../api/backendApi.js';
import { listenWhileMounted } from '../../api/events.js';
import { errorText, isInsideShell } from '../../api/shell.js';
import { DOM_EVENTS } from '../../api/storageKeys.js';
import { readAppearancePrefs, subscribeAppearance } from '../../features/appearance/appearance.js';
import { prefersReducedMotion } from '../../components/motion.js';
import { useAmbientDndSuppression } from '../../features/ambient-sound/useAmbientSound.js';
import { resolveLocale } from '../../i18n/locale.js';
import { uiText } from '../../i18n/uiText.js';
import { parseQuickCapture } from '../../lib/capture.js';
import { logicalDate } from '../../lib/dates.js';
import { todayFocusedSeconds } from '../../lib/focusTime.js';
import { playChime, playCompletionSound } from '../../features/reminders/chimes.js';
import { showOsNotification } from '../../features/reminders/osNotification.js';
import {
  collectTaskAlerts,
  nextPeriodicReminder,
  remindersMutedNow,
  resetPeriodicState,
} from '../../features/reminders/reminderRules.js';
import {
  AI_FEED_LIMIT,
  SIMULATED_AI_TITLES,
  activityFromEvent,
  makeAiActivityItem,
} from '../../features/ai-activity/aiActivity.js';
import {
  planAddToFocusQueue,
  planReorderSubtasks,
  planSetFocusState,
  planStopFocus,
  planToggleComplete,
  planToggleFocus,
  planToggleSubtask,
  planUpdateEstimate,
} from '../../features/focus/focusPlan.js';
import {
  dropExpired,
  loadRecentDeleted,
  saveRecentDeleted,
  withDeletedEntry,
  withoutEntry,
} from '../../features/recently-deleted/recentDeleted.js';

export const LOAD_RETRY_DELAYS_MS = [250, 500, 1000, 1500, 2000];
const REMINDER_TICK_MS = 30_000;
const CLOCK_TICK_MS = 60_000;
const ERROR_TOAST_MS = 3_000;
export const UNDO_TOAST_MS = 3_600;
const AI_RIBBON_MS = 4_200;
const AI_HIGHLIGHT_MS = 2_500;
const PREVIEW_BANNER_MS = 6_000;
const ESTIMATE_DEBOUNCE_MS = 300;
const RECENT_DELETED_SWEEP_MS = 30_000;

// Written on the document root after every load and before every settings save.
export function applyStyleVariables(settings, root = document.documentElement) {
  if (!settings) return;
  const capsule = settings.capsuleOpacity ?? 0.84;
  root.style.setProperty('--panel-opacity', String(settings.opacity));
  root.style.setProperty('--capsule-opacity', String(capsule));
  root.style.setProperty('--capsule-hover-opacity', String(Math.min(1, Math.round((capsule + 0.12) * 100) / 100)));
}

const isRunning = (t) => Boolean(t.isFocused && t.focusStartedAt);

function useLatest(value) {
  const ref = useRef(value);
  useLayoutEffect(() => {
    ref.current = value;
  });
  return ref;
}

export function useMainController() {
  const [snapshot, setSnapshotState] = useState(null);
  const [loadError, setLoadError] = useState(null);
  const [clickThrough, setClickThrough] = useState(false);
  const [presentationDnd, setPresentationDnd] = useState(false);
  const [modeTransition, setModeTransition] = useState(null);
  const [undoToast, setUndoToast] = useState(null);
  const [undoToastHovered, setUndoToastHovered] = useState(false);
  const [errorToast, setErrorToast] = useState(null);
  const [activePeriodic, setActivePeriodic] = useState(null);
  const [activeTaskAlert, setActiveTaskAlert] = useState(null);
  const [aiAmbientFeedback, setAiAmbientFeedback] = useState(() => readAppearancePrefs().aiAmbientFeedback !== false);
  const [aiFeed, setAiFeed] = useState([]);
  const [activeAiRibbon, setActiveAiRibbon] = useState(null);
  const [aiRibbonPaused, setAiRibbonPaused] = useState(false);
  const [aiHighlightedTaskIds, setAiHighlightedTaskIds] = useState(() => new Set());
  const [recentDeleted, setRecentDeleted] = useState(() => loadRecentDeleted());
  const [clock, setClock] = useState(() => new Date());

  const snapshotRef = useRef(null);
  const loadRef = useRef(null);
  const loadedOnce = useRef(false);
  const retryCount = useRef(0);
  const retryTimer = useRef(null);
  const firedAlertKeys = useRef(new Set());
  const periodicStates = useRef(new Map());
  const estimateTimers = useRef(new Map());
  const switching = useRef(false);
  const timers = useRef({ error: null, undo: null, ribbon: null, periodicPreview: null, taskPreview: null });
  const recentDeletedRef = useLatest(recentDeleted);
  const presentationDndRef = useLatest(presentationDnd);
  const activePeriodicRef = useLatest(activePeriodic);
  const aiAmbientRef = useLatest(aiAmbientFeedback);
  const aiFeedRef = useLatest(aiFeed);
  const activeAiRibbonRef = useLatest(activeAiRibbon);

  const settings = snapshot?.settings ?? null;
  const locale = resolveLocale(settings?.language);
  const localeRef = useLatest(locale);
  const rolloverHour = settings?.rolloverHour;

  const commitSnapshot = useCallback((next) => {
    snapshotRef.current = next;
    setSnapshotState(next);
  }, []);

  const showErrorToast = useCallback((message) => {
    clearTimeout(timers.current.error);
    setErrorToast(message);
    timers.current.error = setTimeout(() => setErrorToast(null), ERROR_TOAST_MS);
  }, []);

  const loadSnapshot = useCallback(async () => {
    clearTimeout(retryTimer.current);
    retryTimer.current = null;
    const hour = snapshotRef.current?.settings?.rolloverHour ?? 4;
    try {
      const next = await backendApi.getSnapshot(logicalDate(new Date(), hour));
      loadedOnce.current = true;
      retryCount.current = 0;
      setLoadError(null);
      commitSnapshot(next);
      applyStyleVariables(next?.settings);
    } catch (error) {
      const message = errorText(error);
      if (loadedOnce.current) {
        showErrorToast(message);
      } else if (retryCount.current < LOAD_RETRY_DELAYS_MS.length) {
        const delay = LOAD_RETRY_DELAYS_MS[retryCount.current];
        retryCount.current += 1;
        retryTimer.current = setTimeout(() => loadRef.current(), delay);
      } else {
        setLoadError(message);
      }
    }
  }, [commitSnapshot, showErrorToast]);
  useLayoutEffect(() => {
    loadRef.current = loadSnapshot;
  });

  const retryLoad = useCallback(() => {
    retryCount.current = 0;
    setLoadError(null);
    loadSnapshot();
  }, [loadSnapshot]);

  // Loads at start and again when the rollover hour changes, so the day follows the new hour.
  const loadedHour = useRef(undefined);
  useEffect(() => {
    const changed =
      loadedHour.current !== undefined && rolloverHour !== undefined && rolloverHour !== loadedHour.current;
    const first = loadedHour.current === undefined && !loadedOnce.current;
    if (rolloverHour !== undefined) loadedHour.current = rolloverHour;
    if (first || changed) loadSnapshot();
  }, [loadSnapshot, rolloverHour]);

  useEffect(
    () => () => {
      clearTimeout(retryTimer.current);
      clearTimeout(timers.current.periodicPreview);
      clearTimeout(timers.current.taskPreview);
    },
    [],
  );

  useEffect(() => subscribeAppearance((prefs) => setAiAmbientFeedback(prefs.aiAmbientFeedback !== false)), []);

  // Runs the optimistic change, then the native calls one after another, then a load.
  const runPlan = useCallback(
    async (plan, { reloadOnFailure }) => {
      const kept = snapshotRef.current;
      if (plan.snapshot) commitSnapshot(plan.snapshot);
      try {
        for (const [method, ...args] of plan.calls) await backendApi[method](...args);
        await loadSnapshot();
        return true;
      } catch (error) {
        commitSnapshot(kept);
        if (reloadOnFailure) loadSnapshot();
        showErrorToast(errorText(error));
        return false;
      }
    },
    [commitSnapshot, loadSnapshot, showErrorToast],
  );

  const soundAllowed = useCallback(
    () => Boolean(snapshotRef.current?.settings?.soundEnabled) && !presentationDndRef.current,
    [presentationDndRef],
  );

  const onToggleFocus = useCallback(
    (id) => {
      if (!snapshotRef.current) return Promise.resolve(false);
      return runPlan(planToggleFocus(snapshotRef.current, id, new Date()), { reloadOnFailure: true });
    },
    [runPlan],
  );

  const onAddToFocusQueue = useCallback(
    async (id) => {
      const plan = snapshotRef.current && planAddToFocusQueue(snapshotRef.current, id, new Date());
      if (!plan) return false;
      return runPlan(plan, { reloadOnFailure: false });
    },
    [runPlan],
  );

  const onStopFocus = useCallback(
    (id) => runPlan(planStopFocus(snapshotRef.current, id, new Date()), { reloadOnFailure: true }),
    [runPlan],
  );

  const onSetFocusState = useCallback(
    (id, state, message) =>
      runPlan(planSetFocusState(snapshotRef.current, id, state, message, new Date()), { reloadOnFailure: false }),
    [runPlan],
  );

  const onJumpToSource = useCallback(
    async (id) => {
      try {
        await backendApi.jumpToSourceWindow(id);
        await loadSnapshot();
      } catch (error) {
        showErrorToast(errorText(error));
      }
    },
    [loadSnapshot, showErrorToast],
  );

  const onToggleSubtask = useCallback(
    (subtaskId) => {
      const plan = planToggleSubtask(snapshotRef.current, subtaskId, new Date());
      if (plan.ticked && soundAllowed()) playCompletionSound();
      return runPlan({ snapshot: plan.snapshot, calls: [['toggleSubtask', subtaskId]] }, { reloadOnFailure: true });
    },
    [runPlan, soundAllowed],
  );

  const onReorderSubtasks = useCallback(
    (taskId, orderedIds) =>
      runPlan(
        {
          snapshot: planReorderSubtasks(snapshotRef.current, taskId, orderedIds),
          calls: [['reorderSubtasks', taskId, orderedIds]],
        },
        { reloadOnFailure: false },
      ),
    [runPlan],
  );

  const onUpdateEstimate = useCallback(
    (id, minutes) => {
      commitSnapshot(planUpdateEstimate(snapshotRef.current, id, minutes, new Date()));
      clearTimeout(estimateTimers.current.get(id));
      estimateTimers.current.set(
        id,
        setTimeout(async () => {
          estimateTimers.current.delete(id);
          try {
            await backendApi.updateTask({ id, estimatedMin: minutes });
          } catch (error) {
            showErrorToast(errorText(error));
          }
          await loadSnapshot();
        }, ESTIMATE_DEBOUNCE_MS),
      );
    },
    [commitSnapshot, loadSnapshot, showErrorToast],
  );

  const clearUndoTimer = () => clearTimeout(timers.current.undo);
  const startUndoTimer = useCallback(() => {
    clearTimeout(timers.current.undo);
    timers.current.undo = setTimeout(() => setUndoToast(null), UNDO_TOAST_MS);
  }, []);

  const showUndoToast = useCallback(
    (kind, title, label, action) => {
      setUndoToastHovered(false);
      setUndoToast({ id: String(Date.now()), kind, title, label, action });
      startUndoTimer();
    },
    [startUndoTimer],
  );

  const hoverUndoToast = useCallback(
    (hovered) => {
      setUndoToastHovered(hovered);
      if (hovered) clearUndoTimer();
      else startUndoTimer();
    },
    [startUndoTimer],
  );

  const runUndo = useCallback(() => {
    const toast = undoToast;
    clearUndoTimer();
    setUndoToast(null);
    toast?.action?.();
  }, [undoToast]);

  const onToggleCompleteWithUndo = useCallback(
    async (task) => {
      const plan = planToggleComplete(snapshotRef.current, task, new Date());
      if (plan.completing && soundAllowed()) playCompletionSound();
      const ok = await runPlan(
        { snapshot: plan.snapshot, calls: [['toggleComplete', task.id]] },
        { reloadOnFailure: false },
      );
      if (ok && plan.completing) {
        const text = uiText(localeRef.current).app;
        showUndoToast('complete', task.title, text.completedUndo(task.title), async () => {
          await backendApi.toggleComplete(task.id);
          await loadSnapshot();
        });
      }
      return ok;
    },
    [runPlan, soundAllowed, showUndoToast, loadSnapshot, localeRef],
  );

  const onToggleCompleteById = useCallback(
    (id) => {
      const task = snapshotRef.current?.todayTasks?.find((t) => t.id === id);
      return task ? onToggleCompleteWithUndo(task) : undefined;
    },
    [onToggleCompleteWithUndo],
  );

  const storeRecentDeleted = useCallback((list) => {
    const kept = saveRecentDeleted(list);
    setRecentDeleted(kept);
  }, []);

  const onRestoreDeletedTask = useCallback(
    async (id) => {
      await backendApi.restoreTask(id);
      storeRecentDeleted(withoutEntry(recentDeletedRef.current, id));
      await loadSnapshot();
    },
    [loadSnapshot, storeRecentDeleted, recentDeletedRef],
  );

  const onSoftDeleteWithUndo = useCallback(
    async (task) => {
      await backendApi.softDeleteTask(task.id);
      const nowMs = Date.now();
      storeRecentDeleted(
        withDeletedEntry(recentDeletedRef.current, { id: task.id, title: task.title, deletedAt: nowMs }, nowMs),
      );
      await loadSnapshot();
      const text = uiText(localeRef.current).app;
      showUndoToast('delete', task.title, text.deletedUndo(task.title), () => onRestoreDeletedTask(task.id));
    },
    [loadSnapshot, showUndoToast, onRestoreDeletedTask, storeRecentDeleted, recentDeletedRef, localeRef],
  );

  useEffect(() => {
    const timer = setInterval(() => {
      const kept = dropExpired(recentDeletedRef.current);
      if (kept) storeRecentDeleted(kept);
    }, RECENT_DELETED_SWEEP_MS);
    return () => clearInterval(timer);
  }, [recentDeletedRef, storeRecentDeleted]);

  // AI activity feed and ribbon.
  const startRibbonTimer = useCallback(() => {
    clearTimeout(timers.current.ribbon);
    timers.current.ribbon = setTimeout(() => setActiveAiRibbon(null), AI_RIBBON_MS);
  }, []);

  const pushAiActivity = useCallback(
    (fields) => {
      const item = makeAiActivityItem(fields, localeRef.current);
      setAiFeed((feed) => [item, ...feed].slice(0, AI_FEED_LIMIT));
      if (!aiAmbientRef.current) return;
      setAiRibbonPaused(false);
      setActiveAiRibbon(item);
      startRibbonTimer();
      if (item.taskId) {
        setAiHighlightedTaskIds((ids) => new Set(ids).add(item.taskId));
        setTimeout(() => {
          setAiHighlightedTaskIds((ids) => {
            const next = new Set(ids);
            next.delete(item.taskId);
            return next;
          });
        }, AI_HIGHLIGHT_MS);
      }
    },
    [aiAmbientRef, localeRef, startRibbonTimer],
  );

  const onPauseAiRibbon = useCallback(
    (paused) => {
      setAiRibbonPaused(paused);
      if (paused) clearTimeout(timers.current.ribbon);
      else if (activeAiRibbonRef.current) startRibbonTimer();
    },
    [startRibbonTimer, activeAiRibbonRef],
  );

  const onDismissAiRibbon = useCallback(() => {
    clearTimeout(timers.current.ribbon);
    setActiveAiRibbon(null);
  }, []);

  const onUndoAiActivity = useCallback(
    async (item) => {
      if (!item?.taskId) return;
      onDismissAiRibbon();
      if (item.kind === 'created') {
        await backendApi.softDeleteTask(item.taskId);
        await loadSnapshot();
      } else if (item.kind === 'completed') {
        await backendApi.toggleComplete(item.taskId);
        await loadSnapshot();
      }
    },
    [loadSnapshot, onDismissAiRibbon],
  );

  const onSimulateAiActivity = useCallback(async () => {
    const snap = snapshotRef.current;
    if (!snap) return;
    const titles = localeRef.current === 'en' ? SIMULATED_AI_TITLES.en : SIMULATED_AI_TITLES.zh;
    const title = titles[aiFeedRef.current.length % 3];
    const created = await backendApi.createTask({ title, priority: 'P1', scheduledDate: snap.logicalToday });
    await loadSnapshot();
    pushAiActivity({ kind: 'created', taskId: created?.id ?? null, title: created?.title ?? title, sourceApp: 'MCP' });
  }, [loadSnapshot, pushAiActivity, localeRef, aiFeedRef]);

  // Reminder banners.
  const onDismissPeriodic = useCallback(
    (snooze = false) => {
      clearTimeout(timers.current.periodicPreview);
      const shown = activePeriodicRef.current;
      if (shown) resetPeriodicState(periodicStates.current, shown.id, new Date(), snooze);
      setActivePeriodic(null);
    },
    [activePeriodicRef],
  );
  const onSnoozePeriodic = useCallback(() => onDismissPeriodic(true), [onDismissPeriodic]);

  const onDismissTaskAlert = useCallback(() => setActiveTaskAlert(null), []);
  const onFocusAlertTask = useCallback(
    (taskId) => {
      setActiveTaskAlert(null);
      return onToggleFocus(taskId);
    },
    [onToggleFocus],
  );
  const onDeferAlertTask = useCallback(
    async (taskId) => {
      setActiveTaskAlert(null);
      const snap = snapshotRef.current;
      if (!snap) return;
      await backendApi.deferTask(taskId, '+1h', snap.logicalToday);
      await loadSnapshot();
    },
    [loadSnapshot],
  );

  // Inside the shell the popup window previews; outside, or when it fails, the in-window banner.
  const previewBanner = useCallback(
    async (payload, showInWindow, timerName) => {
      if (snapshotRef.current?.settings?.soundEnabled) playChime();
      const inWindow = () => {
        showInWindow();
        clearTimeout(timers.current[timerName]);
        timers.current[timerName] = setTimeout(() => showInWindow(true), PREVIEW_BANNER_MS);
      };
      if (!isInsideShell()) {
        inWindow();
        return;
      }
      try {
        await backendApi.showReminderPopup(payload);
      } catch (error) {
        showErrorToast(uiText(localeRef.current).app.popupFallback(errorText(error)));
        inWindow();
      }
    },
    [showErrorToast, localeRef],
  );

  const onPreviewPeriodic = useCallback(() => {
    const text = uiText(localeRef.current);
    const rule = snapshotRef.current?.settings?.periodicReminders?.[0] ?? {
      id: 'preview-periodic',
      title: text.app.previewPeriodicTitle,
      intervalMin: 60,
      startTime: '09:00',
      endTime: '18:00',
      weekdaysOnly: true,
      enabled: true,
    };
    const payload = {
      kind: 'periodic',
      id: rule.id,
      title: rule.title,
      subtitle: text.app.periodicSubtitle(rule.intervalMin),
      taskId: null,
      isPreview: true,
    };
    return previewBanner(
      payload,
      (clear) => setActivePeriodic((shown) => (clear ? (shown === rule ? null : shown) : rule)),
      'periodicPreview',
    );
  }, [previewBanner, localeRef]);

  const onPreviewTaskAlert = useCallback(() => {
    const text = uiText(localeRef.current).app;
    const first = snapshotRef.current?.todayTasks?.find((t) => t.status === 'pending') ?? null;
    const banner = {
      id: 'preview-task',
      taskId: first?.id ?? null,
      title: first?.title ?? text.previewDefaultTask,
      subtitle: text.previewTaskBannerSubtitle,
      isPreview: true,
    };
    const payload = {
      kind: 'task',
      id: banner.id,
      title: banner.title,
      subtitle: banner.subtitle,
      taskId: banner.taskId,
      isPreview: true,
    };
    return previewBanner(
      payload,
      (clear) => setActiveTaskAlert((shown) => (clear ? (shown === banner ? null : shown) : banner)),
      'taskPreview',
    );
  }, [previewBanner, localeRef]);

  // The 30-second reminder tick, also run at once on every change of its inputs.
  useEffect(() => {
    if (!snapshot) return undefined;
    const tick = () => {
      const now = new Date();
      const snap = snapshotRef.current;
      const s = snap?.settings ?? {};
      if (logicalDate(now, s.rolloverHour ?? 4) !== snap.logicalToday) {
        loadRef.current();
        return;
      }
      if (presentationDndRef.current || remindersMutedNow(s, now)) return;
      const alerts = collectTaskAlerts(snap.todayTasks ?? [], firedAlertKeys.current, now, localeRef.current);
      if (alerts.length > 0) {
        if (s.soundEnabled) playChime();
        for (const alert of alerts) {
          showOsNotification(alert.title, alert.body);
          setActiveTaskAlert({
            id: alert.key,
            taskId: alert.taskIds[0] ?? null,
            title: alert.body,
            subtitle: alert.title,
            isPreview: false,
          });
        }
      }
      if (!activePeriodicRef.current) {
        const rule = nextPeriodicReminder(s.periodicReminders, periodicStates.current, now);
        if (rule) {
          activePeriodicRef.current = rule;
          setActivePeriodic(rule);
          if (s.soundEnabled) playChime();
        }
      }
    };
    tick();
    const timer = setInterval(tick, REMINDER_TICK_MS);
    return () => clearInterval(timer);
  }, [snapshot, activePeriodic, locale, loadRef, presentationDndRef, activePeriodicRef, localeRef]);

  // Running clock: once a minute while any timer runs.
  const anyRunning = useMemo(
    () =>
      [...(snapshot?.todayTasks ?? []), ...(snapshot?.rolloverTasks ?? [])].some(
        (t) => t.status === 'pending' && isRunning(t),
      ),
    [snapshot?.todayTasks, snapshot?.rolloverTasks],
  );
  useEffect(() => {
    setClock(new Date());
    if (!anyRunning) return undefined;
    const timer = setInterval(() => setClock(new Date()), CLOCK_TICK_MS);
    return () => clearInterval(timer);
  }, [anyRunning, snapshot?.todayTasks, snapshot?.rolloverTasks]);

  // Native events; registered again when the rollover hour or the locale changes.
  useEffect(() => {
    if (!isInsideShell()) return undefined;
    const load = () => loadRef.current();
    const stops = [
      listenWhileMounted('tasks-updated', load),
      listenWhileMounted('settings-updated', load),
      listenWhileMounted('window-mode-changed', load),
      listenWhileMounted('ai-activity', ({ payload }) => {
        load();
        const fields = activityFromEvent(payload);
        if (fields) pushAiActivity(fields);
      }),
      listenWhileMounted('focus-attention-pulse', async () => {
        await loadRef.current();
        if (presentationDndRef.current) return;
        const s = snapshotRef.current?.settings;
        if (s?.soundEnabled && !remindersMutedNow(s, new Date())) playChime();
      }),
      listenWhileMounted('click-through-changed', ({ payload }) => setClickThrough(Boolean(payload))),
      listenWhileMounted('presentation-dnd-changed', ({ payload }) => setPresentationDnd(Boolean(payload))),
      listenWhileMounted('reminder-popup-action', ({ payload }) => {
        if (!payload || payload.isPreview) return;
        if (payload.kind === 'periodic') {
          resetPeriodicState(periodicStates.current, payload.id, new Date(), payload.action === 'snooze_10m');
          setActivePeriodic(null);
        } else if (payload.kind === 'task') {
          setActiveTaskAlert(null);
          if (payload.action === 'focus_task' || payload.action === 'defer_1h') load();
        }
      }),
    ];
    return () => stops.forEach((stop) => stop());
  }, [rolloverHour, locale, loadRef, pushAiActivity, presentationDndRef]);

  // The browser preview store announces its changes on the window.
  useEffect(() => {
    const load = () => loadRef.current();
    window.addEventListener(DOM_EVENTS.devUpdated, load);
    return () => window.removeEventListener(DOM_EVENTS.devUpdated, load);
  }, [loadRef]);

  const switchWindowMode = useCallback(
    async (mode) => {
      if (switching.current) return;
      switching.current = true;
      try {
        if (!prefersReducedMotion()) {
          setModeTransition(mode === 'capsule' ? 'to-capsule' : 'to-panel');
          await new Promise((resolve) => setTimeout(resolve, mode === 'capsule' ? 55 : 50));
        }
        await backendApi.setWindowMode(mode);
        const snap = snapshotRef.current;
        if (snap) commitSnapshot({ ...snap, settings: { ...snap.settings, windowMode: mode } });
        setModeTransition(null);
        await loadSnapshot();
      } catch (error) {
        // The shell may not offer the mode yet: say so and stay as we are.
        showErrorToast(errorText(error));
      } finally {
        setModeTransition(null);
        switching.current = false;
      }
    },
    [commitSnapshot, loadSnapshot, showErrorToast],
  );

  const onSaveSettings = useCallback(
    async (next) => {
      applyStyleVariables(next);
      await backendApi.saveSettings(next);
      await loadSnapshot();
    },
    [loadSnapshot],
  );

  const onTogglePresentationDnd = useCallback(() => {
    const next = !presentationDndRef.current;
    setPresentationDnd(next);
    backendApi.setPresentationDnd(next).catch(() => {});
  }, [presentationDndRef]);

  const onQuickCreateAndFocus = useCallback(
    async (text) => {
      const snap = snapshotRef.current;
      if (!snap) return null;
      const parsed = parseQuickCapture(text, new Date(), snap.settings?.rolloverHour ?? 4, localeRef.current);
      if (!parsed.title.trim()) return null;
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
        if (t.status === 'pending' && isRunning(t)) await backendApi.toggleFocus(t.id);
      }
      await backendApi.toggleFocus(created.id);
      await loadSnapshot();
      return created;
    },
    [loadSnapshot, localeRef],
  );

  // The capsule's undo of its own completion: no optimistic change, no error handling.
  const onUndoComplete = useCallback(
    async (id) => {
      await backendApi.toggleComplete(id);
      await loadSnapshot();
    },
    [loadSnapshot],
  );

  useAmbientDndSuppression(presentationDnd);

  const onAddSubtask = useCallback(
    async (taskId, title) => {
      await backendApi.addSubtask(taskId, title);
      await loadSnapshot();
    },
    [loadSnapshot],
  );

  const todayFocusedSec = useMemo(() => (snapshot ? todayFocusedSeconds(snapshot, clock) : 0), [snapshot, clock]);

  return {
    snapshot,
    loadError,
    locale,
    clickThrough,
    presentationDnd,
    modeTransition,
    undoToast,
    undoToastHovered,
    errorToast,
    activePeriodic,
    activeTaskAlert,
    aiFeed,
    activeAiRibbon,
    aiRibbonPaused,
    aiHighlightedTaskIds,
    recentDeleted,
    todayFocusedSec,
    retryLoad,
    hoverUndoToast,
    runUndo,
    ops: {
      onRefresh: loadSnapshot,
      onToggleFocus,
      onAddToFocusQueue,
      onStopFocus,
      onSetFocusState,
      onJumpToSource,
      onToggleSubtask,
      onReorderSubtasks,
      onUpdateEstimate,
      onAddSubtask,
      onToggleCompleteWithUndo,
      onToggleComplete: onToggleCompleteById,
      onUndoComplete,
      onSoftDeleteWithUndo,
      onRestoreDeletedTask,
      onDismissAiRibbon,
      onPauseAiRibbon,
      onUndoAiActivity,
      onSimulateAiActivity,
      onDismissPeriodic: () => onDismissPeriodic(false),
      onSnoozePeriodic,
      onDismissTaskAlert,
      onFocusAlertTask,
      onDeferAlertTask,
      onPreviewPeriodic,
      onPreviewTaskAlert,
      onSaveSettings,
      onCollapseCapsule: () => switchWindowMode('capsule'),
      onExpandPanel: () => switchWindowMode('panel'),
      onTogglePresentationDnd,
      onQuickCreateAndFocus,
    },
  };
}
