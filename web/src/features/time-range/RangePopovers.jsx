// The date and time popovers of the time pickers: a month with its day chips, the start and end
// half-hour slots with durations, and the plain slot list.
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useLayoutEffect, useRef, useState } from 'react';
import { usePopoverFocus } from '../../components/usePopoverFocus.js';
import { uiText } from '../../i18n/uiText.js';
import {
  addDays,
  addMonthsClamped,
  currentHalfHourSlot,
  monthGrid,
  monthTitle,
  weekdayShort,
  yearMonthOf,
} from './localDateTime.js';
import { DURATION_CHIPS, HALF_HOUR_SLOTS } from './rangeRules.js';

// Scrolls the chosen slot (or the current half hour) to the middle of its list at once.
function useCenteredSlot(listRef, value) {
  useLayoutEffect(() => {
    const list = listRef.current;
    const slot = list?.querySelector(`[data-slot="${value || currentHalfHourSlot()}"]`);
    if (list && slot) list.scrollTop = slot.offsetTop - list.clientHeight / 2 + slot.offsetHeight / 2;
  }, [listRef, value]);
}

export function DatePopover({ title, value, logicalToday, rangeStart, rangeEnd, minDate, locale, onPick }) {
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

export function TimePopover({
  field,
  value,
  startTime,
  dueTime,
  duration,
  locale,
  onSwitch,
  onPick,
  onNow,
  onDuration,
}) {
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

// The 48 half-hour slots in three columns, the chosen one in view.
// A list that would run past the bottom of the window, or of the pane that scrolls it, opens
// above its chip when it fits there.
function useOpensUpward(popoverRef) {
  const [upward, setUpward] = useState(false);
  useLayoutEffect(() => {
    const popover = popoverRef.current;
    const chip = popover?.parentElement;
    if (!chip) return;
    const pane = chip.closest('.qm-scroll')?.getBoundingClientRect();
    const top = Math.max(0, pane?.top ?? 0);
    const bottom = Math.min(window.innerHeight, pane?.bottom ?? Infinity);
    const box = popover.getBoundingClientRect();
    const gap = box.top - chip.getBoundingClientRect().bottom;
    if (box.bottom > bottom && chip.getBoundingClientRect().top - gap - box.height >= top) setUpward(true);
  }, [popoverRef]);
  return upward;
}

export function SlotList({ listRef, value, onPick }) {
  const popoverRef = useRef(null);
  const upward = useOpensUpward(popoverRef);
  useCenteredSlot(listRef, value);
  usePopoverFocus(true, listRef, '.is-chosen');
  return (
    <div ref={popoverRef} className={`qm-tr-popover qm-tr-slot-popover${upward ? ' is-upward' : ''}`}>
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
