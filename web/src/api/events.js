// Native events arrive through window.__quillmere.dispatch(name, payload). Listening is
// page-local: a table of handlers per event name; nothing is sent to the native side.
const listeners = new Map();
let received = 0;

function deliver(name, payload) {
  received += 1;
  const handlers = listeners.get(name);
  if (!handlers) return;
  for (const handler of [...handlers]) {
    try {
      handler({ event: name, payload: payload ?? null });
    } catch (error) {
      console.error(`handler of ${name} failed`, error);
    }
  }
}

function queuedEvents(bridge) {
  const queue = Array.isArray(bridge.queue) ? bridge.queue : [];
  return queue.map((entry) => (Array.isArray(entry) ? { name: entry[0], payload: entry[1] } : entry));
}

// Replaces the shell's early dispatcher and delivers what it queued before the page booted.
export function installEventDispatcher(target = typeof window === 'undefined' ? undefined : window) {
  const bridge = target?.__quillmere;
  if (!bridge) return false;
  const early = queuedEvents(bridge);
  bridge.queue = [];
  bridge.dispatch = deliver;
  for (const { name, payload } of early) deliver(name, payload);
  return true;
}

// How many events reached the page so far, heard or not: a screen that starts on data fetched
// before it listened knows from it whether that data may be old.
export function eventsReceived() {
  return received;
}

// Resolves to the function that stops listening, so callers can keep it for unmount.
export async function listen(name, handler) {
  if (!listeners.has(name)) listeners.set(name, new Set());
  listeners.get(name).add(handler);
  return () => {
    listeners.get(name)?.delete(handler);
  };
}

// Subscribes from an effect: returns a cleanup that works even before listen resolves.
export function listenWhileMounted(name, handler) {
  let stop = null;
  let cancelled = false;
  listen(name, handler).then((unlisten) => {
    if (cancelled) unlisten();
    else stop = unlisten;
  });
  return () => {
    cancelled = true;
    stop?.();
  };
}
