// The focus board: its toggle in the tab row and the accordion of focused time and done sprouts.
import { ChevronDown, RotateCcw } from 'lucide-react';
import { useState } from 'react';
import { SproutMark } from '../../components/marks.jsx';
import { formatFocusMinutes } from '../../lib/timeFormat.js';
import { focusBoardFigures } from './boardFigures.js';
import './focusBoard.css';

export function FocusBoardToggle({ text, minutes, completed, open, onToggle }) {
  const figures = focusBoardFigures(minutes);
  return (
    <button
      type="button"
      className="qm-board-toggle"
      title={text.focusBoardTitle}
      data-focus-board-toggle=""
      onClick={onToggle}
    >
      <svg width="16" height="16" viewBox="0 0 16 16" aria-hidden="true">
        <circle cx="8" cy="8" r="7" fill="none" stroke="var(--qm-border-strong)" strokeWidth="1.6" />
        <circle
          cx="8"
          cy="8"
          r="7"
          fill="none"
          stroke="var(--qm-emerald)"
          strokeWidth="1.6"
          strokeDasharray="43.98"
          strokeDashoffset={figures.toggleOffset}
          transform="rotate(-90 8 8)"
        />
      </svg>
      <span className="qm-board-bars">
        {figures.toggleBars.map((h, i) => (
          <span key={i} style={{ height: `${h}%`, opacity: 0.55 + 0.12 * i }} />
        ))}
      </span>
      <span className="qm-board-dots">
        {completed.length === 0 ? <span className="qm-dot is-hollow" /> : null}
        {completed.slice(0, 5).map((t) => (
          <span key={t.id} className="qm-dot is-emerald" />
        ))}
        {completed.length > 5 ? <span className="qm-board-more">+{completed.length - 5}</span> : null}
      </span>
      <ChevronDown size={12} style={{ transform: open ? 'rotate(180deg)' : 'none', transition: 'transform 200ms' }} />
    </button>
  );
}

export function FocusBoard({ text, minutes, completed, onRestore }) {
  const figures = focusBoardFigures(minutes);
  const [selected, setSelected] = useState(null);
  const shownTask = completed.find((t) => t.id === selected) ?? completed[0] ?? null;
  return (
    <div className="qm-board" data-focus-board="">
      <div className="qm-board-card" title={text.boardTimeTitle}>
        <svg width="42" height="42" viewBox="0 0 42 42" aria-hidden="true">
          <circle cx="21" cy="21" r="18" fill="none" stroke="var(--qm-border-strong)" strokeWidth="3" />
          <circle
            cx="21"
            cy="21"
            r="18"
            fill="none"
            stroke="var(--qm-emerald)"
            strokeWidth="3"
            strokeDasharray="113.1"
            strokeDashoffset={figures.boardOffset}
            transform="rotate(-90 21 21)"
          />
        </svg>
        <div>
          <div className="qm-muted">{text.boardTimeLabel}</div>
          <div className="qm-board-value">{formatFocusMinutes(minutes * 60)}</div>
          <div className="qm-muted">{minutes === 0 ? text.boardTimeZero : text.boardTimeSome}</div>
        </div>
        <span className="qm-board-bars is-large">
          {figures.bars.map((h, i) => (
            <span key={i} style={{ height: `${h}%`, opacity: 0.4 + 0.14 * i }} />
          ))}
        </span>
      </div>
      <div className="qm-board-card" title={text.boardDoneTitle}>
        <div className="qm-muted">
          {text.boardDoneLabel} · {text.boardDoneCount(completed.length)}
        </div>
        {completed.length === 0 ? <div className="qm-muted">{text.boardDoneEmpty}</div> : null}
        <div className="qm-board-sprouts">
          {completed.slice(0, 8).map((t) => (
            <button
              key={t.id}
              type="button"
              className={`qm-sprout ${shownTask?.id === t.id ? 'is-selected' : ''}`}
              title={t.title}
              onClick={() => setSelected(t.id)}
            >
              <SproutMark size={18} />
            </button>
          ))}
        </div>
        {shownTask ? (
          <div className="qm-board-selected">
            <span className="qm-ellipsis">{shownTask.title}</span>
            <button
              type="button"
              className="qm-icon-button"
              title={text.restorePendingTitle}
              onClick={() => onRestore(shownTask)}
            >
              <RotateCcw size={11} />
            </button>
          </div>
        ) : null}
      </div>
    </div>
  );
}
