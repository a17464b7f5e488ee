// The reminder popup's state: one payload on screen, a guarded close, and the preview's timers.
import { useEffect, useEffectEvent, useRef, useState } from 'react';
import { backendApi } from '../../api/backendApi.js';
import { listenWhileMounted } from '../../api/events.js';
import { isInsideShell } from '../../api/shell.js';
import { resolveLocale } from '../../i18n/locale.js';
import { EXIT_MS, PREVIEW_AUTO_CLOSE_MS, capsuleOpacityVars, createPayloadGate, replaysEntry } from './popupRules.js';

const ignore = () => {};

export function useReminderPopup() {
  const [payload, setPayload] = useState(null);
  const [locale, setLocale] = useState(() => resolveLocale('auto'));
  const [exiting, setExiting] = useState(false);
  const [entryKey, setEntryKey] = useState(0);
  const [railKey, setRailKey] = useState(0);
  const today = useRef(backendApi.getDefaultLogicalToday());
  const gate = useRef(createPayloadGate());
  const timers = useRef([]);
  const closing = useRef(false);
  const shown = useRef(null);

  const clearTimers = () => {
    timers.current.forEach(clearTimeout);
    timers.current = [];
  };
  const later = (ms, fn) => timers.current.push(setTimeout(fn, ms));

  const close = (action) => {
    if (closing.current) return;
    closing.current = true;
    clearTimers();
    setExiting(true);
    const current = shown.current;
    later(EXIT_MS, () => {
      const call =
        action && current
          ? backendApi.handleReminderPopupAction(action, current, today.current)
          : backendApi.hideReminderPopup();
      Promise.resolve(call).catch(ignore);
    });
  };

  const offer = useEffectEvent((next) => {
    if (!next || !gate.current(next, Date.now())) return;
    clearTimers();
    closing.current = false;
    setExiting(false);
    if (replaysEntry(shown.current, next)) setEntryKey((k) => k + 1);
    shown.current = next;
    setPayload(next);
    if (next.isPreview) {
      setRailKey((k) => k + 1);
      later(PREVIEW_AUTO_CLOSE_MS, () => close(null));
    }
  });

  const loadSettings = async () => {
    try {
      const snapshot = await backendApi.getSnapshot(backendApi.getDefaultLogicalToday());
      today.current = snapshot.logicalToday ?? today.current;
      setLocale(resolveLocale(snapshot.settings?.language));
      const vars = capsuleOpacityVars(snapshot.settings?.capsuleOpacity);
      document.documentElement.style.setProperty('--capsule-opacity', String(vars.capsule));
      document.documentElement.style.setProperty('--capsule-hover-opacity', String(vars.hover));
    } catch {
      // the previous values stay
    }
  };

  const refresh = useEffectEvent(() => {
    loadSettings();
    Promise.resolve(backendApi.getReminderPopup())
      .then((next) => offer(next))
      .catch(ignore);
  });
  const onEscape = useEffectEvent(() => close('dismiss'));

  useEffect(() => {
    refresh();
    const onVisible = () => {
      if (document.visibilityState === 'visible') refresh();
    };
    const onKey = (event) => {
      if (event.key === 'Escape') onEscape();
    };
    document.addEventListener('visibilitychange', onVisible);
    window.addEventListener('keydown', onKey);
    const stops = isInsideShell()
      ? [
          listenWhileMounted('reminder-popup-data', (event) => offer(event.payload)),
          listenWhileMounted('settings-updated', () => loadSettings()),
        ]
      : [];
    return () => {
      document.removeEventListener('visibilitychange', onVisible);
      window.removeEventListener('keydown', onKey);
      stops.forEach((stop) => stop());
      clearTimers();
    };
  }, []);

  const startDrag = (event) => {
    if (event.button !== 0 || !shown.current || shown.current.isPreview) return;
    if (event.target.closest('button')) return;
    Promise.resolve(backendApi.startWindowDrag())
      .then(() => backendApi.saveReminderPopupPosition())
      .catch(ignore);
  };

  return { payload, locale, exiting, entryKey, railKey, close, startDrag };
}
