// The priority colours the capture faces show; this chunk carries its own copy of the table.
export const PRIORITY_BADGE_STYLES = {
  P0: { background: 'var(--qm-rose-soft)', borderColor: 'var(--qm-rose-border)', color: 'var(--qm-rose)' },
  P1: { background: 'var(--qm-amber-soft)', borderColor: 'var(--qm-amber-border)', color: 'var(--qm-amber)' },
  P2: { background: 'var(--qm-accent-soft)', borderColor: 'var(--qm-accent-border)', color: 'var(--qm-accent)' },
  P3: { background: 'var(--qm-card-subtle)', borderColor: 'var(--qm-border-strong)', color: 'var(--qm-text-2)' },
};

export const badgeStyleOf = (priority) => PRIORITY_BADGE_STYLES[priority] ?? PRIORITY_BADGE_STYLES.P2;
