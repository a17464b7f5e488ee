// The capsule's pure rules: sizes, the current task, the carousel, what the window shows and
// how much room it asks the native side for.
import { uiText } from '../../i18n/uiText.js';
import { isOverdue } from '../../lib/ordering.js';

export const CAPSULE_SIZES = {
  compact: { width: 240, height: 30, padX: 10, title: 11, meta: 9.5 },
  standard: { width: 280, height: 34, padX: 12, title: 12, meta: 10 },
  large: { width: 340, height: 40, padX: 14, title: 13, meta: 10.5 },
};

export function capsuleSizeOf(name) {
  const key = Object.hasOwn(CAPSULE_SIZES, name) ? name : 'standard';
  return { name: key, ...CAPSULE_SIZES[key] };
}

export const FOCUS_SLOTS = 4;
export const focusSlots = (focusedTasks) => (focusedTasks ?? []).slice(0, FOCUS_SLOTS);
export const isRunning = (task) => Boolean(task?.focusStartedAt);
export const focusStateOf = (task) => task?.focusState || 'focusing';

export function currentTaskOf(slots, selectedId) {
  return (
    slots.find((t) => t.id === selectedId) ??
    slots.find((t) => t.focusState === 'needs_attention') ??
    slots.find(isRunning) ??
    slots[0] ??
    null
  );
}

export const isUrgent = (task, now) => task.priority === 'P0' || isOverdue(task, now);

const tone = (name) => ({
  color: `var(--qm-${name})`,
  soft: `var(--qm-${name}-soft)`,
  border: `var(--qm-${name}-border)`,
});
const PRIORITY_TONES = { P0: 'rose', P1: 'amber', P2: 'accent' };

export function priorityColors(priority) {
  return tone(PRIORITY_TONES[priority] ?? 'emerald');
}

export function accentOf(task, now) {
  if (task.focusState === 'needs_attention') return tone('emerald');
  if (isUrgent(task, now)) return tone('rose');
  return priorityColors(task.priority);
}

// A manual step by k (±1); null with fewer than two tasks.
export function carouselStep(slots, currentId, k) {
  if (slots.length < 2) return null;
  const index = Math.max(
    0,
    slots.findIndex((t) => t.id === currentId),
  );
  const next = slots[(index + k + slots.length) % slots.length];
  return { task: next, direction: k > 0 ? 'up' : 'down' };
}

// The automatic step: the next task, or the second one when the selection is not among them.
export function autoCarouselTarget(slots, selectedId) {
  if (slots.length < 2) return null;
  const index = slots.findIndex((t) => t.id === selectedId);
  return slots[index < 0 ? 1 : (index + 1) % slots.length];
}

export function capsuleFace({ collapsed, taskAlert, periodic, celebration, currentTask }) {
  if (collapsed && !taskAlert && !periodic) return 'handle';
  if (taskAlert) return 'task-alert';
  if (periodic) return 'reminder';
  if (celebration) return 'celebration';
  if (!currentTask) return 'idle';
  return 'focused';
}

// The drawer under the pill the state asks for, if any: the peek bubble, or the face's open one.
export function capsuleDrawer({ face, peeking, taskAlert, periodic, celebration, ...open }) {
  if (peeking && !taskAlert && !periodic && !celebration) return 'peek';
  if (face === 'focused') {
    if (open.quickSwitchOpen) return 'quick-switch';
    if (open.focusListShown) return 'focus-list';
    if (open.subtasksOpen) return 'subtasks';
  } else if (face === 'idle' && (open.idleDrawer === 'pick' || open.idleDrawer === 'capture')) {
    return open.idleDrawer;
  }
  return null;
}

// Quick-switch candidates: the other focus slots, then today's other pending tasks.
export function quickSwitchCandidates(slots, currentId, todayPending) {
  const shown = new Set(slots.map((t) => t.id));
  const others = slots.filter((t) => t.id !== currentId);
  const rest = (todayPending ?? []).filter((t) => !shown.has(t.id));
  return [...others, ...rest].slice(0, 6);
}

// The room asked for above and below the pill; null while a request must not be made.
export function capsuleLayoutRequest(s) {
  if (s.collapsed || s.dockingOut || s.expanding || s.dragging) return null;
  if (s.peeking) return { topExtra: 0, bottomExtra: 40 };
  if (s.taskAlert || s.periodic) return { topExtra: 0, bottomExtra: Math.max(0, 40 - s.height) };
  const toolbar = s.hovered && !s.celebration && !s.taskAlert && s.idleDrawer !== 'capture' && !s.subtasksOpen;
  let bottom = 0;
  if (!s.currentTask) {
    if (s.idleDrawer === 'pick') bottom = Math.min(Math.max(s.pendingCount, 1), 5) * 32 + 76;
    else if (s.idleDrawer === 'capture') bottom = 108;
  } else if (s.quickSwitchOpen) {
    const steps = Math.min(s.subtaskCount, 3);
    const rows = Math.max(1, Math.min(s.candidateCount, 5));
    bottom = Math.min(240, (steps > 0 ? steps * 26 + 26 : 0) + rows * 32 + 54);
  } else if (s.focusListShown) {
    bottom = Math.min(s.focusedCount, 4) * 34 + 16;
  } else if (s.subtasksOpen) {
    const rows = Math.min(Math.max(s.subtaskCount, 1), 5);
    bottom = Math.min(232, rows * 28 + 72 + (s.allSubtasksDone ? 34 : 0));
  }
  if (bottom === 0 && s.hintShown && !s.celebration && !s.taskAlert) bottom = 34;
  if (bottom === 0 && s.errorShown) bottom = 34;
  return { topExtra: toolbar ? 38 : 0, bottomExtra: bottom };
}

export function edgePeekIntervalMs(minutes) {
  const n = Number.isFinite(minutes) ? minutes : 15;
  return Math.min(60, Math.max(5, n)) * 60_000;
}

export function peekMessage(focusedSec, locale, now = new Date()) {
  const text = uiText(locale).capsule;
  const hour = now.getHours();
  if (hour >= 22 || hour < 5) return text.peekLate;
  if (focusedSec >= 5400) return text.peekLongStreak;
  if (focusedSec >= 2100) return text.peekStreak;
  if (Math.floor(now.getMinutes() / 5) % 2 === 0) return text.peekCompany;
  return text.peekWater;
}

// A new activity pulses when it is fresh, or was already there just before the view mounted.
export function aiActivityPulses(item, mountedAtMs, nowMs) {
  if (!item || !Number.isFinite(item.timestamp)) return false;
  return item.timestamp >= mountedAtMs - 500 || nowMs - item.timestamp < 3000;
}
