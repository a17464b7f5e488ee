// The today tab's inline add line: free text parsed as typed, with priority, 18:00, repeat
// and schedule controls whose picks win over what the text says.
import { CalendarClock, CornerDownLeft, Plus, Repeat } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useImeGuard } from '../../components/useImeGuard.js';
import { uiText } from '../../i18n/uiText.js';
import { parseQuickCapture, replacePriorityTokens, stripTimeTokens } from '../../lib/capture.js';
import { WEEKDAY_TABLE, nextWeekdayOnOrAfter, recurrenceLabelWithWeekday, weekdayOfDate } from '../../lib/dates.js';
import { priorityOptions } from '../../lib/taskRules.js';
import { hoursLabel } from '../../lib/timeFormat.js';
import { TimeRangePicker } from '../time-range/TimeRangePicker.jsx';
import { createInputOf, nextRecurrence, tokenOf } from './addLineRules.js';
import { badgeStyleOf } from './priorityStyles.js';
import './tasks.css';

const BORDER_BY_PRIORITY = { P0: 'var(--qm-rose-border)', P1: 'var(--qm-amber-border)', P2: 'var(--qm-accent-border)' };
const EMPTY_PICKS = { startDate: '', startTime: '', dueDate: '', dueTime: '' };

// `ref` reaches the text field (React 19 passes it as a prop).
export function AddLine({ locale, logicalToday, rolloverHour, onCreate, ref: inputRef }) {
  const text = uiText(locale).panel;
  const guard = useImeGuard();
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

  const scheduleLabel = (() => {
    const dayPrefix = (date) => (date && date !== logicalToday ? `${date.slice(5)} ` : '');
    if (picks.startTime && picks.dueTime) return `${picks.startTime}→${picks.dueTime}`;
    if (picks.startTime) return `${dayPrefix(picks.startDate)}${picks.startTime}`;
    if (picks.dueTime) return `${dayPrefix(picks.dueDate)}${picks.dueTime}`;
    const fromText = [dateToken?.label, timeToken?.label].filter(Boolean).join(' ');
    return fromText || text.schedule;
  })();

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

  const weekdayText = text.weekdayButtons;
  return (
    <div
      className="qm-add"
      data-no-drag="true"
      data-add-line=""
      style={{ borderColor: BORDER_BY_PRIORITY[effectivePriority] ?? 'var(--qm-border-strong)' }}
    >
      <div className="qm-add-row">
        <input
          ref={inputRef}
          className="qm-add-input"
          value={addText}
          placeholder={text.addPlaceholder}
          aria-label={text.addTaskBtn}
          data-add-input=""
          onChange={(e) => type(e.target.value)}
          onCompositionStart={guard.onCompositionStart}
          onCompositionEnd={guard.onCompositionEnd}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && !guard.isImeEvent(e)) {
              e.preventDefault();
              submit();
            }
          }}
        />
        {parsed.estimatedMin ? <span className="qm-add-pill">{hoursLabel(parsed.estimatedMin)}</span> : null}
        <span className="qm-add-hint">
          <CornerDownLeft size={10} /> {text.addHint}
        </span>
        <button
          type="button"
          className="qm-add-submit"
          title={text.addTaskBtn}
          data-add-submit=""
          disabled={!addText.trim()}
          onClick={submit}
        >
          <Plus size={14} />
        </button>
      </div>
      <div className="qm-add-row is-controls">
        <div role="group" aria-label={text.priorityGroup} className="qm-add-priorities">
          {priorityOptions('code', locale).map((option) => (
            <button
              key={option.value}
              type="button"
              className="qm-priority-button"
              title={option.label}
              data-add-priority={option.value}
              style={effectivePriority === option.value ? badgeStyleOf(option.value) : undefined}
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => pickPriority(option.value)}
            >
              {option.short}
            </button>
          ))}
        </div>
        <button type="button" className={`qm-chip ${eighteenActive ? 'is-on' : ''}`} onClick={toggleEighteen}>
          18:00
        </button>
        <button
          type="button"
          className={`qm-chip ${recurrence ? 'is-amber' : ''}`}
          title={text.repeatTitle}
          data-add-repeat=""
          onClick={cycleRepeat}
        >
          <Repeat size={10} />
          {recurrence ? recurrenceLabelWithWeekday(recurrence, recurrenceDate, locale) : text.repeat}
        </button>
        <button
          type="button"
          className={`qm-chip ${scheduleOpen ? 'is-on' : ''}`}
          onClick={() => setScheduleOpen(!scheduleOpen)}
        >
          <CalendarClock size={10} />
          {scheduleLabel}
        </button>
      </div>
      {recurrence ? (
        <div className="qm-add-recurrence">
          {recurrence === 'weekly' ? (
            <div className="qm-add-row">
              <span className="qm-card-editor-label">{text.weeklyDay}</span>
              {WEEKDAY_TABLE.map((entry, i) => (
                <button
                  key={entry.value}
                  type="button"
                  className={`qm-chip ${weekdayOfDate(recurrenceDate) === entry.value ? 'is-amber' : ''}`}
                  onClick={() => {
                    const date = nextWeekdayOnOrAfter(logicalToday, entry.value);
                    setPicks((p) => ({ ...p, startDate: date, ...(p.dueTime ? { dueDate: date } : {}) }));
                  }}
                >
                  {weekdayText[i]}
                </button>
              ))}
            </div>
          ) : null}
          <div className="qm-add-row">
            <span className="qm-card-editor-label">{text.reminderTime}</span>
            {['09:00', '14:00', '18:00'].map((t) => (
              <button
                key={t}
                type="button"
                className={`qm-chip ${picks.startTime === t ? 'is-amber' : ''}`}
                onClick={() => setPicks((p) => ({ ...p, startTime: t, startDate: p.startDate || logicalToday }))}
              >
                {t}
              </button>
            ))}
            <input
              className="qm-time-field"
              type="time"
              aria-label={text.reminderTime}
              value={picks.startTime}
              onChange={(e) =>
                setPicks((p) => ({ ...p, startTime: e.target.value, startDate: p.startDate || logicalToday }))
              }
            />
          </div>
        </div>
      ) : null}
      {scheduleOpen ? (
        <TimeRangePicker
          logicalToday={logicalToday}
          {...picks}
          estimatedMin={null}
          locale={locale}
          onChangeRange={(change) => {
            if ((change.startTime || change.dueTime) && timeToken) setAddText(stripTimeTokens(addText));
            setPicks({
              startDate: change.startDate,
              startTime: change.startTime,
              dueDate: change.dueDate,
              dueTime: change.dueTime,
            });
          }}
        />
      ) : null}
    </div>
  );
}
