// Priority colours of the task card, the panel's priority buttons and the upcoming rows.
export const PRIORITY_BADGE_STYLES = {
  P0: { background: 'var(--qm-rose-soft)', borderColor: 'var(--qm-rose-border)', color: 'var(--qm-rose)' },
  P1: { background: 'var(--qm-amber-soft)', borderColor: 'var(--qm-amber-border)', color: 'var(--qm-amber)' },
  P2: { background: 'var(--qm-accent-soft)', borderColor: 'var(--qm-accent-border)', color: 'var(--qm-accent)' },
  P3: { background: 'var(--qm-card-subtle)', borderColor: 'var(--qm-border-strong)', color: 'var(--qm-text-2)' },
};

export const PRIORITY_STRIPE_COLORS = {
  P0: 'var(--qm-rose)',
  P1: 'var(--qm-amber)',
  P2: 'var(--qm-accent)',
  P3: 'var(--qm-border-strong)',
};

export const badgeStyleOf = (priority) => PRIORITY_BADGE_STYLES[priority] ?? PRIORITY_BADGE_STYLES.P2;

// The message shown when the n-th of t steps is checked.
export function stepProgressKey(n, t) {
  if (n >= t) return 'all';
  if (n === 1) return 'first';
  if (n === t - 1 && t > 2) return 'last';
  if (n >= Math.ceil(t / 2)) return 'half';
  return 'some';
}

export { notesLink } from '../../lib/taskRules.js';

// Clipboard text of a task: its title, then one checklist line per subtask.
export function taskCopyText(task) {
  const lines = [task.title, ...(task.subtasks ?? []).map((s) => `- [${s.completed ? 'x' : ' '}] ${s.title}`)];
  return lines.join('\n');
}

// A step moved from index a to index b; null when nothing moves.
export function movedStepIds(ids, a, b) {
  if (a === b || a < 0 || b < 0 || a >= ids.length || b >= ids.length) return null;
  const next = ids.filter((_, i) => i !== a);
  next.splice(b, 0, ids[a]);
  return next;
}
