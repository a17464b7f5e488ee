// One task of the selected day, and one projected occurrence of a recurring task.
import { Check, Play, Repeat } from 'lucide-react';
import { FocusStateIcon } from '../../components/FocusStateIcon.jsx';
import { recurrenceLabelWithWeekday } from '../../lib/dates.js';
import { isRunningTask } from '../../lib/focusTime.js';
import { formatFocusMinutes } from '../../lib/timeFormat.js';

function RecurrenceChip({ task, locale }) {
  return (
    <span className="qm-cal-chip is-amber">
      <Repeat size={9} />
      {recurrenceLabelWithWeekday(task.recurrence, task.scheduledDate, locale)}
    </span>
  );
}

function FocusButton({ task, text, onToggleFocus }) {
  const running = isRunningTask(task);
  return (
    <button
      type="button"
      className={`qm-cal-focus${task.isFocused ? ' is-focused' : ''}`}
      title={running ? text.pauseFocus : text.startFocus}
      aria-label={running ? text.pauseFocus : text.startFocus}
      onClick={() => onToggleFocus(task.id)}
    >
      {task.isFocused ? (
        <FocusStateIcon focusState={task.focusState} running={running} size="sm" />
      ) : (
        <Play size={11} />
      )}
    </button>
  );
}

// `unfinishedList` adds the chip that tells an abandoned task from one left open.
export function CalendarTaskRow({ task, text, locale, unfinishedList, onToggleComplete, onRestore, onToggleFocus }) {
  const abandoned = task.status === 'abandoned';
  const completed = task.status === 'completed';
  return (
    <div className={`qm-cal-row${completed || abandoned ? ' is-closed' : ''}`} data-cal-task={task.id}>
      {abandoned ? (
        <span className="qm-cal-check is-abandoned" title={text.abandoned}>
          ×
        </span>
      ) : (
        <button
          type="button"
          className={`qm-cal-check${completed ? ' is-done' : ''}`}
          title={text.toggleComplete}
          aria-label={text.toggleComplete}
          onClick={() => onToggleComplete(task)}
        >
          {completed ? <Check size={10} strokeWidth={3} /> : null}
        </button>
      )}
      <span className="qm-cal-title" title={task.title}>
        {task.title}
      </span>
      {unfinishedList ? (
        <span className={`qm-cal-chip ${abandoned ? 'is-faint' : 'is-rose'}`}>
          {abandoned ? text.abandoned : text.unfinishedChip}
        </span>
      ) : null}
      {task.recurrence ? <RecurrenceChip task={task} locale={locale} /> : null}
      {task.actualSec > 0 ? <span className="qm-cal-duration">{formatFocusMinutes(task.actualSec)}</span> : null}
      {completed || abandoned ? (
        <button type="button" className="qm-cal-restore" title={text.restoreTitle} onClick={() => onRestore(task)}>
          {text.restore}
        </button>
      ) : (
        <FocusButton task={task} text={text} onToggleFocus={onToggleFocus} />
      )}
    </div>
  );
}

export function ProjectedRow({ task, text, locale }) {
  return (
    <div className="qm-cal-row is-projected" title={text.projectedTitle} data-cal-projected={task.id}>
      <span className="qm-cal-check is-projected">
        <Repeat size={9} />
      </span>
      <span className="qm-cal-title">{task.title}</span>
      <RecurrenceChip task={task} locale={locale} />
    </div>
  );
}
