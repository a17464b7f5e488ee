// The task card's pieces: the complete circle, the title with its rename field, the meta line,
// the notes, the hover bar and the context menu.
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
import { useEffect, useRef, useState } from 'react';
import { SparkBurst } from '../../components/SparkBurst.jsx';
import { useImeGuard } from '../../components/useImeGuard.js';
import { usePopoverFocus } from '../../components/usePopoverFocus.js';
import { useTimers } from '../../components/useTimers.js';
import { recurrenceLabelWithWeekday } from '../../lib/dates.js';
import { NotesLink } from './NotesLink.jsx';
import { badgeStyleOf, stepProgressKey } from './priorityStyles.js';

const COLLAPSE_AT_MS = 220;
const COMPLETE_AT_MS = 380;
const BLOOM_MS = 650;
const POP_MS = 360;
const WASH_MS = 720;
const MESSAGE_MS = 2_400;
const RING = 50.265;
const MENU_ITEMS = ['focus', 'steps', 'rename', 'tomorrow', 'copy', 'delete'];

// The completion sequence (flash, then the fold, then the call) and the marks of a checked step.
export function useCardMarks(task, text, onToggleComplete) {
  const timers = useTimers();
  const [completing, setCompleting] = useState(false);
  const [collapsing, setCollapsing] = useState(false);
  const [blooming, setBlooming] = useState(false);
  const [popStep, setPopStep] = useState(null);
  const [washStep, setWashStep] = useState(null);
  const [message, setMessage] = useState(null);
  return {
    completing,
    collapsing,
    blooming,
    popStep,
    washStep,
    message,
    runCompletion: () => {
      if (completing) return;
      setCompleting(true);
      timers.set('collapse', () => setCollapsing(true), COLLAPSE_AT_MS);
      timers.set('complete', () => onToggleComplete(task), COMPLETE_AT_MS);
    },
    // A newer step restarts each mark's time.
    onStepChecked: (step, all) => {
      const n = all.filter((s) => s.completed).length + 1;
      setMessage(text.progress[stepProgressKey(n, all.length)]);
      timers.set('message', () => setMessage(null), MESSAGE_MS);
      setPopStep(step.id);
      timers.set('pop', () => setPopStep(null), POP_MS);
      setWashStep(step.id);
      timers.set('wash', () => setWashStep(null), WASH_MS);
      setBlooming(true);
      timers.set('bloom', () => setBlooming(false), BLOOM_MS);
    },
  };
}

// The context menu closes on any click in the window and on Escape.
export function useCardMenu() {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (!open) return undefined;
    const close = () => setOpen(false);
    const onKey = (e) => e.key === 'Escape' && close();
    const timer = setTimeout(() => window.addEventListener('click', close), 0);
    window.addEventListener('keydown', onKey);
    return () => {
      clearTimeout(timer);
      window.removeEventListener('click', close);
      window.removeEventListener('keydown', onKey);
    };
  }, [open]);
  return { open, toggle: () => setOpen((o) => !o), close: () => setOpen(false) };
}

// Inline rename: a blank or unchanged title sends nothing; while not renaming the text follows the task.
export function useRename(task, onRenameTitle) {
  const [renaming, setRenaming] = useState(false);
  const [text, setText] = useState(task.title);
  useEffect(() => {
    if (!renaming) setText(task.title);
  }, [task.title, renaming]);
  return {
    renaming,
    text,
    setText,
    start: () => {
      setText(task.title);
      setRenaming(true);
    },
    commit: () => {
      setRenaming(false);
      const next = text.trim();
      if (next && next !== task.title) onRenameTitle(task.id, next);
      else setText(task.title);
    },
    cancel: () => {
      setText(task.title);
      setRenaming(false);
    },
  };
}

function CompleteCircle({ text, taskId, progress, completing, onComplete }) {
  return (
    <button
      type="button"
      className="qm-card-circle"
      title={text.completeTaskTitle}
      data-complete={taskId}
      onClick={onComplete}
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
  );
}

// Opened from the menu, it takes the focus with its text selected on the next frame.
function RenameField({ label, rename }) {
  const ref = useRef(null);
  const guard = useImeGuard();
  useEffect(() => {
    const frame = requestAnimationFrame(() => {
      ref.current?.focus();
      ref.current?.select();
    });
    return () => cancelAnimationFrame(frame);
  }, []);
  return (
    <input
      ref={ref}
      className="qm-card-rename"
      aria-label={label}
      value={rename.text}
      data-no-drag="true"
      onChange={(e) => rename.setText(e.target.value)}
      onCompositionStart={guard.onCompositionStart}
      onCompositionEnd={guard.onCompositionEnd}
      onBlur={rename.commit}
      onKeyDown={(e) => {
        if (guard.isImeEvent(e)) return;
        if (e.key === 'Enter') rename.commit();
        if (e.key === 'Escape') rename.cancel();
      }}
    />
  );
}

function CardTitle({ task, text, rename, drawerOpen, onToggleDrawer }) {
  if (rename.renaming) return <RenameField label={text.menu.rename} rename={rename} />;
  return (
    <button
      type="button"
      className={`qm-card-title ${drawerOpen ? 'is-open' : ''}`}
      title={`${task.title}\n${text.titleHint}`}
      onClick={(e) => {
        e.stopPropagation();
        onToggleDrawer();
      }}
    >
      {task.title}
    </button>
  );
}

// The first row: grip, complete circle, title, priority and AI badges, queue and focus buttons.
export function CardRow({
  task,
  text,
  manual,
  progress,
  completing,
  rename,
  drawerOpen,
  aiBadge,
  onComplete,
  onToggleDrawer,
  onAddToFocusQueue,
  onToggleFocus,
}) {
  return (
    <div className="qm-card-row">
      {manual ? <GripVertical size={12} className="qm-card-grip" data-card-grip="" /> : null}
      <CompleteCircle
        text={text}
        taskId={task.id}
        progress={progress}
        completing={completing}
        onComplete={onComplete}
      />
      <CardTitle task={task} text={text} rename={rename} drawerOpen={drawerOpen} onToggleDrawer={onToggleDrawer} />
      <span className="qm-priority-badge" style={badgeStyleOf(task.priority)}>
        {task.priority}
      </span>
      {aiBadge ? (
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
        onClick={onAddToFocusQueue}
      >
        <ArrowUpToLine size={13} />
      </button>
      <button
        type="button"
        className="qm-card-focus"
        title={text.startFocusTitle}
        data-focus={task.id}
        onClick={onToggleFocus}
      >
        <Play size={13} />
      </button>
    </div>
  );
}

// Start, due, repeat and the step counter; every chip but the counter opens the editor.
export function CardMeta({ task, text, locale, startLabel, dueLabel, overdue, onOpenEditor, onToggleDrawer }) {
  const steps = task.subtasks ?? [];
  if (!startLabel && !dueLabel && !task.recurrence && !steps.length) return null;
  const done = steps.filter((s) => s.completed).length;
  return (
    <div className="qm-card-meta">
      {startLabel ? (
        <button type="button" className="qm-meta-chip" title={text.editStartTitle} onClick={onOpenEditor}>
          {text.startPrefix}
          {startLabel}
        </button>
      ) : null}
      {dueLabel ? (
        <button
          type="button"
          className={`qm-meta-chip ${overdue ? 'is-rose' : ''}`}
          title={text.editDueTitle}
          onClick={onOpenEditor}
        >
          {text.duePrefix}
          {dueLabel}
          {overdue ? text.overdueSuffix : ''}
        </button>
      ) : null}
      {task.recurrence ? (
        <button type="button" className="qm-meta-chip is-amber" title={text.recurrenceTitle} onClick={onOpenEditor}>
          <Repeat size={10} />
          {recurrenceLabelWithWeekday(task.recurrence, task.scheduledDate, locale)}
        </button>
      ) : null}
      {steps.length ? (
        <button
          type="button"
          className="qm-meta-chip is-accent"
          title={text.subtaskCounterTitle}
          onClick={onToggleDrawer}
        >
          {done}/{steps.length}
        </button>
      ) : null}
    </div>
  );
}

export function CardNotes({ task, link }) {
  if (!task.notes) return null;
  return (
    <div className="qm-card-notes">
      <Paperclip size={10} />
      {link ? (
        <NotesLink url={link} />
      ) : (
        <span className={`qm-selectable ${task.sourceApp === 'onboarding' ? '' : 'qm-two-lines'}`}>{task.notes}</span>
      )}
    </div>
  );
}

export function HoverBar({ taskId, text, editing, onMoveTomorrow, onOpenEditor, onDelete }) {
  return (
    <div className="qm-card-hover-bar" data-no-drag="true">
      <button type="button" className="qm-icon-button" title={text.moveTomorrowTitle} onClick={onMoveTomorrow}>
        <CalendarArrowUp size={12} />
      </button>
      <button
        type="button"
        className={`qm-icon-button ${editing ? 'is-accent' : ''}`}
        title={text.editPropsTitle}
        data-edit={taskId}
        onClick={onOpenEditor}
      >
        <SlidersHorizontal size={12} />
      </button>
      <button
        type="button"
        className="qm-icon-button"
        title={text.deleteTaskTitle}
        data-delete={taskId}
        onClick={onDelete}
      >
        <Trash2 size={12} />
      </button>
    </div>
  );
}

// Shown while open; it takes the keyboard focus and gives it back when it closes.
export function CardMenu({ text, onClose, onChoose }) {
  const ref = useRef(null);
  usePopoverFocus(true, ref);
  return (
    <div ref={ref} className="qm-card-menu" data-no-drag="true" role="menu">
      {MENU_ITEMS.map((item) => (
        <button
          key={item}
          type="button"
          role="menuitem"
          onClick={(e) => {
            e.stopPropagation();
            onClose();
            onChoose(item);
          }}
        >
          {text.menu[item]}
        </button>
      ))}
    </div>
  );
}
