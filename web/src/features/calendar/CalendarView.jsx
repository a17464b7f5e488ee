// The calendar tab: a Monday-first month grid with dots, quick add for the selected day and that
// day's lists.
import { ChevronLeft, ChevronRight, Plus } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useImeGuard } from '../../components/useImeGuard.js';
import { PROGRESSIVE_STEP, useProgressiveCount } from '../../components/useProgressiveCount.js';
import { uiText } from '../../i18n/uiText.js';
import { CalendarTaskRow, ProjectedRow } from './CalendarTaskRow.jsx';
import {
  buildDayIndex,
  dayEntry,
  dayMarks,
  isPastDate,
  monthCells,
  monthDates,
  monthOfDate,
  projectionsFor,
  shiftMonth,
  unfinishedTasks,
} from './calendarRules.js';
import './calendar.css';

const DOTS = [
  ['start', 'is-accent'],
  ['due', 'is-rose'],
  ['done', 'is-emerald'],
  ['recurring', 'is-amber'],
  ['faint', 'is-faint'],
];

function MonthHeader({ text, month, showToday, onToday, onShift }) {
  return (
    <div className="qm-cal-head">
      <span className="qm-cal-month" data-cal-month="">
        {text.monthTitle(month.year, month.month)}
      </span>
      <span className="qm-grow" />
      {showToday ? (
        <button type="button" className="qm-cal-today" onClick={onToday}>
          {text.today}
        </button>
      ) : null}
      <button type="button" className="qm-cal-nav" aria-label={text.previousMonth} onClick={() => onShift(-1)}>
        <ChevronLeft size={13} />
      </button>
      <button type="button" className="qm-cal-nav" aria-label={text.nextMonth} onClick={() => onShift(1)}>
        <ChevronRight size={13} />
      </button>
    </div>
  );
}

function MonthGrid({ text, month, index, projections, selected, logicalToday, onSelect }) {
  const { leading, days } = monthCells(month);
  return (
    <div className="qm-cal-grid" role="grid">
      {text.weekdays.map((name, i) => (
        <span key={i} className="qm-cal-weekday">
          {name}
        </span>
      ))}
      {Array.from({ length: leading }, (_, i) => (
        <span key={`blank-${i}`} className="qm-cal-blank" data-cal-blank="" />
      ))}
      {days.map(({ day, date }) => {
        const marks = dayMarks(dayEntry(index, date), projections.get(date));
        const state = date === selected ? ' is-selected' : date === logicalToday ? ' is-today' : '';
        return (
          <button
            key={date}
            type="button"
            className={`qm-cal-day${state}`}
            data-cal-day={date}
            onClick={() => onSelect(date)}
          >
            <span>{day}</span>
            <span className="qm-cal-dots">
              {DOTS.filter(([mark]) => marks[mark]).map(([mark, tone]) => (
                <span key={mark} className={`qm-cal-dot ${tone}`} data-dot={mark} />
              ))}
            </span>
          </button>
        );
      })}
    </div>
  );
}

function Legend({ text, selected }) {
  return (
    <div className="qm-cal-legend">
      {[
        [text.legendStart, 'is-accent'],
        [text.legendDue, 'is-rose'],
        [text.legendDone, 'is-emerald'],
        [text.legendRecurring, 'is-amber'],
      ].map(([label, tone]) => (
        <span key={label} className="qm-cal-legend-item">
          <span className={`qm-cal-dot ${tone}`} />
          {label}
        </span>
      ))}
      <span className="qm-grow" />
      <span className="qm-cal-selected-date">{selected}</span>
    </div>
  );
}

function QuickAdd({ text, date, onAdd }) {
  const [value, setValue] = useState('');
  const [kind, setKind] = useState('start');
  const ime = useImeGuard();
  const title = value.trim();
  const placeholder = text.addPlaceholder(date.slice(5));
  const submit = async () => {
    if (!title) return;
    const result = await onAdd(date, title, kind);
    // A failed add keeps what was typed.
    if (result?.ok !== false) setValue('');
  };
  return (
    <div className="qm-cal-add">
      <button
        type="button"
        className={`qm-cal-kind ${kind === 'start' ? 'is-accent' : 'is-rose'}`}
        title={text.kindTitle}
        data-cal-kind={kind}
        onClick={() => setKind(kind === 'start' ? 'due' : 'start')}
      >
        {kind === 'start' ? text.kindStart : text.kindDue}
      </button>
      <input
        className="qm-cal-input"
        value={value}
        placeholder={placeholder}
        aria-label={placeholder}
        onChange={(e) => setValue(e.target.value)}
        onCompositionStart={ime.onCompositionStart}
        onCompositionEnd={ime.onCompositionEnd}
        onKeyDown={(e) => {
          if (e.key !== 'Enter' || ime.isImeEvent(e)) return;
          e.preventDefault();
          submit();
        }}
      />
      <button type="button" className="qm-cal-plus" aria-label={placeholder} disabled={!title} onClick={submit}>
        <Plus size={13} />
      </button>
    </div>
  );
}

// The calendar scrolls as a whole, not each list.
const scrollingAncestor = (end) => end.closest('.qm-scroll');

// A day of thousands of tasks draws them as the Today list does: a screenful, then more as the
// list's end nears the view.
function DayList({ heading, tone, tasks, renderRow, empty, name }) {
  const [shown, endRef] = useProgressiveCount(tasks.length, PROGRESSIVE_STEP, scrollingAncestor);
  return (
    <section className="qm-cal-list" data-cal-list={name}>
      <div className="qm-cal-list-head">
        <span className={`qm-cal-dot ${tone}`} />
        {heading}
        <span className="qm-cal-count">{tasks.length}</span>
      </div>
      {tasks.length === 0 && empty ? <div className="qm-cal-empty">{empty}</div> : tasks.slice(0, shown).map(renderRow)}
      {shown < tasks.length ? <div ref={endRef} className="qm-list-end" data-list-end="" /> : null}
    </section>
  );
}

function SelectedDay({ text, locale, date, logicalToday, entry, projected, actions }) {
  const row = (task, unfinishedList = false) => (
    <CalendarTaskRow
      key={task.id}
      task={task}
      text={text}
      locale={locale}
      unfinishedList={unfinishedList}
      {...actions}
    />
  );
  if (isPastDate(date, logicalToday)) {
    return (
      <>
        <DayList
          name="completed"
          heading={text.completed}
          tone="is-emerald"
          tasks={entry.completed}
          renderRow={(t) => row(t)}
          empty={text.noCompleted}
        />
        <DayList
          name="unfinished"
          heading={text.unfinished}
          tone="is-rose"
          tasks={unfinishedTasks(entry)}
          renderRow={(t) => row(t, true)}
          empty={text.noUnfinished}
        />
      </>
    );
  }
  return (
    <>
      <DayList
        name="start"
        heading={text.plannedStart}
        tone="is-accent"
        tasks={entry.start}
        renderRow={(t) => row(t)}
        empty={text.noPlanned}
      />
      {projected.length > 0 ? (
        <DayList
          name="projected"
          heading={text.recurringPreview}
          tone="is-amber"
          tasks={projected}
          renderRow={(t) => <ProjectedRow key={t.id} task={t} text={text} locale={locale} />}
        />
      ) : null}
      <DayList
        name="due"
        heading={text.dueOnDay}
        tone="is-rose"
        tasks={entry.due}
        renderRow={(t) => row(t)}
        empty={text.noDue}
      />
      {entry.completed.length > 0 ? (
        <DayList
          name="completed"
          heading={text.completed}
          tone="is-emerald"
          tasks={entry.completed}
          renderRow={(t) => row(t)}
        />
      ) : null}
    </>
  );
}

export default function CalendarView({
  tasks,
  logicalToday,
  locale,
  onToggleComplete,
  onRestoreTask,
  onToggleFocus,
  onQuickAddForDate,
}) {
  const text = uiText(locale).calendar;
  const [month, setMonth] = useState(() => monthOfDate(logicalToday));
  const [selected, setSelected] = useState(logicalToday);
  const index = useMemo(() => buildDayIndex(tasks), [tasks]);
  const projections = useMemo(() => projectionsFor(tasks, [...monthDates(month), selected]), [tasks, month, selected]);
  const todayMonth = monthOfDate(logicalToday);
  const showToday = selected !== logicalToday || month.year !== todayMonth.year || month.month !== todayMonth.month;
  const actions = {
    onToggleComplete,
    onToggleFocus,
    // The completion toggle reopens a completed task; an abandoned one needs the explicit reset.
    onRestore: (task) => (task.status === 'abandoned' ? onRestoreTask(task) : onToggleComplete(task)),
  };

  return (
    <div className="qm-cal qm-scroll" data-calendar-view="">
      <div className="qm-cal-card">
        <MonthHeader
          text={text}
          month={month}
          showToday={showToday}
          onToday={() => {
            setMonth(todayMonth);
            setSelected(logicalToday);
          }}
          onShift={(delta) => setMonth((m) => shiftMonth(m, delta))}
        />
        <MonthGrid
          text={text}
          month={month}
          index={index}
          projections={projections}
          selected={selected}
          logicalToday={logicalToday}
          onSelect={setSelected}
        />
        <Legend text={text} selected={selected} />
      </div>
      <QuickAdd text={text} date={selected} onAdd={onQuickAddForDate} />
      <SelectedDay
        key={selected}
        text={text}
        locale={locale}
        date={selected}
        logicalToday={logicalToday}
        entry={dayEntry(index, selected)}
        projected={projections.get(selected) ?? []}
        actions={actions}
      />
    </div>
  );
}
