// The focus rows' plain icon button, shared by a row and its steps.
export const iconButton = {
  display: 'inline-flex',
  alignItems: 'center',
  justifyContent: 'center',
  border: 'none',
  background: 'transparent',
  color: 'var(--qm-text-2)',
  padding: 2,
  borderRadius: 6,
  cursor: 'pointer',
};
