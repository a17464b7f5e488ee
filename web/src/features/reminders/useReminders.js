// The reminder banners of the main window: the 30-second tick that raises task and periodic
// reminders, their buttons, the previews, and the popup window's actions.
import { useCallback, useEffect, useEffectEvent, useMemo, useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { isInsideShell } from '../../api/shell.js';
import { uiText } from '../../i18n/uiText.js';
import { logicalDate } from '../../lib/dates.js';
import { playChime } from '../../lib/chimes.js';
import { showOsNotification } from './osNotification.js';
import { collectTaskAlerts, nextPeriodicReminder, remindersMutedNow, resetPeriodicState } from './reminderRules.js';

const TICK_MS = 30_000;
const PREVIEW_BANNER_MS = 6_000;

// The previews the settings screen asks for: the popup window inside the shell; outside it, or
// when the popup fails, the in-window banner for a few seconds.
function useReminderPreviews({
  current,
  locale,
  showErrorToast,
  shownPeriodic,
  setActivePeriodic,
  setActiveTaskAlert,
}) {
  const previewTimers = useRef({ periodic: null, task: null });
  useEffect(() => {
    const t = previewTimers.current;
    return () => {
      clearTimeout(t.periodic);
      clearTimeout(t.task);
    };
  }, []);

  const preview = useCallback(
    async (payload, showInWindow, timerName) => {
      if (current()?.settings?.soundEnabled) playChime();
      const inWindow = () => {
        showInWindow(false);
        clearTimeout(previewTimers.current[timerName]);
        previewTimers.current[timerName] = setTimeout(() => showInWindow(true), PREVIEW_BANNER_MS);
      };
      if (!isInsideShell()) {
        inWindow();
        return;
      }
      const shown = await runAction(ON_FAILURE.TOAST, () => backendApi.showReminderPopup(payload), {
        showError: (message) => showErrorToast(uiText(locale).app.popupFallback(message)),
      });
      if (!shown.ok) inWindow();
    },
    [current, locale, showErrorToast],
  );

  const previewPeriodic = useCallback(() => {
    const text = uiText(locale).app;
    const rule = current()?.settings?.periodicReminders?.[0] ?? {
      id: 'preview-periodic',
      title: text.previewPeriodicTitle,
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
      subtitle: text.periodicSubtitle(rule.intervalMin),
      taskId: null,
      isPreview: true,
    };
    return preview(
      payload,
      (clear) => {
        if (!clear) setActivePeriodic(rule);
        else if (shownPeriodic.current === rule) setActivePeriodic(null);
      },
      'periodic',
    );
  }, [current, locale, preview, setActivePeriodic, shownPeriodic]);

  const previewTaskAlert = useCallback(() => {
    const text = uiText(locale).app;
    const first = current()?.todayTasks?.find((t) => t.status === 'pending') ?? null;
    const banner = {
      id: 'preview-task',
      taskId: first?.id ?? null,
      title: first?.title ?? text.previewDefaultTask,
      subtitle: text.previewTaskBannerSubtitle,
      isPreview: true,
    };
    const payload = { kind: 'task', ...banner };
    return preview(
      payload,
      (clear) => setActiveTaskAlert((shown) => (clear ? (shown === banner ? null : shown) : banner)),
      'task',
    );
  }, [current, locale, preview, setActiveTaskAlert]);

  const cancelPeriodicPreview = useCallback(() => clearTimeout(previewTimers.current.periodic), []);
  return useMemo(
    () => ({ previewPeriodic, previewTaskAlert, cancelPeriodicPreview }),
    [previewPeriodic, previewTaskAlert, cancelPeriodicPreview],
  );
}

export function useReminders({ snapshot, current, load, locale, presentationDnd, showErrorToast }) {
  const [activePeriodic, setActivePeriodicState] = useState(null);
  const [activeTaskAlert, setActiveTaskAlert] = useState(null);
  const shownPeriodic = useRef(null);
  const firedAlertKeys = useRef(new Set());
  const periodicStates = useRef(new Map());

  const setActivePeriodic = useCallback((rule) => {
    shownPeriodic.current = rule;
    setActivePeriodicState(rule);
  }, []);
  const previews = useReminderPreviews({
    current,
    locale,
    showErrorToast,
    shownPeriodic,
    setActivePeriodic,
    setActiveTaskAlert,
  });

  const tick = useEffectEvent(() => {
    const now = new Date();
    const snap = current();
    const s = snap?.settings ?? {};
    if (logicalDate(now, s.rolloverHour ?? 4) !== snap.logicalToday) {
      load();
      return;
    }
    if (presentationDnd || remindersMutedNow(s, now)) return;
    const alerts = collectTaskAlerts(snap.todayTasks ?? [], firedAlertKeys.current, now, locale);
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
    if (!shownPeriodic.current) {
      const rule = nextPeriodicReminder(s.periodicReminders, periodicStates.current, now);
      if (rule) {
        setActivePeriodic(rule);
        if (s.soundEnabled) playChime();
      }
    }
  });

  // Runs at once on every change of the snapshot, the periodic banner or the locale, then every 30 s.
  useEffect(() => {
    if (!snapshot) return undefined;
    tick();
    const timer = setInterval(() => tick(), TICK_MS);
    return () => clearInterval(timer);
  }, [snapshot, activePeriodic, locale]);

  const dismissPeriodic = useCallback(
    (snooze = false) => {
      previews.cancelPeriodicPreview();
      const shown = shownPeriodic.current;
      if (shown) resetPeriodicState(periodicStates.current, shown.id, new Date(), snooze);
      setActivePeriodic(null);
    },
    [previews, setActivePeriodic],
  );

  const dismissTaskAlert = useCallback(() => setActiveTaskAlert(null), []);

  const deferAlertTask = useCallback(
    async (taskId) => {
      setActiveTaskAlert(null);
      const snap = current();
      if (!snap) return;
      await runAction(ON_FAILURE.RETURN, async () => {
        await backendApi.deferTask(taskId, '+1h', snap.logicalToday);
        await load();
      });
    },
    [current, load],
  );

  // A button pressed in the reminder popup window.
  const onPopupAction = useCallback(
    (payload) => {
      if (!payload || payload.isPreview) return;
      if (payload.kind === 'periodic') {
        resetPeriodicState(periodicStates.current, payload.id, new Date(), payload.action === 'snooze_10m');
        setActivePeriodic(null);
      } else if (payload.kind === 'task') {
        setActiveTaskAlert(null);
        if (payload.action === 'focus_task' || payload.action === 'defer_1h') load();
      }
    },
    [load, setActivePeriodic],
  );

  return {
    activePeriodic,
    activeTaskAlert,
    dismissPeriodic,
    dismissTaskAlert,
    deferAlertTask,
    previewPeriodic: previews.previewPeriodic,
    previewTaskAlert: previews.previewTaskAlert,
    onPopupAction,
  };
}
