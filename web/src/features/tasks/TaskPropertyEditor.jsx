// The card's property editor: priority, time range, repeat, reminder time and a step line.
import { Check, Copy, ListPlus, Plus } from 'lucide-react';
import { useImeGuard } from '../../components/useImeGuard.js';
import { uiText } from '../../i18n/uiText.js';
import { RECURRENCE_CYCLE, recurrenceLabel } from '../../lib/dates.js';
import { priorityOptions } from '../../lib/taskRules.js';
import { minutesToHoursText } from '../../lib/timeFormat.js';
import { TimeRangePicker } from '../time-range/TimeRangePicker.jsx';
import { badgeStyleOf } from './priorityStyles.js';
import { RecurrencePanel } from './RecurrencePanel.jsx';

export function TaskPropertyEditor({ task, draft, locale, logicalToday, copied, subtaskDraft, on }) {
  const text = uiText(locale).panel;
  const guard = useImeGuard();
  const set = (patch) => on.onChangeEditDraft((d) => ({ ...d, ...patch }));
  const weekdayBase = draft.startDate || task.scheduledDate || logicalToday;
  const addStep = () => {
    if (!subtaskDraft.trim()) return;
    on.onAddSubtask(task.id);
    if (!on.isSubtasksExpanded) on.onToggleSubtaskDrawer(task.id);
  };
  return (
    <div className="qm-card-editor" data-no-drag="true" data-card-editor="">
      <div className="qm-card-editor-row">
        <span className="qm-card-editor-label">{text.priorityLabel}</span>
        {priorityOptions('code', locale).map((option) => (
          <button
            key={option.value}
            type="button"
            className="qm-priority-button"
            data-priority={option.value}
            style={draft.priority === option.value ? badgeStyleOf(option.value) : undefined}
            onClick={() => set({ priority: option.value })}
          >
            {option.label}
          </button>
        ))}
        <span className="qm-grow" />
        <button type="button" className="qm-chip" title={text.defer1hTitle} onClick={() => on.onDefer1h(task.id)}>
          +1h
        </button>
        <button type="button" className="qm-icon-button" title={text.copyTaskTitle} onClick={() => on.onCopyTask(task)}>
          {copied ? <Check size={12} /> : <Copy size={12} />}
        </button>
      </div>
      <TimeRangePicker
        logicalToday={logicalToday}
        startDate={draft.startDate}
        startTime={draft.startTime}
        dueDate={draft.dueDate}
        dueTime={draft.dueTime}
        estimatedMin={draft.estMin}
        locale={locale}
        compact
        onChangeRange={(change) => {
          const patch = {
            startDate: change.startDate,
            startTime: change.startTime,
            dueDate: change.dueDate,
            dueTime: change.dueTime,
          };
          if (change.estimatedMin != null)
            Object.assign(patch, { estMin: change.estimatedMin, hoursText: minutesToHoursText(change.estimatedMin) });
          set(patch);
        }}
      />
      <div className="qm-card-editor-row">
        <span className="qm-card-editor-label">{text.repeatRow}</span>
        <button
          type="button"
          className={`qm-chip ${draft.recurrence ? '' : 'is-on'}`}
          onClick={() => set({ recurrence: null })}
        >
          {text.noRepeat}
        </button>
        {RECURRENCE_CYCLE.map((r) => (
          <button
            key={r}
            type="button"
            className={`qm-chip ${draft.recurrence === r ? 'is-amber' : ''}`}
            data-recurrence={r}
            onClick={() =>
              set({
                recurrence: r,
                startDate: draft.startDate || task.scheduledDate || logicalToday,
                startTime: draft.startTime || draft.dueTime || '09:30',
              })
            }
          >
            {recurrenceLabel(r, locale)}
          </button>
        ))}
      </div>
      {draft.recurrence ? (
        <RecurrencePanel
          className="qm-card-recurrence"
          rowClassName="qm-card-editor-row"
          recurrence={draft.recurrence}
          weekdayDate={weekdayBase}
          startTime={draft.startTime}
          logicalToday={logicalToday}
          weekdayLabel={text.weekdayRow}
          timeLabel={text.reminderRow}
          weekdayButtons={text.weekdayButtons}
          onPickDate={(date) => set(draft.dueTime ? { startDate: date, dueDate: date } : { startDate: date })}
          onPickTime={(t) => set({ startTime: t, startDate: draft.startDate || task.scheduledDate || logicalToday })}
        />
      ) : null}
      <div className="qm-card-step-line">
        <ListPlus size={12} />
        <input
          value={subtaskDraft}
          placeholder={text.stepPlaceholder}
          aria-label={text.menu.steps}
          onChange={(e) => on.onChangeSubtaskDraft(task.id, e.target.value)}
          onCompositionStart={guard.onCompositionStart}
          onCompositionEnd={guard.onCompositionEnd}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && !guard.isImeEvent(e)) {
              e.preventDefault();
              addStep();
            }
          }}
        />
        {subtaskDraft.trim() ? (
          <button type="button" className="qm-icon-button" onClick={addStep}>
            <Plus size={12} />
          </button>
        ) : null}
      </div>
      <div className="qm-card-editor-row is-footer">
        <button type="button" className="qm-chip" onClick={on.onCancelEdit}>
          {text.cancel}
        </button>
        <button type="button" className="qm-accent-button" data-editor-save="" onClick={() => on.onSaveEdit(task)}>
          {text.save}
        </button>
      </div>
    </div>
  );
}
