// The two notices floating over the panel's bottom edge.
import { RotateCcw, TriangleAlert } from 'lucide-react';
import { SparkBurst } from '../../components/SparkBurst.jsx';
import { SproutMark } from '../../components/marks.jsx';
import { uiText } from '../../i18n/uiText.js';
import './toasts.css';

export function ErrorToast({ message }) {
  return (
    <div className="glass-surface qm-toast qm-toast-error" role="alert" data-toast="error">
      <TriangleAlert size={14} />
      <span className="qm-toast-text">{message}</span>
    </div>
  );
}

export function UndoToast({ toast, hovered, locale, onHover, onUndo }) {
  const complete = toast.kind === 'complete';
  return (
    <div
      key={toast.id}
      className={`glass-surface qm-toast qm-toast-undo ${complete ? 'qm-toast-complete' : 'qm-toast-delete'}`}
      data-toast={toast.kind}
      role="status"
      aria-live="polite"
      onMouseEnter={() => onHover(true)}
      onMouseLeave={() => onHover(false)}
    >
      {complete ? (
        <>
          <span className="qm-toast-sprout">
            <SproutMark size={20} />
            <SparkBurst active />
          </span>
          <span className="qm-toast-plus">+1</span>
          <span className="qm-toast-text">{toast.title}</span>
        </>
      ) : (
        <span className="qm-toast-text">{toast.label}</span>
      )}
      <button type="button" className="qm-toast-undo-button" data-undo="" onClick={onUndo}>
        <RotateCcw size={12} />
        <span>{uiText(locale).app.undo}</span>
      </button>
      {hovered ? null : <span className="qm-toast-rail" />}
    </div>
  );
}
