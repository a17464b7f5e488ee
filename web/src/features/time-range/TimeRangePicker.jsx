// Start-and-end editor: quick ranges, typed or picked dates and times, cross-day ends.
import { Calendar, Clock, X } from 'lucide-react';
import { useRef, useState } from 'react';
import { useOutsideClose } from '../../components/useOutsideClose.js';
import { uiText } from '../../i18n/uiText.js';
import { hoursLabel } from '../../lib/timeFormat.js';
import { addDays, localTimeText, pickerDayLabel } from './localDateTime.js';
import {
  FIXED_RANGES,
  chosenQuickRange,
  clearRange,
  effectiveDueDate,
  effectiveStartDate,
  isCrossDayDisplay,
  minimumDueDate,
  pickDueDate,
  pickDueTime,
  pickDuration,
  pickStartDate,
  pickStartTime,
  quickFixedRange,
  quickNowPlusHour,
  quickTomorrow,
  rangeDuration,
  spanDays,
  typeDueTime,
  typeStartTime,
} from './rangeRules.js';
import { DatePopover, SlotList, TimePopover } from './RangePopovers.jsx';
import './timeRange.css';

function rangeBadge(text, span, duration) {
  if (span <= 1 && !duration) return null;
  const parts = [];
  if (span > 1) parts.push(text.spanBadge(span));
  if (duration) parts.push(hoursLabel(duration));
  return parts.join(' · ');
}

// The row of quick ranges: now plus an hour, the fixed parts of the day, tomorrow.
function QuickRangeRow({ text, value, logicalToday, estimatedMin, onQuick }) {
  const chosen = chosenQuickRange(value, logicalToday);
  const quickChip = (name, label, change, title) => (
    <button
      type="button"
      className={`qm-tr-chip ${chosen === name ? 'is-chosen' : ''}`}
      title={title}
      onClick={() => onQuick(change())}
    >
      {label}
    </button>
  );
  return (
    <div className="qm-tr-row">
      <span className="qm-tr-label">{text.rangeLabel}</span>
      {quickChip('now', text.now1h, () => quickNowPlusHour(estimatedMin), undefined)}
      {Object.entries(FIXED_RANGES).map(([name, range]) =>
        quickChip(name, text[name], () => quickFixedRange(name, logicalToday), `${range.startTime} - ${range.dueTime}`),
      )}
      {quickChip('tomorrow', text.tomorrow, () => quickTomorrow(value, logicalToday), addDays(logicalToday, 1))}
    </div>
  );
}

// The start and end fields (a date button and a typed time each), the span badge and Clear.
function RangeFields({ text, value, logicalToday, estimatedMin, popover, setPopover, badge, report, onQuick }) {
  const { startDate, startTime, dueDate, dueTime } = value;
  const crossDay = isCrossDayDisplay(value, logicalToday);
  const dayTexts = { today: text.today, tomorrow: text.dayTomorrow, dayAfter: text.dayAfter };
  const dueStandsOut = effectiveDueDate(value, logicalToday) !== effectiveStartDate(value, logicalToday);
  return (
    <div className="qm-tr-row">
      <div className={`qm-tr-box ${popover ? 'is-open' : ''}`}>
        <button
          type="button"
          className="qm-tr-date"
          title={text.pickStartDateTitle}
          aria-haspopup="dialog"
          aria-expanded={popover === 'start-date'}
          onClick={() => setPopover(popover === 'start-date' ? null : 'start-date')}
        >
          <Calendar size={11} />
          <span>{pickerDayLabel(startDate, logicalToday, dayTexts)}</span>
        </button>
        <input
          className="qm-tr-time"
          inputMode="numeric"
          placeholder={text.startPlaceholder}
          aria-label={text.startPlaceholder}
          value={startTime}
          onFocus={() => setPopover('start-time')}
          onClick={() => setPopover('start-time')}
          onChange={(e) => report(typeStartTime(value, e.target.value, logicalToday, estimatedMin))}
        />
        <span className="qm-tr-arrow">→</span>
        {crossDay || !dueTime ? (
          <button
            type="button"
            className={`qm-tr-date ${popover === 'due-date' || dueStandsOut ? 'is-accent' : ''}`}
            title={text.pickEndDateTitle}
            aria-haspopup="dialog"
            aria-expanded={popover === 'due-date'}
            onClick={() => setPopover(popover === 'due-date' ? null : 'due-date')}
          >
            <Calendar size={11} />
            <span>{pickerDayLabel(dueDate || startDate, logicalToday, dayTexts)}</span>
          </button>
        ) : null}
        <input
          className="qm-tr-time"
          inputMode="numeric"
          placeholder={text.endPlaceholder}
          aria-label={text.endPlaceholder}
          value={dueTime}
          onFocus={() => setPopover('due-time')}
          onClick={() => setPopover('due-time')}
          onChange={(e) => report(typeDueTime(value, e.target.value, logicalToday))}
        />
        {!crossDay && dueTime ? (
          <button
            type="button"
            className="qm-tr-chip"
            title={text.crossDayTitle}
            onClick={() => setPopover('due-date')}
          >
            {text.crossDayBtn}
          </button>
        ) : null}
      </div>
      {badge ? (
        <span className="qm-tr-badge" data-range-badge="">
          {badge}
        </span>
      ) : null}
      {startTime || dueTime ? (
        <button type="button" className="qm-tr-clear" title={text.clearTitle} onClick={() => onQuick(clearRange())}>
          <X size={11} />
          <span>{text.clear}</span>
        </button>
      ) : null}
    </div>
  );
}

// The open popover: a start or end date, or a time with its durations. A start time picked moves
// on to the end time.
function RangePopover({ popover, text, value, logicalToday, estimatedMin, duration, locale, setPopover, report }) {
  const { startDate, startTime, dueDate, dueTime } = value;
  const close = () => setPopover(null);
  const effStart = effectiveStartDate(value, logicalToday);
  const effDue = effectiveDueDate(value, logicalToday);
  const pickTime = (field, t) => {
    if (field === 'start') {
      report(pickStartTime(value, t, logicalToday, estimatedMin));
      setPopover('due-time');
    } else {
      report(pickDueTime(value, t, logicalToday));
      close();
    }
  };

  if (popover === 'start-date' || popover === 'due-date') {
    const start = popover === 'start-date';
    // Keyed by the end it picks: each opens on its own month.
    return (
      <DatePopover
        key={popover}
        title={start ? text.startDateHeader : text.endDateHeader}
        value={start ? startDate || logicalToday : dueDate || startDate || logicalToday}
        logicalToday={logicalToday}
        rangeStart={effStart}
        rangeEnd={effDue}
        minDate={start ? undefined : minimumDueDate(value, logicalToday)}
        locale={locale}
        onPick={(d) => {
          report((start ? pickStartDate : pickDueDate)(value, d, logicalToday, estimatedMin));
          close();
        }}
      />
    );
  }
  if (popover !== 'start-time' && popover !== 'due-time') return null;
  const field = popover === 'start-time' ? 'start' : 'due';
  return (
    <TimePopover
      field={field}
      value={field === 'start' ? startTime : dueTime}
      startTime={startTime}
      dueTime={dueTime}
      duration={duration}
      locale={locale}
      onSwitch={(next) => setPopover(`${next}-time`)}
      onPick={(t) => pickTime(field, t)}
      onNow={() => pickTime(field, localTimeText(new Date()))}
      onDuration={(minutes) => {
        report(pickDuration(value, minutes, logicalToday));
        close();
      }}
    />
  );
}

export function TimeRangePicker({
  logicalToday,
  startDate,
  startTime,
  dueDate,
  dueTime,
  estimatedMin = null,
  locale = 'zh-CN',
  compact = false,
  onChangeRange,
}) {
  const text = uiText(locale).timeRange;
  const [popover, setPopover] = useState(null);
  const rootRef = useRef(null);
  useOutsideClose(popover !== null, rootRef, () => setPopover(null));

  const value = { startDate, startTime, dueDate, dueTime };
  const report = (change) => {
    if (change) onChangeRange(change);
  };
  const quick = (change) => {
    setPopover(null);
    report(change);
  };
  const duration = rangeDuration(value, logicalToday);
  const shared = { text, value, logicalToday, estimatedMin };

  return (
    <div ref={rootRef} className={`qm-tr ${compact ? 'is-compact' : ''}`} data-no-drag="true" data-time-range-picker="">
      <QuickRangeRow {...shared} onQuick={quick} />
      <RangeFields
        {...shared}
        popover={popover}
        setPopover={setPopover}
        badge={rangeBadge(text, spanDays(value), duration)}
        report={report}
        onQuick={quick}
      />
      <RangePopover
        {...shared}
        popover={popover}
        duration={duration}
        locale={locale}
        setPopover={setPopover}
        report={report}
      />
    </div>
  );
}

// A single time dropdown with the 48 half-hour slots.
export function TimeSlotPicker({ value, onChange, ariaLabel }) {
  const [open, setOpen] = useState(false);
  const rootRef = useRef(null);
  const listRef = useRef(null);
  useOutsideClose(open, rootRef, () => setOpen(false));
  return (
    <div ref={rootRef} className="qm-tr-slot-picker" data-no-drag="true">
      <button
        type="button"
        className="qm-tr-chip"
        aria-label={ariaLabel}
        aria-haspopup="dialog"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        <Clock size={11} />
        <span>{value || '09:00'}</span>
      </button>
      {open ? (
        <SlotList
          listRef={listRef}
          value={value}
          onPick={(slot) => {
            onChange(slot);
            setOpen(false);
          }}
        />
      ) : null}
    </div>
  );
}
