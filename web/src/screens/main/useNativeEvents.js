// The native events of the main window, subscribed once for the page's life; each handler sees
// the controller as it is when the event arrives.
import { useEffect, useEffectEvent } from 'react';
import { listenWhileMounted } from '../../api/events.js';
import { isInsideShell } from '../../api/shell.js';
import { DOM_EVENTS } from '../../api/storageKeys.js';

const NATIVE_EVENTS = [
  'tasks-updated',
  'settings-updated',
  'window-mode-changed',
  'ai-activity',
  'focus-attention-pulse',
  'click-through-changed',
  'presentation-dnd-changed',
  'reminder-popup-action',
];

export function useNativeEvents(handlers) {
  const deliver = useEffectEvent((name, payload) => handlers[name]?.(payload));

  useEffect(() => {
    if (!isInsideShell()) return undefined;
    const stops = NATIVE_EVENTS.map((name) => listenWhileMounted(name, ({ payload }) => deliver(name, payload)));
    return () => stops.forEach((stop) => stop());
  }, []);

  // The browser preview store announces its changes on the window.
  useEffect(() => {
    const onDevUpdated = () => deliver('tasks-updated', null);
    window.addEventListener(DOM_EVENTS.devUpdated, onDevUpdated);
    return () => window.removeEventListener(DOM_EVENTS.devUpdated, onDevUpdated);
  }, []);
}
