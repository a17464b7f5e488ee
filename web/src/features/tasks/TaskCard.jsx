// One pending, unfocused task of the today tab, worked on in place.
import { useCallback, useState } from 'react';
import { uiText } from '../../i18n/uiText.js';
import { isOverdue } from '../../lib/ordering.js';
import { timeWithDateLabel } from '../../lib/timeFormat.js';
import { PRIORITY_STRIPE_COLORS, notesLink } from './priorityStyles.js';
import { SubtaskDrawer } from './SubtaskDrawer.jsx';
import {
  CardMenu,
  CardMeta,
  CardNotes,
  CardRow,
  HoverBar,
  useCardMarks,
  useCardMenu,
  useRename,
} from './TaskCardParts.jsx';
import { TaskPropertyEditor } from './TaskPropertyEditor.jsx';
import './tasks.css';

// Cards are dragged and take drops only in manual order.
function dragProps(id, onDragStart, onDrop) {
  return {
    draggable: true,
    onDragStart: () => onDragStart(id),
    onDragOver: (e) => e.preventDefault(),
    onDrop: (e) => {
      e.preventDefault();
      onDrop(id);
    },
  };
}

export function TaskCard(props) {
  const {
    task,
    locale,
    logicalToday,
    sortMode,
    isEditing,
    editDraft,
    isSubtasksExpanded,
    subtaskDraft,
    copied,
    aiHighlighted = false,
    landingHighlighted = false,
  } = props;
  const text = uiText(locale).panel;
  const marks = useCardMarks(task, text, props.onToggleComplete);
  const { completing, collapsing } = marks;
  const menu = useCardMenu();
  const rename = useRename(task, props.onRenameTitle);
  const [focusLine, setFocusLine] = useState(false);
  const manual = sortMode === 'manual';
  const lineFocused = useCallback(() => setFocusLine(false), []);

  const steps = task.subtasks ?? [];
  const progress = steps.length ? steps.filter((s) => s.completed).length / steps.length : 0;
  const overdue = isOverdue(task, props.now ?? new Date());
  const openEditor = () => props.onOpenEditor(task);
  const toggleDrawer = () => props.onToggleSubtaskDrawer(task.id);

  const breakIntoSteps = () => {
    if (isSubtasksExpanded) {
      setFocusLine(false);
      requestAnimationFrame(() =>
        document.querySelector(`#task-card-${CSS.escape(task.id)} [data-subtask-input]`)?.focus(),
      );
    } else {
      setFocusLine(true);
      toggleDrawer();
    }
  };

  const runMenuItem = (item) => {
    if (item === 'focus') props.onToggleFocus(task.id);
    else if (item === 'steps') breakIntoSteps();
    else if (item === 'rename') rename.start();
    else if (item === 'tomorrow') props.onMoveTomorrow(task.id);
    else if (item === 'copy') props.onCopyTask(task);
    else if (item === 'delete') props.onSoftDelete(task);
  };

  const classes = ['qm-card'];
  if (overdue) classes.push('is-overdue');
  if (completing) classes.push('is-completing');
  if (collapsing) classes.push('is-collapsing');
  if (marks.blooming) classes.push('qm-card-bloom');
  if (aiHighlighted || landingHighlighted) classes.push('qm-ai-ripple');

  // The fold animates the wrapper's grid rows; a max-height from none cannot animate.
  return (
    <div className="qm-card-collapse-wrap qm-card-fold" data-collapsing={collapsing ? 'true' : 'false'}>
      <div
        id={`task-card-${task.id}`}
        className={classes.join(' ')}
        data-task-card={task.id}
        {...(manual ? dragProps(task.id, props.onDragStart, props.onDrop) : { draggable: false })}
        onDoubleClick={(e) => {
          if (e.target instanceof Element && e.target.closest('button, input, textarea')) return;
          openEditor();
        }}
        onContextMenu={(e) => {
          e.preventDefault();
          menu.toggle();
        }}
      >
        <span
          className="qm-card-stripe"
          style={{ background: PRIORITY_STRIPE_COLORS[task.priority] ?? PRIORITY_STRIPE_COLORS.P2 }}
        />
        {progress > 0 && progress < 1 ? (
          <span
            className={`qm-card-progress-fill ${isSubtasksExpanded ? 'is-line' : ''}`}
            style={{ width: `${Math.round(progress * 100)}%` }}
          />
        ) : null}
        <CardRow
          task={task}
          text={text}
          manual={manual}
          progress={progress}
          completing={completing}
          rename={rename}
          drawerOpen={isSubtasksExpanded}
          aiBadge={aiHighlighted || (task.sourceApp && task.sourceApp !== 'onboarding')}
          onComplete={marks.runCompletion}
          onToggleDrawer={toggleDrawer}
          onAddToFocusQueue={() => props.onAddToFocusQueue(task.id)}
          onToggleFocus={() => props.onToggleFocus(task.id)}
        />
        <CardMeta
          task={task}
          text={text}
          locale={locale}
          startLabel={timeWithDateLabel(task.startAt, logicalToday)}
          dueLabel={timeWithDateLabel(task.dueAt, logicalToday)}
          overdue={overdue}
          onOpenEditor={openEditor}
          onToggleDrawer={toggleDrawer}
        />
        <CardNotes task={task} link={notesLink(task.notes)} />
        <HoverBar
          taskId={task.id}
          text={text}
          editing={isEditing}
          onMoveTomorrow={() => props.onMoveTomorrow(task.id)}
          onOpenEditor={openEditor}
          onDelete={() => props.onSoftDelete(task)}
        />
        {menu.open ? <CardMenu text={text} onClose={menu.close} onChoose={runMenuItem} /> : null}
        {isEditing ? (
          <TaskPropertyEditor
            task={task}
            draft={editDraft}
            locale={locale}
            logicalToday={logicalToday}
            copied={copied}
            subtaskDraft={subtaskDraft}
            on={{ ...props, isSubtasksExpanded }}
          />
        ) : null}
        {isSubtasksExpanded ? (
          <SubtaskDrawer
            task={task}
            locale={locale}
            subtaskDraft={subtaskDraft}
            copied={copied}
            on={{ ...props, onCompleteSequence: marks.runCompletion }}
            focusLine={focusLine}
            onLineFocused={lineFocused}
            onStepChecked={marks.onStepChecked}
            popStep={marks.popStep}
            washStep={marks.washStep}
            message={marks.message}
          />
        ) : null}
      </div>
    </div>
  );
}
