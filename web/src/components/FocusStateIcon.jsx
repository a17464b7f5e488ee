// The small animated sign of a focused task's state.
export function FocusStateIcon({ focusState, running, size = 'md', accent = 'var(--qm-accent)' }) {
  const px = size === 'sm' ? 14 : 16;
  const box = {
    width: px,
    height: px,
    display: 'inline-flex',
    alignItems: 'center',
    justifyContent: 'center',
    flexShrink: 0,
  };
  if (focusState === 'needs_attention') {
    return (
      <span style={{ ...box, position: 'relative' }} aria-hidden="true" data-focus-icon="needs_attention">
        <span
          className="qm-emerald-ripple"
          style={{
            position: 'absolute',
            width: px * 0.6,
            height: px * 0.6,
            borderRadius: '50%',
            border: '1.5px solid var(--qm-emerald)',
          }}
        />
        <span style={{ width: px * 0.4, height: px * 0.4, borderRadius: '50%', background: 'var(--qm-emerald)' }} />
      </span>
    );
  }
  if (focusState === 'waiting') {
    return (
      <span style={box} aria-hidden="true" data-focus-icon="waiting">
        <span
          className="qm-spin-slow"
          style={{ width: px * 0.72, height: px * 0.72, borderRadius: '50%', border: '1.5px dashed var(--qm-indigo)' }}
        />
      </span>
    );
  }
  if (running) {
    return (
      <span
        style={{ ...box, gap: 1.6, alignItems: 'flex-end', paddingBottom: px * 0.15, '--qm-eq-color': accent }}
        aria-hidden="true"
        data-focus-icon="running"
      >
        <span className="qm-eq-bar qm-eq-1" />
        <span className="qm-eq-bar qm-eq-2" />
        <span className="qm-eq-bar qm-eq-3" />
      </span>
    );
  }
  return (
    <span style={{ ...box, gap: 2.4, opacity: 0.75 }} aria-hidden="true" data-focus-icon="paused">
      <span style={{ width: 2.4, height: px * 0.55, borderRadius: 1, background: 'var(--qm-text-3)' }} />
      <span style={{ width: 2.4, height: px * 0.55, borderRadius: 1, background: 'var(--qm-text-3)' }} />
    </span>
  );
}
