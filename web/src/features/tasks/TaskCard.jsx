// One pending, unfocused task of the today tab, worked on in place.
import {
  ArrowUpToLine,
  CalendarArrowUp,
  Check,
  GripVertical,
  Paperclip,
  Play,
  Repeat,
  SlidersHorizontal,
  Sparkles,
  Trash2,
} from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { SparkBurst } from '../../components/SparkBurst.jsx';
import { useImeGuard } from '../../components/useImeGuard.js';
import { usePopoverFocus } from '../../components/usePopoverFocus.js';
import { useTimers } from '../../components/useTimers.js';
import { uiText } from '../../i18n/uiText.js';
import { recurrenceLabelWithWeekday } from '../../lib/dates.js';
import { isOverdue } from '../../lib/ordering.js';
import { timeWithDateLabel } from '../../lib/timeFormat.js';
import { NotesLink } from './NotesLink.jsx';
import { PRIORITY_STRIPE_COLORS, badgeStyleOf, notesLink, stepProgressKey } from './priorityStyles.js';
import { SubtaskDrawer } from './SubtaskDrawer.jsx';
import { TaskPropertyEditor } from './TaskPropertyEditor.jsx';
import './tasks.css';

const COLLAPSE_AT_MS = 220;
const COMPLETE_AT_MS = 380;
const BLOOM_MS = 650;
const POP_MS = 360;
const WASH_MS = 720;
const MESSAGE_MS = 2_400;
const RING = 50.265;
const MENU_ITEMS = ['focus', 'steps', 'rename', 'tomorrow', 'copy', 'delete'];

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
  const timers = useTimers();
  const [completing, setCompleting] = useState(false);
  const [collapsing, setCollapsing] = useState(false);
  const [blooming, setBlooming] = useState(false);
  const [popStep, setPopStep] = useState(null);
  const [washStep, setWashStep] = useState(null);
  const [message, setMessage] = useState(null);
  const [menuOpen, setMenuOpen] = useState(false);
  const menuRef = useRef(null);
  usePopoverFocus(menuOpen, menuRef);
  const [focusLine, setFocusLine] = useState(false);
  const [renaming, setRenaming] = useState(false);
  const [renameText, setRenameText] = useState(task.title);
  const renameRef = useRef(null);
  const renameGuard = useImeGuard();
  const manual = sortMode === 'manual';
  const lineFocused = useCallback(() => setFocusLine(false), []);

  useEffect(() => {
    if (!renaming) setRenameText(task.title);
  }, [task.title, renaming]);

  useEffect(() => {
    if (!menuOpen) return undefined;
    const close = () => setMenuOpen(false);
    const onKey = (e) => e.key === 'Escape' && close();
    const timer = setTimeout(() => window.addEventListener('click', close), 0);
    window.addEventListener('keydown', onKey);
    return () => {
      clearTimeout(timer);
      window.removeEventListener('click', close);
      window.removeEventListener('keydown', onKey);
    };
  }, [menuOpen]);

  const steps = task.subtasks ?? [];
  const done = steps.filter((s) => s.completed).length;
  const progress = steps.length ? done / steps.length : 0;
  const overdue = isOverdue(task, props.now ?? new Date());
  const startLabel = timeWithDateLabel(task.startAt, logicalToday);
  const dueLabel = timeWithDateLabel(task.dueAt, logicalToday);
  const link = notesLink(task.notes);
  const showAiBadge = aiHighlighted || (task.sourceApp && task.sourceApp !== 'onboarding');

  const runCompletion = () => {
    if (completing) return;
    setCompleting(true);
    timers.set('collapse', () => setCollapsing(true), COLLAPSE_AT_MS);
    timers.set('complete', () => props.onToggleComplete(task), COMPLETE_AT_MS);
  };

  const onStepChecked = (step, all) => {
    const n = all.filter((s) => s.completed).length + 1;
    // A newer step restarts each mark's time.
    setMessage(text.progress[stepProgressKey(n, all.length)]);
    timers.set('message', () => setMessage(null), MESSAGE_MS);
    setPopStep(step.id);
    timers.set('pop', () => setPopStep(null), POP_MS);
    setWashStep(step.id);
    timers.set('wash', () => setWashStep(null), WASH_MS);
    setBlooming(true);
    timers.set('bloom', () => setBlooming(false), BLOOM_MS);
  };

  const startRename = () => {
    setRenameText(task.title);
    setRenaming(true);
    requestAnimationFrame(() => {
      renameRef.current?.focus();
      renameRef.current?.select();
    });
  };
  const commitRename = () => {
    setRenaming(false);
    const next = renameText.trim();
    if (next && next !== task.title) props.onRenameTitle(task.id, next);
    else setRenameText(task.title);
  };

  const breakIntoSteps = () => {
    if (isSubtasksExpanded) {
      setFocusLine(false);
      requestAnimationFrame(() =>
        document.querySelector(`#task-card-${CSS.escape(task.id)} [data-subtask-input]`)?.focus(),
      );
    } else {
      setFocusLine(true);
      props.onToggleSubtaskDrawer(task.id);
    }
  };

  const runMenuItem = (item) => {
    if (item === 'focus') props.onToggleFocus(task.id);
    else if (item === 'steps') breakIntoSteps();
    else if (item === 'rename') startRename();
    else if (item === 'tomorrow') props.onMoveTomorrow(task.id);
    else if (item === 'copy') props.onCopyTask(task);
    else if (item === 'delete') props.onSoftDelete(task);
  };

  const classes = ['qm-card'];
  if (overdue) classes.push('is-overdue');
  if (completing) classes.push('is-completing');
  if (collapsing) classes.push('is-collapsing');
  if (blooming) classes.push('qm-card-bloom');
  if (aiHighlighted || landingHighlighted) classes.push('qm-ai-ripple');

  // The fold animates the wrapper's grid rows; a max-height from none cannot animate.
  return (
    <div className="qm-card-collapse-wrap qm-card-fold" data-collapsing={collapsing ? 'true' : 'false'}>
      <div
        id={`task-card-${task.id}`}
        className={classes.join(' ')}
        data-task-card={task.id}
        draggable={manual}
        onDragStart={manual ? () => props.onDragStart(task.id) : undefined}
        onDragOver={manual ? (e) => e.preventDefault() : undefined}
        onDrop={
          manual
            ? (e) => {
                e.preventDefault();
                props.onDrop(task.id);
              }
            : undefined
        }
        onDoubleClick={(e) => {
          if (e.target instanceof Element && e.target.closest('button, input, textarea')) return;
          props.onOpenEditor(task);
        }}
        onContextMenu={(e) => {
          e.preventDefault();
          setMenuOpen((open) => !open);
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
        <div className="qm-card-row">
          {manual ? <GripVertical size={12} className="qm-card-grip" data-card-grip="" /> : null}
          <button
            type="button"
            className="qm-card-circle"
            title={text.completeTaskTitle}
            data-complete={task.id}
            onClick={runCompletion}
          >
            <svg width="20" height="20" viewBox="0 0 20 20" aria-hidden="true">
              <circle
                cx="10"
                cy="10"
                r="8"
                fill={completing ? 'var(--qm-emerald-soft)' : 'none'}
                stroke="var(--qm-border-strong)"
                strokeWidth="1.5"
              />
              {progress > 0 || completing ? (
                <circle
                  cx="10"
                  cy="10"
                  r="8"
                  fill="none"
                  stroke={completing ? 'var(--qm-emerald)' : 'var(--qm-accent)'}
                  strokeWidth="1.8"
                  strokeDasharray={RING}
                  strokeDashoffset={completing ? 0 : RING * (1 - progress)}
                  transform="rotate(-90 10 10)"
                />
              ) : null}
            </svg>
            <Check size={11} className="qm-card-circle-check" />
            <SparkBurst active={completing} />
          </button>
          {renaming ? (
            <input
              ref={renameRef}
              className="qm-card-rename"
              aria-label={text.menu.rename}
              value={renameText}
              data-no-drag="true"
              onChange={(e) => setRenameText(e.target.value)}
              onCompositionStart={renameGuard.onCompositionStart}
              onCompositionEnd={renameGuard.onCompositionEnd}
              onBlur={commitRename}
              onKeyDown={(e) => {
                if (renameGuard.isImeEvent(e)) return;
                if (e.key === 'Enter') commitRename();
                if (e.key === 'Escape') {
                  setRenameText(task.title);
                  setRenaming(false);
                }
              }}
            />
          ) : (
            <button
              type="button"
              className={`qm-card-title ${isSubtasksExpanded ? 'is-open' : ''}`}
              title={`${task.title}\n${text.titleHint}`}
              onClick={(e) => {
                e.stopPropagation();
                props.onToggleSubtaskDrawer(task.id);
              }}
            >
              {task.title}
            </button>
          )}
          <span className="qm-priority-badge" style={badgeStyleOf(task.priority)}>
            {task.priority}
          </span>
          {showAiBadge ? (
            <span className="qm-ai-badge" title={task.sourceApp ? text.aiSynced(task.sourceApp) : text.aiRecent}>
              <Sparkles size={10} />
              AI
            </span>
          ) : null}
          <span className="qm-grow" />
          <button
            type="button"
            className="qm-card-queue"
            title={text.addToFocus}
            data-add-to-focus={task.id}
            onClick={() => props.onAddToFocusQueue(task.id)}
          >
            <ArrowUpToLine size={13} />
          </button>
          <button
            type="button"
            className="qm-card-focus"
            title={text.startFocusTitle}
            data-focus={task.id}
            onClick={() => props.onToggleFocus(task.id)}
          >
            <Play size={13} />
          </button>
        </div>
        {startLabel || dueLabel || task.recurrence || steps.length ? (
          <div className="qm-card-meta">
            {startLabel ? (
              <button
                type="button"
                className="qm-meta-chip"
                title={text.editStartTitle}
                onClick={() => props.onOpenEditor(task)}
              >
                {text.startPrefix}
                {startLabel}
              </button>
            ) : null}
            {dueLabel ? (
              <button
                type="button"
                className={`qm-meta-chip ${overdue ? 'is-rose' : ''}`}
                title={text.editDueTitle}
                onClick={() => props.onOpenEditor(task)}
              >
                {text.duePrefix}
                {dueLabel}
                {overdue ? text.overdueSuffix : ''}
              </button>
            ) : null}
            {task.recurrence ? (
              <button
                type="button"
                className="qm-meta-chip is-amber"
                title={text.recurrenceTitle}
                onClick={() => props.onOpenEditor(task)}
              >
                <Repeat size={10} />
                {recurrenceLabelWithWeekday(task.recurrence, task.scheduledDate, locale)}
              </button>
            ) : null}
            {steps.length ? (
              <button
                type="button"
                className="qm-meta-chip is-accent"
                title={text.subtaskCounterTitle}
                onClick={() => props.onToggleSubtaskDrawer(task.id)}
              >
                {done}/{steps.length}
              </button>
            ) : null}
          </div>
        ) : null}
        {task.notes ? (
          <div className="qm-card-notes">
            <Paperclip size={10} />
            {link ? (
              <NotesLink url={link} />
            ) : (
              <span className={`qm-selectable ${task.sourceApp === 'onboarding' ? '' : 'qm-two-lines'}`}>
                {task.notes}
              </span>
            )}
          </div>
        ) : null}
        <div className="qm-card-hover-bar" data-no-drag="true">
          <button
            type="button"
            className="qm-icon-button"
            title={text.moveTomorrowTitle}
            onClick={() => props.onMoveTomorrow(task.id)}
          >
            <CalendarArrowUp size={12} />
          </button>
          <button
            type="button"
            className={`qm-icon-button ${isEditing ? 'is-accent' : ''}`}
            title={text.editPropsTitle}
            data-edit={task.id}
            onClick={() => props.onOpenEditor(task)}
          >
            <SlidersHorizontal size={12} />
          </button>
          <button
            type="button"
            className="qm-icon-button"
            title={text.deleteTaskTitle}
            data-delete={task.id}
            onClick={() => props.onSoftDelete(task)}
          >
            <Trash2 size={12} />
          </button>
        </div>
        {menuOpen ? (
          <div ref={menuRef} className="qm-card-menu" data-no-drag="true" role="menu">
            {MENU_ITEMS.map((item) => (
              <button
                key={item}
                type="button"
                role="menuitem"
                onClick={(e) => {
                  e.stopPropagation();
                  setMenuOpen(false);
                  runMenuItem(item);
                }}
              >
                {text.menu[item]}
              </button>
            ))}
          </div>
        ) : null}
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
            on={{ ...props, onCompleteSequence: runCompletion }}
            focusLine={focusLine}
            onLineFocused={lineFocused}
            onStepChecked={onStepChecked}
            popStep={popStep}
            washStep={washStep}
            message={message}
          />
        ) : null}
      </div>
    </div>
  );
}
