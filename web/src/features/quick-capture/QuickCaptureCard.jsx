// The card of the quick-capture window: the line, its recognised pieces, and the footer.
import { CalendarClock, CornerDownLeft, Flame, Paperclip, Sparkles, TriangleAlert, X } from 'lucide-react';
import { SproutMark } from '../../components/marks.jsx';
import { badgeStyleOf } from './priorityBadges.js';
import { formatShortcut } from '../../lib/shortcutText.js';
import { TimeRangePicker } from '../time-range/TimeRangePicker.jsx';
import { PriorityButtons } from './PriorityButtons.jsx';
import { isEighteenActive, manualRangeLabel, notePreview, tokenOfKind } from './captureWindowRules.js';
import './quickCapture.css';
import './quickCaptureWindow.css';

function TokenChip({ token, effectivePriority, title, onCancel }) {
  const tint = token.kind === 'date' ? 'is-date' : '';
  const style = token.kind === 'priority' ? badgeStyleOf(effectivePriority) : undefined;
  return (
    <span className={`qm-capture-chip ${tint}`} style={style} data-token-kind={token.kind} title={title}>
      <button type="button" className="qm-capture-chip-body" onClick={onCancel}>
        {token.raw} → {token.label}
      </button>
      <button type="button" className="qm-capture-chip-x" aria-label={title} onClick={onCancel}>
        <X size={10} />
      </button>
    </span>
  );
}

function DetailsRow({ qc }) {
  const { parsed, text, note, suggestion } = qc;
  const chips = parsed.tokens.filter((t) => t.kind !== 'duration');
  if (chips.length === 0 && note === null && !suggestion) return null;
  return (
    <div className="qm-capture-chips">
      {chips.map((token) => (
        <TokenChip
          key={token.id}
          token={token}
          effectivePriority={qc.effectivePriority}
          title={text.cancelTokenTitle}
          onCancel={() => qc.cancelToken(token.id)}
        />
      ))}
      {note !== null ? (
        <span className="qm-capture-chip is-violet" data-attached-note="">
          <Paperclip size={10} />
          {text.attachedNoteLabel}
          {notePreview(note)}
          <button
            type="button"
            className="qm-capture-chip-x"
            title={text.clearAttachedNoteTitle}
            aria-label={text.clearAttachedNoteTitle}
            onClick={qc.removeNote}
          >
            <X size={10} />
          </button>
        </span>
      ) : suggestion ? (
        <button
          type="button"
          className="qm-capture-chip is-violet"
          data-clipboard-suggestion=""
          onClick={qc.attachNote}
        >
          <Paperclip size={10} />
          {suggestion.kind === 'url'
            ? text.clipboardUrlHint(suggestion.preview)
            : text.clipboardErrHint(suggestion.preview)}
        </button>
      ) : null}
    </div>
  );
}

function rangeButtonLabel(qc) {
  const manual = manualRangeLabel(qc.range, qc.config.today, qc.text);
  if (manual) return manual;
  const label = qc.parsed.timeLabel;
  if (label) return qc.tomorrowTaken ? qc.text.tomorrowPrefix(label) : label;
  return qc.text.timeRangeBtn;
}

function Footer({ qc }) {
  const { parsed, text, config } = qc;
  const locale = config.locale;
  const timeToken = tokenOfKind(parsed, 'timeRange');
  const rangeTinted = qc.expanded || qc.hasManualRange || Boolean(parsed.timeLabel);
  const showPast = !qc.hasManualRange && parsed.isPastDueTime && !qc.tomorrowTaken && parsed.suggestedTomorrowDueAt;
  return (
    <div className="qm-qc-footer">
      <div className="qm-capture-controls">
        <PriorityButtons locale={locale} effective={qc.effectivePriority} onPick={qc.pickPriority} />
        <button
          type="button"
          className={`qm-capture-toggle ${isEighteenActive(qc.range, timeToken) ? 'is-accent' : ''}`}
          data-eighteen=""
          onClick={qc.pressEighteen}
        >
          18:00
        </button>
        <button
          type="button"
          className={`qm-capture-toggle ${rangeTinted ? 'is-accent' : ''}`}
          title={text.toggleRangeTitle}
          aria-expanded={qc.expanded}
          data-range-button=""
          onClick={qc.toggleExpanded}
        >
          <CalendarClock size={12} />
          {rangeButtonLabel(qc)}
        </button>
        <button
          type="button"
          className={`qm-capture-toggle ${qc.focusAfter ? 'is-emerald' : ''}`}
          title={text.focusToggleTitle}
          aria-pressed={qc.focusAfter}
          data-focus-after=""
          onClick={qc.toggleFocusAfter}
        >
          <Flame size={12} />
          {text.focusToggle}
        </button>
        {showPast ? (
          <button type="button" className="qm-capture-toggle is-rose" data-take-tomorrow="" onClick={qc.takeTomorrow}>
            <TriangleAlert size={12} />
            {text.pastTimeTomorrow(parsed.timeLabel)}
          </button>
        ) : null}
        {qc.notice ? (
          <span className="qm-qc-notice" role="status" data-capture-notice="">
            {qc.notice}
          </span>
        ) : null}
      </div>
      <button
        type="button"
        className="qm-capture-add"
        title={text.saveAndFocusHint}
        disabled={!parsed.title.trim()}
        data-capture-save=""
        onClick={() => qc.save(qc.focusAfter, false)}
      >
        <CornerDownLeft size={12} />
        {text.save}
      </button>
    </div>
  );
}

export function QuickCaptureCard({ qc, inputRef }) {
  const { config, guard } = qc;
  const placeholder = qc.text.placeholder;
  return (
    <div className="qm-qc-window" onKeyDown={qc.onKeyDown}>
      <div
        className={`glass-surface qm-qc-card qm-surface-enter ${qc.bloom ? 'qm-card-bloom' : ''}`}
        data-quick-capture=""
      >
        <div className="qm-capture-row">
          <Sparkles size={16} className="qm-capture-spark" />
          <input
            ref={inputRef}
            className="qm-capture-input qm-qc-input"
            value={qc.line}
            placeholder={placeholder}
            aria-label={placeholder}
            data-capture-line=""
            onChange={(event) => qc.type(event.target.value)}
            onCompositionStart={guard.onCompositionStart}
            onCompositionEnd={guard.onCompositionEnd}
          />
          {qc.savedInRow > 0 ? (
            <span className="qm-capture-added" data-capture-added="">
              <SproutMark size={13} />+{qc.savedInRow}
            </span>
          ) : null}
          {config.shortcut ? <kbd className="qm-capture-kbd">{formatShortcut(config.shortcut)}</kbd> : null}
        </div>
        <DetailsRow qc={qc} />
        {qc.expanded ? (
          <TimeRangePicker
            compact
            locale={config.locale}
            logicalToday={config.today}
            startDate={qc.range.startDate}
            startTime={qc.range.startTime}
            dueDate={qc.range.dueDate}
            dueTime={qc.range.dueTime}
            onChangeRange={qc.changeRange}
          />
        ) : null}
        <Footer qc={qc} />
      </div>
    </div>
  );
}
