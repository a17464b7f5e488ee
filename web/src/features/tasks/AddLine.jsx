// The today tab's inline add line: free text parsed as typed, with priority, 18:00, repeat
// and schedule controls whose picks win over what the text says.
import { CalendarClock, CornerDownLeft, Plus, Repeat } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useImeGuard } from '../../components/useImeGuard.js';
import { uiText } from '../../i18n/uiText.js';
import { parseQuickCapture, replacePriorityTokens, stripTimeTokens } from '../../lib/capture.js';
import { recurrenceLabelWithWeekday } from '../../lib/dates.js';
import { priorityOptions } from '../../lib/taskRules.js';
import { hoursLabel } from '../../lib/timeFormat.js';
import { TimeRangePicker } from '../time-range/TimeRangePicker.jsx';
import { createInputOf, nextRecurrence, tokenOf } from './addLineRules.js';
import { badgeStyleOf } from './priorityStyles.js';
import { RecurrencePanel } from './RecurrencePanel.jsx';
import './tasks.css';

const BORDER_BY_PRIORITY = { P0: 'var(--qm-rose-border)', P1: 'var(--qm-amber-border)', P2: 'var(--qm-accent-border)' };
const EMPTY_PICKS = { startDate: '', startTime: '', dueDate: '', dueTime: '' };

// The schedule button's label: the picked times, else what the text names; empty for neither.
function scheduleLabelOf(picks, logicalToday, textLabels) {
  const dayPrefix = (date) => (date && date !== logicalToday ? `${date.slice(5)} ` : '');
  if (picks.startTime && picks.dueTime) return `${picks.startTime}→${picks.dueTime}`;
  if (picks.startTime) return `${dayPrefix(picks.startDate)}${picks.startTime}`;
  if (picks.dueTime) return `${dayPrefix(picks.dueDate)}${picks.dueTime}`;
  return textLabels.filter(Boolean).join(' ');
}

// The four priority codes; a press keeps the focus in the text field.
function AddPriorities({ text, locale, effective, onPick }) {
  return (
    <div role="group" aria-label={text.priorityGroup} className="qm-add-priorities">
      {priorityOptions('code', locale).map((option) => (
        <button
          key={option.value}
          type="button"
          className="qm-priority-button"
          title={option.label}
          data-add-priority={option.value}
          style={effective === option.value ? badgeStyleOf(option.value) : undefined}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => onPick(option.value)}
        >
          {option.short}
        </button>
      ))}
    </div>
  );
}

// The add line's text, overrides and picks, and what each control does to them.
function useAddLine({ locale, logicalToday, rolloverHour, onCreate, inputRef }) {
  const [addText, setAddText] = useState('');
  const [priorityOverride, setPriorityOverride] = useState(null);
  const [recurrenceOverride, setRecurrenceOverride] = useState(null);
  const [picks, setPicks] = useState(EMPTY_PICKS);
  const [scheduleOpen, setScheduleOpen] = useState(false);
  const parsed = useMemo(
    () => parseQuickCapture(addText, new Date(), rolloverHour, locale),
    [addText, rolloverHour, locale],
  );

  const priorityToken = tokenOf(parsed, 'priority');
  const timeToken = tokenOf(parsed, 'timeRange');
  const dateToken = tokenOf(parsed, 'date');
  const effectivePriority = priorityOverride ?? (priorityToken ? parsed.priority : 'P2');
  const recurrence = recurrenceOverride ?? parsed.recurrence;
  const recurrenceDate = picks.startDate || parsed.scheduledDate || logicalToday;

  const type = (value) => {
    const next = parseQuickCapture(value, new Date(), rolloverHour, locale);
    setAddText(value);
    if (!value.trim() || tokenOf(next, 'priority') || priorityToken) setPriorityOverride(null);
    if (tokenOf(next, 'timeRange')) setPicks((p) => ({ ...p, startTime: '', dueTime: '' }));
  };

  const pickPriority = (code) => {
    const replaced = replacePriorityTokens(addText, code);
    if (replaced.replaced) {
      setAddText(replaced.text);
      setPriorityOverride(null);
    } else {
      setPriorityOverride(code);
    }
    inputRef.current?.focus();
  };

  const eighteenActive = picks.dueTime === '18:00' || (!picks.dueTime && Boolean(timeToken?.label.includes('18:00')));
  const toggleEighteen = () => {
    if (eighteenActive) {
      setPicks((p) => ({ ...p, dueTime: '' }));
      if (timeToken) setAddText(stripTimeTokens(addText));
      return;
    }
    if (timeToken) setAddText(stripTimeTokens(addText));
    setPicks((p) => ({ ...p, dueTime: '18:00', dueDate: p.dueDate || p.startDate || logicalToday }));
  };

  const cycleRepeat = () => {
    const next = nextRecurrence(recurrence);
    setRecurrenceOverride(next);
    if (next && !picks.startTime && !picks.dueTime && !parsed.startAt && !parsed.dueAt) {
      setPicks((p) => ({ ...p, startTime: '09:30', startDate: p.startDate || parsed.scheduledDate || logicalToday }));
    }
  };

  const pickRange = ({ startDate, startTime, dueDate, dueTime }) => {
    if ((startTime || dueTime) && timeToken) setAddText(stripTimeTokens(addText));
    setPicks({ startDate, startTime, dueDate, dueTime });
  };

  const textLabels = [dateToken?.label, timeToken?.label];

  const submit = async () => {
    const again = parseQuickCapture(addText, new Date(), rolloverHour, locale);
    if (!again.title.trim()) return;
    const input = createInputOf(again, picks, priorityOverride, recurrenceOverride, logicalToday);
    // A failed add keeps the text and the picks.
    if ((await onCreate(input))?.ok === false) return;
    setAddText('');
    setPriorityOverride(null);
    setRecurrenceOverride(null);
    setPicks(EMPTY_PICKS);
    setScheduleOpen(false);
  };

  return {
    addText,
    parsed,
    picks,
    setPicks,
    scheduleOpen,
    setScheduleOpen,
    effectivePriority,
    recurrence,
    recurrenceDate,
    eighteenActive,
    textLabels,
    type,
    pickPriority,
    toggleEighteen,
    cycleRepeat,
    pickRange,
    submit,
  };
}

// `ref` reaches the text field (React 19 passes it as a prop).
export function AddLine({ locale, logicalToday, rolloverHour, onCreate, ref: inputRef }) {
  const text = uiText(locale).panel;
  const guard = useImeGuard();
  const line = useAddLine({ locale, logicalToday, rolloverHour, onCreate, inputRef });
  const { addText, picks, recurrence } = line;
  const scheduleLabel = scheduleLabelOf(picks, logicalToday, line.textLabels) || text.schedule;

  return (
    <div
      className="qm-add"
      data-no-drag="true"
      data-add-line=""
      style={{ borderColor: BORDER_BY_PRIORITY[line.effectivePriority] ?? 'var(--qm-border-strong)' }}
    >
      <div className="qm-add-row">
        <input
          ref={inputRef}
          className="qm-add-input"
          value={addText}
          placeholder={text.addPlaceholder}
          aria-label={text.addTaskBtn}
          data-add-input=""
          onChange={(e) => line.type(e.target.value)}
          onCompositionStart={guard.onCompositionStart}
          onCompositionEnd={guard.onCompositionEnd}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && !guard.isImeEvent(e)) {
              e.preventDefault();
              line.submit();
            }
          }}
        />
        {line.parsed.estimatedMin ? <span className="qm-add-pill">{hoursLabel(line.parsed.estimatedMin)}</span> : null}
        <span className="qm-add-hint">
          <CornerDownLeft size={10} /> {text.addHint}
        </span>
        <button
          type="button"
          className="qm-add-submit"
          title={text.addTaskBtn}
          data-add-submit=""
          disabled={!addText.trim()}
          onClick={line.submit}
        >
          <Plus size={14} />
        </button>
      </div>
      <div className="qm-add-row is-controls">
        <AddPriorities text={text} locale={locale} effective={line.effectivePriority} onPick={line.pickPriority} />
        <button type="button" className={`qm-chip ${line.eighteenActive ? 'is-on' : ''}`} onClick={line.toggleEighteen}>
          18:00
        </button>
        <button
          type="button"
          className={`qm-chip ${recurrence ? 'is-amber' : ''}`}
          title={text.repeatTitle}
          data-add-repeat=""
          onClick={line.cycleRepeat}
        >
          <Repeat size={10} />
          {recurrence ? recurrenceLabelWithWeekday(recurrence, line.recurrenceDate, locale) : text.repeat}
        </button>
        <button
          type="button"
          className={`qm-chip ${line.scheduleOpen ? 'is-on' : ''}`}
          onClick={() => line.setScheduleOpen(!line.scheduleOpen)}
        >
          <CalendarClock size={10} />
          {scheduleLabel}
        </button>
      </div>
      {recurrence ? (
        <RecurrencePanel
          className="qm-add-recurrence"
          rowClassName="qm-add-row"
          recurrence={recurrence}
          weekdayDate={line.recurrenceDate}
          startTime={picks.startTime}
          logicalToday={logicalToday}
          weekdayLabel={text.weeklyDay}
          timeLabel={text.reminderTime}
          weekdayButtons={text.weekdayButtons}
          onPickDate={(date) =>
            line.setPicks((p) => ({ ...p, startDate: date, ...(p.dueTime ? { dueDate: date } : {}) }))
          }
          onPickTime={(t) => line.setPicks((p) => ({ ...p, startTime: t, startDate: p.startDate || logicalToday }))}
        />
      ) : null}
      {line.scheduleOpen ? (
        <TimeRangePicker
          logicalToday={logicalToday}
          {...picks}
          estimatedMin={null}
          locale={locale}
          onChangeRange={line.pickRange}
        />
      ) : null}
    </div>
  );
}
