// Small building blocks of the drawer: switches, segmented buttons, rows, collapsible sections
// and text fields that save when left.
import { ChevronDown } from 'lucide-react';
import { useState } from 'react';
import { useImeGuard } from '../../components/useImeGuard.js';

export function Switch({ checked, onChange, label, disabled = false, small = false }) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={Boolean(checked)}
      aria-label={label}
      disabled={disabled}
      className={`qm-switch${small ? ' qm-switch-small' : ''}${checked ? ' is-on' : ''}`}
      onClick={() => onChange(!checked)}
    >
      <span className="qm-switch-knob" />
    </button>
  );
}

export function ToggleRow({ label, hint, checked, onChange, disabled = false, small = false, description }) {
  return (
    <div className={`qm-set-row${disabled ? ' is-disabled' : ''}`} title={hint}>
      <div className="qm-set-row-text">
        <span className="qm-set-label">{label}</span>
        {description ? <span className="qm-set-desc">{description}</span> : null}
      </div>
      <Switch checked={checked} onChange={onChange} label={label} disabled={disabled} small={small} />
    </div>
  );
}

export function Segmented({ options, value, onChange, label, titleOf }) {
  return (
    <div className="qm-segmented" role="group" aria-label={label}>
      {options.map((o) => (
        <button
          key={String(o.value)}
          type="button"
          className={`qm-seg-btn${o.value === value ? ' is-selected' : ''}`}
          aria-pressed={o.value === value}
          title={titleOf?.(o)}
          onClick={() => onChange(o.value)}
        >
          {o.label}
        </button>
      ))}
    </div>
  );
}

export function Section({ title, aside, children }) {
  return (
    <section className="qm-set-section">
      {title ? (
        <header className="qm-set-section-head">
          <h3>{title}</h3>
          {aside}
        </header>
      ) : null}
      {children}
    </section>
  );
}

export function Collapsible({ title, summary, open, onToggle, children }) {
  return (
    <section className="qm-set-section">
      <button type="button" className="qm-set-collapse-head" aria-expanded={open} onClick={onToggle}>
        <span className="qm-set-collapse-title">{title}</span>
        <span className="qm-set-collapse-summary">
          {summary}
          <ChevronDown size={14} className={open ? 'qm-rot-180' : ''} aria-hidden="true" />
        </span>
      </button>
      {open ? <div className="qm-set-collapse-body">{children}</div> : null}
    </section>
  );
}

export function Message({ ok, className = '', children }) {
  if (!children) return null;
  return (
    <p className={`qm-set-message ${ok ? 'is-ok' : 'is-error'} ${className}`.trim()} role="status">
      {children}
    </p>
  );
}

// Keeps what is typed to itself while it has the focus and hands the value on once, normalised,
// on blur or Enter: a save per keystroke sends a half-typed value that the store trims or clamps,
// and the reload writes that back into the field under the caret.
export function DraftInput({ value, normalise, onCommit, ...field }) {
  const guard = useImeGuard();
  const [draft, setDraft] = useState(null);
  const commit = async () => {
    if (draft === null) return;
    const next = normalise(draft);
    if (next === value) {
      setDraft(null);
      return;
    }
    const sent = String(next);
    setDraft(sent);
    try {
      await onCommit(next);
    } finally {
      // What was typed after Enter stays in the field.
      setDraft((current) => (current === sent ? null : current));
    }
  };
  return (
    <input
      {...field}
      value={draft ?? String(value ?? '')}
      onChange={(e) => setDraft(e.target.value)}
      onBlur={commit}
      onKeyDown={(e) => {
        if (e.key !== 'Enter' || guard.isImeEvent(e)) return;
        e.preventDefault();
        commit();
      }}
      onCompositionStart={guard.onCompositionStart}
      onCompositionEnd={guard.onCompositionEnd}
    />
  );
}
