// Records one global shortcut from key presses; while it records, no other part of the page sees keys.
import { useCallback, useEffect, useLayoutEffect, useState } from 'react';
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

// The desktop grabs our own chords before the page sees them: a slot records once the grabs are
// let go, and they are taken back when it ends (a key, Escape, a second click, the drawer closing).
// The layout effect asks for them back in the same step that ends the recording on the screen.
function useRecordingWithoutGrabs() {
  const [asked, setAsked] = useState(null);
  const [recording, setRecording] = useState(null);
  useLayoutEffect(() => {
    if (!asked) return undefined;
    let live = true;
    runAction(ON_FAILURE.STOP, () => backendApi.suspendShortcuts(true)).then(() => live && setRecording(asked));
    return () => {
      live = false;
      setRecording(null);
      runAction(ON_FAILURE.STOP, () => backendApi.suspendShortcuts(false));
    };
  }, [asked]);
  return [recording, setAsked];
}

// A page loaded anew records nothing: grabs a reloaded page let go are taken back.
export function useShortcutGrabsOnLoad() {
  useEffect(() => {
    runAction(ON_FAILURE.STOP, () => backendApi.suspendShortcuts(false));
  }, []);
}

export function useShortcutRecorder({ settings, text, onSaveSettings }) {
  const [recording, setAsked] = useRecordingWithoutGrabs();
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

  // Listening from the same step that shows the prompt: a key pressed once it shows is heard.
  useLayoutEffect(() => {
    if (!recording) return undefined;
    const onKeyDown = (event) => {
      event.preventDefault();
      event.stopPropagation();
      event.stopImmediatePropagation?.();
      if (event.key === 'Escape') {
        setAsked(null);
        setMessage(null);
        return;
      }
      const shortcut = shortcutFromKeyEvent(event);
      if (!shortcut) return;
      setAsked(null);
      apply(shortcutsWithSlot(settings, recording, shortcut), text.shortcutUpdated(formatShortcut(shortcut)));
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [recording, settings, text, apply, setAsked]);

  const toggleRecording = useCallback(
    (slot) => {
      setMessage(null);
      setAsked((current) => (current === slot ? null : slot));
    },
    [setAsked],
  );

  const restoreDefaults = useCallback(() => {
    setAsked(null);
    apply(
      {
        quickCapture: DEFAULT_SHORTCUTS.quickCapture,
        clickThrough: DEFAULT_SHORTCUTS.clickThrough,
        toggleMode: DEFAULT_SHORTCUTS.toggleMode,
      },
      text.shortcutResetOk,
    );
  }, [apply, text, setAsked]);

  return { recording, message, status, toggleRecording, restoreDefaults, slotKeys: SLOT_KEYS };
}
