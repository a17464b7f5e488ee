// Records one global shortcut from key presses; while it records, no other part of the page sees keys.
import { useCallback, useEffect, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { errorText } from '../../api/shell.js';
import { useShortcutStatus } from '../../api/useShortcutStatus.js';
import { DEFAULT_SHORTCUTS, formatShortcut, shortcutFromKeyEvent } from '../../lib/shortcutText.js';

const SLOT_KEYS = {
  quickCapture: 'shortcutQuickCapture',
  clickThrough: 'shortcutClickThrough',
  toggleMode: 'shortcutToggleMode',
};

export function shortcutsWithSlot(settings, slot, shortcut) {
  const current = {
    quickCapture: settings.shortcutQuickCapture,
    clickThrough: settings.shortcutClickThrough,
    toggleMode: settings.shortcutToggleMode,
  };
  return { ...current, [slot]: shortcut };
}

export function useShortcutRecorder({ settings, text, onSaveSettings }) {
  const [recording, setRecording] = useState(null);
  const [message, setMessage] = useState(null);
  const status = useShortcutStatus();

  const apply = useCallback(
    async (next, successText) => {
      const saved = await runAction(ON_FAILURE.STOP, () =>
        backendApi.updateShortcuts(next.quickCapture, next.clickThrough, next.toggleMode),
      );
      if (!saved.ok) {
        setMessage({ ok: false, msg: errorText(saved.error) });
        return;
      }
      runAction(ON_FAILURE.STOP, () => onSaveSettings(saved.value));
      setMessage({ ok: true, msg: successText });
    },
    [onSaveSettings],
  );

  useEffect(() => {
    if (!recording) return undefined;
    const onKeyDown = (event) => {
      event.preventDefault();
      event.stopPropagation();
      event.stopImmediatePropagation?.();
      if (event.key === 'Escape') {
        setRecording(null);
        setMessage(null);
        return;
      }
      const shortcut = shortcutFromKeyEvent(event);
      if (!shortcut) return;
      setRecording(null);
      apply(shortcutsWithSlot(settings, recording, shortcut), text.shortcutUpdated(formatShortcut(shortcut)));
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [recording, settings, text, apply]);

  const toggleRecording = useCallback((slot) => {
    setMessage(null);
    setRecording((current) => (current === slot ? null : slot));
  }, []);

  const restoreDefaults = useCallback(() => {
    setRecording(null);
    apply(
      {
        quickCapture: DEFAULT_SHORTCUTS.quickCapture,
        clickThrough: DEFAULT_SHORTCUTS.clickThrough,
        toggleMode: DEFAULT_SHORTCUTS.toggleMode,
      },
      text.shortcutResetOk,
    );
  }, [apply, text]);

  return { recording, message, status, toggleRecording, restoreDefaults, slotKeys: SLOT_KEYS };
}
