// The card's drawer: quick actions, notes, the steps (checked, reordered, deleted) and the add-step line.
import { ArrowDown, ArrowUp, Check, GripVertical, Trash2, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { SparkBurst } from '../../components/SparkBurst.jsx';
import { SproutMark } from '../../components/marks.jsx';
import { useImeGuard } from '../../components/useImeGuard.js';
import { uiText } from '../../i18n/uiText.js';
import { NotesLink } from './NotesLink.jsx';
import { movedStepIds, notesLink } from './priorityStyles.js';

const STEP_FOCUS_MS = 60;

function DrawerBar({ task, text, copied, on }) {
  return (
    <div className="qm-card-drawer-bar">
      <button type="button" className="qm-chip" onClick={() => on.onOpenEditor(task)}>
        {text.drawerSchedule}
      </button>
      <button type="button" className="qm-chip" onClick={() => on.onDefer1h(task.id)}>
        +1h
      </button>
      <button type="button" className="qm-chip" onClick={() => on.onMoveTomorrow(task.id)}>
        {text.drawerTomorrow}
      </button>
      <button type="button" className="qm-chip" onClick={() => on.onCopyTask(task)}>
        {copied ? text.copied : text.copy}
      </button>
      <button type="button" className="qm-chip is-rose" onClick={() => on.onSoftDelete(task)}>
        <Trash2 size={11} />
      </button>
    </div>
  );
}

// One step: its box, title and tools; dragged onto another step, it takes that step's place.
// `drag` holds the dragged and hovered step ids the list shares.
function StepRow({ step, index, count, text, canReorder, drag, popStep, washStep, move, onToggle, onDelete }) {
  const { dragged, over, setDragged, setOver } = drag;
  return (
    <div
      className={`qm-card-step ${washStep === step.id ? 'qm-subtask-done-wash' : ''} ${over === step.id ? 'is-over' : ''}`}
      style={dragged === step.id ? { opacity: 0.45 } : undefined}
      data-step={step.id}
      draggable={canReorder}
      onDragStart={(e) => {
        e.stopPropagation();
        setDragged(step.id);
      }}
      onDragOver={(e) => {
        if (!dragged) return;
        e.preventDefault();
        e.stopPropagation();
        if (step.id !== dragged) setOver(step.id);
      }}
      onDrop={(e) => {
        e.preventDefault();
        e.stopPropagation();
        if (dragged && dragged !== step.id) move(dragged, index);
        setDragged(null);
        setOver(null);
      }}
      onDragEnd={() => {
        setDragged(null);
        setOver(null);
      }}
    >
      {canReorder ? <GripVertical size={11} className="qm-card-step-grip" aria-label={text.stepHandle} /> : null}
      <button
        type="button"
        className={`qm-card-step-box ${step.completed ? 'is-done' : ''} ${popStep === step.id ? 'qm-check-pop' : ''}`}
        title={step.completed ? text.stepUndone : text.stepDone}
        data-step-toggle={step.id}
        onClick={onToggle}
      >
        {step.completed ? <Check size={10} /> : null}
        <SparkBurst active={popStep === step.id} />
      </button>
      <span className={`qm-card-step-title qm-selectable ${step.completed ? 'is-done' : ''}`}>{step.title}</span>
      <span className="qm-card-step-tools">
        {canReorder && index > 0 ? (
          <button type="button" className="qm-icon-button" title={text.moveUp} onClick={() => move(step.id, index - 1)}>
            <ArrowUp size={10} />
          </button>
        ) : null}
        {canReorder && index < count - 1 ? (
          <button
            type="button"
            className="qm-icon-button"
            title={text.moveDown}
            onClick={() => move(step.id, index + 1)}
          >
            <ArrowDown size={10} />
          </button>
        ) : null}
        <button type="button" className="qm-icon-button" title={text.deleteSubtaskTitle} onClick={onDelete}>
          <X size={10} />
        </button>
      </span>
    </div>
  );
}

// The add-step line; it takes the focus shortly after `focusLine` asks for it.
function AddStepLine({ task, text, draft, stepCount, on, focusLine, onLineFocused }) {
  const guard = useImeGuard();
  const lineRef = useRef(null);
  useEffect(() => {
    if (!focusLine) return undefined;
    const timer = setTimeout(() => {
      lineRef.current?.focus();
      onLineFocused();
    }, STEP_FOCUS_MS);
    return () => clearTimeout(timer);
  }, [focusLine, onLineFocused]);

  return (
    <div className="qm-card-add-step">
      <input
        ref={lineRef}
        value={draft}
        placeholder={text.addSubtaskPlaceholder}
        aria-label={text.addSubtaskPlaceholder}
        data-subtask-input=""
        onChange={(e) => on.onChangeSubtaskDraft(task.id, e.target.value)}
        onCompositionStart={guard.onCompositionStart}
        onCompositionEnd={guard.onCompositionEnd}
        onKeyDown={(e) => {
          if (guard.isImeEvent(e)) return;
          if (e.key === 'Enter') {
            e.preventDefault();
            on.onAddSubtask(task.id);
          } else if (e.key === 'Escape' && stepCount === 0 && !draft.trim()) {
            on.onToggleSubtaskDrawer(task.id);
          }
        }}
      />
      <button type="button" className="qm-chip" onClick={() => on.onAddSubtask(task.id)}>
        {text.addSubtaskBtn}
      </button>
    </div>
  );
}

export function SubtaskDrawer({
  task,
  locale,
  subtaskDraft,
  copied,
  on,
  focusLine,
  onLineFocused,
  onStepChecked,
  popStep,
  washStep,
  message,
}) {
  const text = uiText(locale).panel;
  const [dragged, setDragged] = useState(null);
  const [over, setOver] = useState(null);
  const steps = task.subtasks ?? [];
  const ids = steps.map((s) => s.id);
  const canReorder = steps.length > 1 && Boolean(on.onReorderSubtasks);
  const link = notesLink(task.notes);

  // Moves the step `id` to position `to`.
  const move = (id, to) => {
    const next = movedStepIds(ids, ids.indexOf(id), to);
    if (next) on.onReorderSubtasks(task.id, next);
  };
  const allDone = steps.length > 0 && steps.every((s) => s.completed) && task.status === 'pending';

  return (
    <div className="qm-card-drawer" data-no-drag="true" data-subtask-drawer="">
      <DrawerBar task={task} text={text} copied={copied} on={on} />
      {task.notes ? (
        <div className="qm-card-drawer-notes">
          {link ? <NotesLink url={link} /> : <span className="qm-selectable">{task.notes}</span>}
        </div>
      ) : null}
      {message ? (
        <div className="qm-card-progress" data-progress-message="">
          <SproutMark size={13} />
          <span>{message}</span>
        </div>
      ) : null}
      <div className="qm-card-steps">
        {steps.map((step, index) => (
          <StepRow
            key={step.id}
            step={step}
            index={index}
            count={steps.length}
            text={text}
            canReorder={canReorder}
            drag={{ dragged, over, setDragged, setOver }}
            popStep={popStep}
            washStep={washStep}
            move={move}
            onToggle={() => {
              if (!step.completed) onStepChecked(step, steps);
              on.onToggleSubtask(step.id);
            }}
            onDelete={() => {
              on.onDeleteSubtask(step.id);
              if (steps.length <= 1) on.onToggleSubtaskDrawer(task.id);
            }}
          />
        ))}
      </div>
      {allDone ? (
        <div className="qm-card-all-done">
          <SproutMark size={14} />
          <span>{text.allStepsDone}</span>
          <button type="button" className="qm-chip is-emerald" onClick={on.onCompleteSequence}>
            {text.completeMain}
          </button>
        </div>
      ) : null}
      <AddStepLine
        task={task}
        text={text}
        draft={subtaskDraft}
        stepCount={steps.length}
        on={on}
        focusLine={focusLine}
        onLineFocused={onLineFocused}
      />
    </div>
  );
}
