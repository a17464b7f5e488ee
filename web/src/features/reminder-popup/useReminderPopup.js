// The reminder popup's state: one payload on screen, a guarded close, and the preview's timers.
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { useEffect, useEffectEvent, useRef, useState } from 'react';
import { backendApi } from '../../api/backendApi.js';
import { listenWhileMounted } from '../../api/events.js';
import { isInsideShell } from '../../api/shell.js';
import { resolveLocale } from '../../i18n/locale.js';
import { EXIT_MS, PREVIEW_AUTO_CLOSE_MS, capsuleOpacityVars, createPayloadGate, replaysEntry } from './popupRules.js';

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
    later(EXIT_MS, () =>
      runAction(ON_FAILURE.STOP, () =>
        action && current
          ? backendApi.handleReminderPopupAction(action, current, today.current)
          : backendApi.hideReminderPopup(),
      ),
    );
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
    // a failed load keeps the previous values
    const loaded = await runAction(ON_FAILURE.STOP, () => backendApi.getSnapshot(backendApi.getDefaultLogicalToday()));
    if (loaded.ok) {
      const snapshot = loaded.value;
      today.current = snapshot.logicalToday ?? today.current;
      setLocale(resolveLocale(snapshot.settings?.language));
      const vars = capsuleOpacityVars(snapshot.settings?.capsuleOpacity);
      document.documentElement.style.setProperty('--capsule-opacity', String(vars.capsule));
      document.documentElement.style.setProperty('--capsule-hover-opacity', String(vars.hover));
    }
  };

  const refresh = useEffectEvent(() => {
    loadSettings();
    runAction(ON_FAILURE.STOP, () => backendApi.getReminderPopup()).then((fetched) => {
      if (fetched.ok) offer(fetched.value);
    });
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
    runAction(ON_FAILURE.STOP, async () => {
      await backendApi.startWindowDrag();
      await backendApi.saveReminderPopupPosition();
    });
  };

  return { payload, locale, exiting, entryKey, railKey, close, startDrag };
}
