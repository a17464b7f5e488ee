// The amber panel under a chosen recurrence: for "weekly" the seven weekdays, then the reminder
// time. A weekday picks its next date on or after the logical date.
import { MONDAY_FIRST_WEEKDAYS, nextWeekdayOnOrAfter, weekdayOfDate } from '../../lib/dates.js';

const REMINDER_TIMES = ['09:00', '14:00', '18:00'];

export function RecurrencePanel({
  className,
  rowClassName,
  recurrence,
  weekdayDate,
  startTime,
  logicalToday,
  weekdayLabel,
  timeLabel,
  weekdayButtons,
  onPickDate,
  onPickTime,
}) {
  return (
    <div className={className}>
      {recurrence === 'weekly' ? (
        <div className={rowClassName}>
          <span className="qm-card-editor-label">{weekdayLabel}</span>
          {MONDAY_FIRST_WEEKDAYS.map((weekday, i) => (
            <button
              key={weekday}
              type="button"
              className={`qm-chip ${weekdayOfDate(weekdayDate) === weekday ? 'is-amber' : ''}`}
              onClick={() => onPickDate(nextWeekdayOnOrAfter(logicalToday, weekday))}
            >
              {weekdayButtons[i]}
            </button>
          ))}
        </div>
      ) : null}
      <div className={rowClassName}>
        <span className="qm-card-editor-label">{timeLabel}</span>
        {REMINDER_TIMES.map((t) => (
          <button
            key={t}
            type="button"
            className={`qm-chip ${startTime === t ? 'is-amber' : ''}`}
            onClick={() => onPickTime(t)}
          >
            {t}
          </button>
        ))}
        <input
          className="qm-time-field"
          type="time"
          aria-label={timeLabel}
          value={startTime}
          onChange={(e) => onPickTime(e.target.value)}
        />
      </div>
    </div>
  );
}
