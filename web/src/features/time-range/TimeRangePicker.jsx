// Start-and-end editor: quick ranges, typed or picked dates and times, cross-day ends.
import { Calendar, ChevronLeft, ChevronRight, Clock, X } from 'lucide-react';
import { useLayoutEffect, useRef, useState } from 'react';
import { useOutsideClose } from '../../components/useOutsideClose.js';
import { usePopoverFocus } from '../../components/usePopoverFocus.js';
import { uiText } from '../../i18n/uiText.js';
import { hoursLabel } from '../../lib/timeFormat.js';
import {
  addDays,
  addMonthsClamped,
  currentHalfHourSlot,
  localTimeText,
  monthGrid,
  monthTitle,
  pickerDayLabel,
  weekdayShort,
  yearMonthOf,
} from './localDateTime.js';
import {
  DURATION_CHIPS,
  FIXED_RANGES,
  HALF_HOUR_SLOTS,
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
import './timeRange.css';

// Scrolls the chosen slot (or the current half hour) to the middle of its list at once.
function useCenteredSlot(listRef, value) {
  useLayoutEffect(() => {
    const list = listRef.current;
    const slot = list?.querySelector(`[data-slot="${value || currentHalfHourSlot()}"]`);
    if (list && slot) list.scrollTop = slot.offsetTop - list.clientHeight / 2 + slot.offsetHeight / 2;
  }, [listRef, value]);
}

function DatePopover({ title, value, logicalToday, rangeStart, rangeEnd, minDate, locale, onPick }) {
  const text = uiText(locale).timeRange;
  const ref = useRef(null);
  usePopoverFocus(true, ref);
  const [shown, setShown] = useState(() => yearMonthOf(value || logicalToday));
  const step = (n) => {
    const d = new Date(shown.year, shown.month - 1 + n, 1);
    setShown({ year: d.getFullYear(), month: d.getMonth() + 1 });
  };
  const chips = [
    [text.chipToday, logicalToday],
    [text.chipTomorrow, addDays(logicalToday, 1)],
    [text.chipDayAfter, addDays(logicalToday, 2)],
    [text.chipWeek, addDays(logicalToday, 7)],
    [text.chipMonth, addMonthsClamped(logicalToday, 1)],
  ];
  return (
    <div ref={ref} className="qm-tr-popover qm-tr-date-popover" data-no-drag="true" data-popover="date">
      <div className="qm-tr-popover-head">
        {title} · {value || logicalToday} {weekdayShort(value || logicalToday, locale)}
      </div>
      <div className="qm-tr-chip-row">
        {chips.map(([label, date]) => (
          <button
            key={label}
            type="button"
            className="qm-tr-chip"
            disabled={Boolean(minDate && date < minDate)}
            onClick={() => onPick(date)}
          >
            {label}
          </button>
        ))}
      </div>
      <div className="qm-tr-month-nav">
        <button type="button" className="qm-icon-button" title={text.prevMonth} onClick={() => step(-1)}>
          <ChevronLeft size={12} />
        </button>
        <span>{monthTitle(shown.year, shown.month, locale)}</span>
        <button type="button" className="qm-icon-button" title={text.nextMonth} onClick={() => step(1)}>
          <ChevronRight size={12} />
        </button>
      </div>
      <div className="qm-tr-grid">
        {text.weekHeads.map((head, i) => (
          <span key={`${head}${i}`} className="qm-tr-week-head">
            {head}
          </span>
        ))}
        {monthGrid(shown.year, shown.month).map((cell) => {
          const classes = ['qm-tr-day'];
          if (cell.dateStr === value) classes.push('is-chosen');
          else if (
            rangeStart &&
            rangeEnd &&
            rangeStart !== rangeEnd &&
            (cell.dateStr === rangeStart || cell.dateStr === rangeEnd)
          )
            classes.push('is-end');
          else if (rangeStart && rangeEnd && cell.dateStr > rangeStart && cell.dateStr < rangeEnd)
            classes.push('is-between');
          if (!cell.inCurrentMonth) classes.push('is-other');
          if (cell.dateStr === logicalToday) classes.push('is-today');
          const disabled = Boolean(minDate && cell.dateStr < minDate);
          return (
            <button
              key={cell.dateStr}
              type="button"
              title={cell.dateStr}
              className={classes.join(' ')}
              disabled={disabled}
              onClick={() => onPick(cell.dateStr)}
            >
              {cell.day}
            </button>
          );
        })}
      </div>
    </div>
  );
}

function TimePopover({ field, value, startTime, dueTime, duration, locale, onSwitch, onPick, onNow, onDuration }) {
  const text = uiText(locale).timeRange;
  const listRef = useRef(null);
  useCenteredSlot(listRef, value);
  const current = currentHalfHourSlot();
  return (
    <div className="qm-tr-popover qm-tr-time-popover" data-no-drag="true" data-popover={`${field}-time`}>
      <div className="qm-tr-chip-row">
        <button
          type="button"
          className={`qm-tr-chip ${field === 'start' ? 'is-chosen' : ''}`}
          onClick={() => onSwitch('start')}
        >
          {text.start} {startTime || '--:--'}
        </button>
        <button
          type="button"
          className={`qm-tr-chip ${field === 'due' ? 'is-chosen' : ''}`}
          onClick={() => onSwitch('due')}
        >
          {text.end} {dueTime || '--:--'}
        </button>
        <button type="button" className="qm-tr-chip" onClick={onNow}>
          {text.nowBtn}
        </button>
      </div>
      {field === 'due' ? (
        <div className="qm-tr-chip-row">
          {DURATION_CHIPS.map((chip) => (
            <button
              key={chip.label}
              type="button"
              className={`qm-tr-chip ${duration === chip.minutes ? 'is-chosen' : ''}`}
              onClick={() => onDuration(chip.minutes)}
            >
              {chip.label}
            </button>
          ))}
        </div>
      ) : null}
      <div className="qm-tr-slots" ref={listRef}>
        {HALF_HOUR_SLOTS.map((slot) => (
          <button
            key={slot}
            type="button"
            data-slot={slot}
            className={`qm-tr-slot ${slot === value ? 'is-chosen' : ''} ${!value && slot === current ? 'is-current' : ''}`}
            onClick={() => onPick(slot)}
          >
            {slot}
          </button>
        ))}
      </div>
    </div>
  );
}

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

function SlotList({ listRef, value, onPick }) {
  useCenteredSlot(listRef, value);
  usePopoverFocus(true, listRef, '.is-chosen');
  return (
    <div className="qm-tr-popover qm-tr-slot-popover">
      <div className="qm-tr-slots is-three" ref={listRef}>
        {HALF_HOUR_SLOTS.map((slot) => (
          <button
            key={slot}
            type="button"
            data-slot={slot}
            className={`qm-tr-slot ${slot === value ? 'is-chosen' : ''}`}
            onClick={() => onPick(slot)}
          >
            {slot}
          </button>
        ))}
      </div>
    </div>
  );
}
