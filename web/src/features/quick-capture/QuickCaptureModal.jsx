// The capture line over the main panel: Enter saves and closes, Shift+Enter saves and stays.
import { CornerDownLeft, Flame, Repeat, Sparkles } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { isShortcutRegistered, useShortcutStatus } from '../../api/useShortcutStatus.js';
import { SproutMark } from '../../components/marks.jsx';
import { useImeGuard } from '../../components/useImeGuard.js';
import { uiText } from '../../i18n/uiText.js';
import { parseQuickCapture } from '../../lib/capture.js';
import { recurrenceLabel } from '../../lib/dates.js';
import { formatShortcut, isMacPlatform } from '../../lib/shortcutText.js';
import { captureRecordOf, cycleRecurrence, keepsPriorityOverride, pickPriorityFor } from './captureDialogRules.js';
import { useSavedInRow } from './useSavedInRow.js';
import { PriorityButtons } from './PriorityButtons.jsx';
import './quickCapture.css';

const BLOOM_MS = 600;
const FOCUS_DELAY_MS = 20;

// What the parser read from the line, token by token (an estimate is not shown).
function CaptureChips({ tokens }) {
  const chips = tokens.filter((t) => t.kind !== 'duration');
  if (chips.length === 0) return null;
  return (
    <div className="qm-capture-chips">
      {chips.map((token) => (
        <span key={token.id} className={`qm-capture-chip is-${token.kind}`} data-token-kind={token.kind}>
          {token.raw} → {token.label}
        </span>
      ))}
    </div>
  );
}

// The hints, then the added counter and the shortcut's key cap at the right: on the line they
// left the placeholder too little room in either language.
function CaptureHints({ text, added, shortcutLabel }) {
  const stayKey = isMacPlatform() ? '⇧↵' : 'Shift+↵';
  return (
    <div className="qm-capture-hints">
      <span>↵ {text.hintSave}</span>
      <span>
        {stayKey} {text.hintStay}
      </span>
      <span>Esc {text.hintClose}</span>
      <span className="qm-capture-hints-end">
        {added > 0 ? (
          <span className="qm-capture-added" data-capture-added="">
            <SproutMark size={13} />+{added}
          </span>
        ) : null}
        {shortcutLabel ? (
          <kbd className="qm-capture-kbd" title={text.shortcutTitle}>
            {formatShortcut(shortcutLabel)}
          </kbd>
        ) : null}
      </span>
    </div>
  );
}

// The row under the line: priority, today or tomorrow, repeat, focus at once, and Add.
function CaptureControls({
  text,
  locale,
  priority,
  dayChoice,
  recurrence,
  focusImmediately,
  saveDisabled,
  onPickPriority,
  onPickDay,
  onCycleRecurrence,
  onToggleFocus,
  onSave,
}) {
  return (
    <div className="qm-capture-controls">
      <PriorityButtons locale={locale} effective={priority} onPick={onPickPriority} />
      <div className="qm-capture-days" role="group">
        {['today', 'tomorrow'].map((day) => (
          <button
            key={day}
            type="button"
            className={`qm-capture-toggle ${dayChoice === day ? 'is-on' : ''}`}
            aria-pressed={dayChoice === day}
            data-day-choice={day}
            onClick={() => onPickDay(day)}
          >
            {text[day]}
          </button>
        ))}
      </div>
      <button
        type="button"
        className={`qm-capture-toggle ${recurrence ? 'is-amber' : ''}`}
        title={text.repeatTitle}
        data-capture-repeat=""
        onClick={onCycleRecurrence}
      >
        <Repeat size={12} />
        {recurrence ? recurrenceLabel(recurrence, locale) : text.repeat}
      </button>
      <button
        type="button"
        className={`qm-capture-toggle ${focusImmediately ? 'is-emerald' : ''}`}
        aria-pressed={focusImmediately}
        data-capture-focus=""
        onClick={onToggleFocus}
      >
        <Flame size={12} />
        {text.focusToggle}
      </button>
      <button type="button" className="qm-capture-add" disabled={saveDisabled} onClick={onSave}>
        <CornerDownLeft size={12} />
        {text.add}
      </button>
    </div>
  );
}

// The line itself: the "+n" of a run of captures and the shortcut's keycap sit under it.
function CaptureLineRow({ inputRef, text, line, guard, onType }) {
  return (
    <div className="qm-capture-row">
      <Sparkles size={15} className="qm-capture-spark" />
      <input
        ref={inputRef}
        className="qm-capture-input"
        value={line}
        placeholder={text.dialogPlaceholder}
        aria-label={text.dialogPlaceholder}
        onChange={(event) => onType(event.target.value)}
        onCompositionStart={guard.onCompositionStart}
        onCompositionEnd={guard.onCompositionEnd}
      />
    </div>
  );
}

export default function QuickCaptureModal({
  open,
  exiting = false,
  locale,
  rolloverHour,
  logicalToday,
  shortcutLabel,
  onClose,
  onCapture,
}) {
  const text = uiText(locale).quickCapture;
  const guard = useImeGuard();
  const shortcutStatus = useShortcutStatus();
  const inputRef = useRef(null);
  const [line, setLine] = useState('');
  const [priorityOverride, setPriorityOverride] = useState(null);
  const [recurrenceOverride, setRecurrenceOverride] = useState(null);
  const [dayChoice, setDayChoice] = useState('today');
  const [focusImmediately, setFocusImmediately] = useState(false);
  const run = useSavedInRow(BLOOM_MS);
  const { restart: restartRun } = run;
  // A second Enter while the first save is still on its way would create the task twice.
  const saving = useRef(false);
  const parsed = useMemo(() => parseQuickCapture(line, new Date(), rolloverHour, locale), [line, rolloverHour, locale]);

  useEffect(() => {
    if (!open) return undefined;
    restartRun();
    const timer = setTimeout(() => inputRef.current?.focus(), FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [open, restartRun]);

  if (!open && !exiting) return null;

  const type = (value) => {
    const next = parseQuickCapture(value, new Date(), rolloverHour, locale);
    if (!keepsPriorityOverride(value, next, parsed)) setPriorityOverride(null);
    setLine(value);
  };

  const save = async (stay) => {
    const record = captureRecordOf(parsed, {
      dayChoice,
      priorityOverride,
      recurrenceOverride,
      focusImmediately,
      logicalToday,
    });
    if (!record || saving.current) return;
    saving.current = true;
    let outcome;
    try {
      outcome = await onCapture(record);
    } finally {
      saving.current = false;
    }
    // A failed capture keeps the line and the choices for another try.
    if (outcome?.ok === false) return;
    setLine('');
    setPriorityOverride(null);
    setRecurrenceOverride(null);
    if (stay) {
      run.countOne();
      inputRef.current?.focus();
      return;
    }
    setFocusImmediately(false);
    setDayChoice('today');
    onClose();
  };

  // On the whole dialog (which takes the focus of a click on its ground), so that the keys the
  // hints name also act after a click on a toggle, which would take Enter as a press of its own.
  const onKeyDown = (event) => {
    if (guard.isImeEvent(event)) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      onClose();
    } else if (event.key === 'Enter') {
      event.preventDefault();
      save(event.shiftKey);
    }
  };

  const pickPriority = (code) => {
    const picked = pickPriorityFor(line, code);
    setLine(picked.line);
    setPriorityOverride(picked.override);
    inputRef.current?.focus();
  };

  const recurrence = recurrenceOverride ?? parsed.recurrence;
  const effectivePriority = priorityOverride ?? parsed.priority;
  const titleBlank = !parsed.title.trim();

  return (
    <div
      className={`qm-capture-backdrop ${exiting ? 'qm-backdrop-exit' : 'qm-backdrop-enter'}`}
      data-no-drag="true"
      onClick={onClose}
    >
      <div
        className={`glass-surface qm-capture-dialog ${exiting ? 'qm-modal-exit' : 'qm-spring-enter'} ${run.bloom ? 'qm-card-bloom' : ''}`}
        role="dialog"
        aria-modal="true"
        aria-label={text.dialogPlaceholder}
        data-quick-capture-dialog=""
        tabIndex={-1}
        onClick={(event) => event.stopPropagation()}
        onKeyDown={onKeyDown}
      >
        <CaptureLineRow inputRef={inputRef} text={text} line={line} guard={guard} onType={type} />
        <CaptureChips tokens={parsed.tokens} />
        <CaptureControls
          text={text}
          locale={locale}
          priority={effectivePriority}
          dayChoice={dayChoice}
          recurrence={recurrence}
          focusImmediately={focusImmediately}
          saveDisabled={titleBlank}
          onPickPriority={pickPriority}
          onPickDay={setDayChoice}
          onCycleRecurrence={() => setRecurrenceOverride(cycleRecurrence(recurrence))}
          onToggleFocus={() => setFocusImmediately((on) => !on)}
          onSave={() => save(false)}
        />
        <CaptureHints
          text={text}
          added={run.savedInRow}
          shortcutLabel={isShortcutRegistered(shortcutStatus, 'quickCapture') ? shortcutLabel : null}
        />
      </div>
    </div>
  );
}
