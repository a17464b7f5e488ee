// The folding sections under the today list: upcoming seven days, completed today, recently deleted.
import { ChevronDown, Repeat } from 'lucide-react';
import { recurrenceLabelWithWeekday } from '../../lib/dates.js';
import { clockTimeOf } from '../../lib/timeFormat.js';
import { badgeStyleOf } from '../../features/tasks/priorityStyles.js';
import { minutesLeft } from '../../features/recently-deleted/recentDeleted.js';

function Section({ heading, open, onToggle, children, name }) {
  return (
    <section className="qm-section" data-section={name}>
      <button type="button" className="qm-section-head" onClick={onToggle}>
        <ChevronDown size={11} style={{ transform: open ? 'none' : 'rotate(-90deg)' }} />
        {heading}
      </button>
      {open ? <div className="qm-section-body">{children}</div> : null}
    </section>
  );
}

function UpcomingRow({ task, text, onComplete, onMoveToday }) {
  const clock = clockTimeOf(task.startAt) ?? clockTimeOf(task.dueAt);
  return (
    <div className="qm-row" data-upcoming={task.id}>
      <button type="button" className="qm-row-circle" title={text.completeTitle} onClick={() => onComplete(task)} />
      {task.priority === 'P0' || task.priority === 'P1' ? (
        <span className="qm-priority-badge" style={badgeStyleOf(task.priority)}>
          {task.priority}
        </span>
      ) : null}
      <span className="qm-grow qm-ellipsis">{task.title}</span>
      {clock ? <span className="qm-mono qm-muted">{clock}</span> : null}
      {task.recurrence ? <Repeat size={10} className="qm-amber" /> : null}
      <button type="button" className="qm-chip" onClick={() => onMoveToday(task)}>
        {text.moveToday}
      </button>
    </div>
  );
}

export function UpcomingSection({ groups, text, locale, open, onToggle, onComplete, onMoveToday }) {
  if (groups.length === 0) return null;
  const count = groups.reduce((n, g) => n + g.real.length + g.projected.length, 0);
  return (
    <Section name="upcoming" heading={text.upcomingHeading(count)} open={open} onToggle={onToggle}>
      {groups.map((group) => (
        <div key={group.date} className="qm-upcoming-day">
          <div className="qm-muted">{group.label}</div>
          {group.real.map((task) => (
            <UpcomingRow key={task.id} task={task} text={text} onComplete={onComplete} onMoveToday={onMoveToday} />
          ))}
          {group.projected.map((task) => (
            <div key={`projected-${task.id}`} className="qm-row is-projected">
              <Repeat size={10} className="qm-amber" />
              <span className="qm-grow qm-ellipsis">{task.title}</span>
              <span className="qm-muted">
                {recurrenceLabelWithWeekday(task.recurrence, task.scheduledDate, locale)}
              </span>
            </div>
          ))}
        </div>
      ))}
    </Section>
  );
}

export function CompletedSection({ completed, text, open, onToggle, onRestore }) {
  if (completed.length === 0) return null;
  return (
    <Section name="completed" heading={text.completedHeading(completed.length)} open={open} onToggle={onToggle}>
      {completed.map((task) => (
        <div key={task.id} className="qm-row is-done" data-completed={task.id}>
          <span className="qm-grow qm-ellipsis">{task.title}</span>
          <button type="button" className="qm-chip" title={text.restorePendingTitle} onClick={() => onRestore(task)}>
            {text.restore}
          </button>
        </div>
      ))}
    </Section>
  );
}

export function DeletedSection({ entries, text, open, onToggle, onRestore }) {
  if (entries.length === 0) return null;
  return (
    <Section name="deleted" heading={text.deletedHeading(entries.length)} open={open} onToggle={onToggle}>
      {entries.map((entry) => (
        <div key={entry.id} className="qm-row" data-deleted={entry.id}>
          <span className="qm-grow qm-ellipsis">{entry.title}</span>
          <span className="qm-mono qm-muted">{text.minutesLeft(minutesLeft(entry))}</span>
          <button type="button" className="qm-chip" onClick={() => onRestore(entry)}>
            {text.undoDelete}
          </button>
        </div>
      ))}
    </Section>
  );
}
