// The reminder popup's rules: which payloads it takes, and when it replays its entry.
export const DOUBLE_SEND_WINDOW_MS = 150;
export const PREVIEW_AUTO_CLOSE_MS = 5000;
export const EXIT_MS = 180;

export function payloadSignature(payload) {
  const { kind, id, title, subtitle, isPreview, dockEdge } = payload;
  return [kind, id, title, subtitle, isPreview, dockEdge ?? 'none'].join('|');
}

// The native side sends each payload twice; the second copy is dropped.
export function createPayloadGate(windowMs = DOUBLE_SEND_WINDOW_MS) {
  let last = null;
  return (payload, nowMs) => {
    const signature = payloadSignature(payload);
    if (last && last.signature === signature && nowMs - last.at < windowMs) return false;
    last = { signature, at: nowMs };
    return true;
  };
}

export function replaysEntry(previous, next) {
  return next.isPreview || !previous || previous.kind !== next.kind || previous.id !== next.id;
}

const SPRING_EDGES = new Set(['left', 'right', 'top']);

export function entryClassOf(payload) {
  return payload.isPreview && SPRING_EDGES.has(payload.dockEdge) ? 'qm-undock-spring' : 'qm-spring-enter';
}

export function pillTooltip(payload) {
  return payload.subtitle ? `${payload.subtitle} · ${payload.title}` : payload.title;
}

// The buttons on the right of the pill, each with the action it sends.
export function pillActions(payload) {
  if (payload.kind === 'task') {
    const taskActions = payload.taskId ? ['focus_task', 'defer_1h'] : [];
    return [...taskActions, 'dismiss'];
  }
  return ['dismiss', 'snooze_10m'];
}

export function capsuleOpacityVars(capsuleOpacity) {
  const opacity = typeof capsuleOpacity === 'number' ? capsuleOpacity : 0.84;
  return { capsule: opacity, hover: Math.min(1, Math.round((opacity + 0.12) * 100) / 100) };
}
