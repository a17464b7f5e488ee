// The drawers under the pill: focus list, quick switch, subtasks, pick and capture, peek, hint.
import { Check, Pause, Play, SquareArrowOutUpRight, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { FocusStateIcon } from '../../components/FocusStateIcon.jsx';
import { useImeGuard } from '../../components/useImeGuard.js';
import { uiText } from '../../i18n/uiText.js';
import { hasSourceWindow } from '../../lib/taskRules.js';
import { focusStateOf, isRunning, priorityColors } from './capsuleRules.js';

const stop = (fn) => (e) => {
  e.stopPropagation();
  fn();
};

// tasks: the focus slots, one row each.
export function FocusList({
  tasks,
  currentId,
  locale,
  onSelect,
  onToggleFocus,
  onComplete,
  onStopFocus,
  onJumpToSource,
}) {
  const text = uiText(locale).capsule;
  return (
    <div className="qm-capsule-drawer glass-capsule qm-capsule-popover-enter" data-capsule-drawer="focus-list">
      {tasks.map((task) => {
        const running = isRunning(task);
        const isCurrent = task.id === currentId;
        const attention = task.focusState === 'needs_attention';
        return (
          <div
            key={task.id}
            className={`qm-capsule-row${isCurrent ? ' is-current' : ''}${attention ? ' is-attention' : ''}`}
            data-capsule-row={task.id}
          >
            <FocusStateIcon focusState={focusStateOf(task)} running={running} size="sm" />
            <button
              type="button"
              className={`qm-capsule-row-title${isCurrent ? ' is-two-lines' : ''}`}
              onClick={stop(() => onSelect(task))}
            >
              {task.title}
            </button>
            {hasSourceWindow(task) ? (
              <button
                type="button"
                className="qm-capsule-tool"
                title={text.jumpSourceTitle(task.sourceApp)}
                onClick={stop(() => onJumpToSource?.(task.id))}
              >
                <SquareArrowOutUpRight size={12} />
              </button>
            ) : null}
            <button
              type="button"
              className="qm-capsule-tool"
              title={running ? text.pause : text.resume}
              onClick={stop(() => onToggleFocus?.(task.id))}
            >
              {running ? <Pause size={12} /> : <Play size={12} />}
            </button>
            <button
              type="button"
              className="qm-capsule-tool is-emerald"
              title={text.complete}
              data-capsule-row-complete={task.id}
              onClick={stop(() => onComplete(task))}
            >
              <Check size={13} />
            </button>
            <button
              type="button"
              className="qm-capsule-tool"
              title={text.unfocus}
              onClick={stop(() => onStopFocus?.(task.id))}
            >
              <X size={12} />
            </button>
          </div>
        );
      })}
    </div>
  );
}

export function QuickSwitch({
  current,
  candidates,
  locale,
  onToggleSubtask,
  onPick,
  onManageSteps,
  onClose,
  onExpand,
}) {
  const t = uiText(locale).capsule;
  const subtasks = current.subtasks ?? [];
  const done = subtasks.filter((s) => s.completed).length;
  return (
    <div className="qm-capsule-drawer glass-capsule qm-capsule-popover-enter" data-capsule-drawer="quick-switch">
      {subtasks.length > 0 ? (
        <div className="qm-capsule-steps">
          <div className="qm-capsule-drawer-head">
            <span>{t.stepsHeader(done, subtasks.length)}</span>
            <button type="button" className="qm-capsule-link" onClick={stop(onManageSteps)}>
              {t.manageSteps}
            </button>
          </div>
          {subtasks.slice(0, 3).map((s) => (
            <label key={s.id} className={`qm-capsule-step${s.completed ? ' is-done' : ''}`}>
              <input type="checkbox" checked={s.completed} onChange={() => onToggleSubtask?.(s.id)} />
              <span>{s.title}</span>
            </label>
          ))}
        </div>
      ) : null}
      <div className="qm-capsule-drawer-head">
        <span>{t.quickSwitchHeader}</span>
        <button type="button" className="qm-capsule-tool" title={t.close} onClick={stop(onClose)}>
          <X size={12} />
        </button>
      </div>
      {candidates.length === 0 ? <div className="qm-capsule-empty">{t.noOtherTasks}</div> : null}
      {candidates.map((task) => {
        const dot = task.isFocused
          ? 'var(--qm-accent)'
          : task.priority === 'P0'
            ? 'var(--qm-rose)'
            : 'var(--qm-text-3)';
        return (
          <div key={task.id} className="qm-capsule-row" data-capsule-candidate={task.id}>
            <span className="qm-capsule-dot" style={{ background: dot }} />
            <span className="qm-capsule-row-title">{task.title}</span>
            <button type="button" className="qm-capsule-pill-button is-plain" onClick={stop(() => onPick(task))}>
              {task.isFocused ? t.switchAction : t.startAction}
            </button>
          </div>
        );
      })}
      <button type="button" className="qm-capsule-link is-block" onClick={stop(onExpand)}>
        {t.openPanel}
      </button>
    </div>
  );
}

// draft: the add line's text; onAdd resolves true once the step is added.
export function SubtasksPopover({
  task,
  locale,
  closing,
  draft,
  onDraftChange,
  onAdd,
  onToggleSubtask,
  onClose,
  onFinishTask,
}) {
  const text = uiText(locale).capsule;
  const subtasks = task.subtasks ?? [];
  const done = subtasks.filter((s) => s.completed).length;
  const [popped, setPopped] = useState(null);
  const list = useRef(null);
  const field = useRef(null);
  const guard = useImeGuard();
  const all = subtasks.length > 0 && done === subtasks.length;

  const toggle = (s) => {
    if (!s.completed) {
      setPopped(s.id);
      setTimeout(() => setPopped(null), 360);
    }
    onToggleSubtask?.(s.id);
  };
  const submit = async () => {
    if (!(await onAdd())) return;
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        list.current?.scrollTo?.({ top: list.current.scrollHeight, behavior: 'smooth' });
        field.current?.focus();
      }),
    );
  };
  return (
    <div
      className={`qm-capsule-drawer glass-capsule ${closing ? 'qm-capsule-popover-exit' : 'qm-capsule-popover-enter'}`}
      data-capsule-drawer="subtasks"
      onClick={(e) => e.stopPropagation()}
    >
      <div className="qm-capsule-drawer-head">
        <span>{text.subtaskProgressTitle(done, subtasks.length)}</span>
        <button
          type="button"
          className="qm-capsule-tool"
          title={text.collapseSubtasksTitle}
          onClick={stop(() => onClose(true))}
        >
          <X size={12} />
        </button>
      </div>
      <div className="qm-capsule-subtask-list qm-scroll" ref={list}>
        {subtasks.length === 0 ? <div className="qm-capsule-empty">{text.noSubtasksHint}</div> : null}
        {subtasks.map((s) => (
          <label key={s.id} className={`qm-capsule-step${s.completed ? ' is-done' : ''}`} data-capsule-subtask={s.id}>
            <input
              type="checkbox"
              className={popped === s.id ? 'qm-check-pop' : ''}
              checked={s.completed}
              onChange={() => toggle(s)}
            />
            <span>{s.title}</span>
          </label>
        ))}
      </div>
      <input
        ref={field}
        className="qm-capsule-input"
        value={draft}
        placeholder={text.addSubtaskPlaceholder}
        aria-label={text.addSubtaskPlaceholder}
        onChange={(e) => onDraftChange(e.target.value)}
        onCompositionStart={guard.onCompositionStart}
        onCompositionEnd={guard.onCompositionEnd}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && !guard.isImeEvent(e)) submit();
        }}
      />
      {all ? (
        <div className="qm-capsule-all-done">
          <span>{text.allSubtasksDone}</span>
          <button type="button" className="qm-capsule-pill-button is-emerald" onClick={stop(onFinishTask)}>
            {text.completeMainTask}
          </button>
        </div>
      ) : null}
    </div>
  );
}

// tasks: today's pending tasks in order; the first five are offered.
export function PickDrawer({ tasks, locale, onStart, onClose, onNewTask, onExpand }) {
  const t = uiText(locale).capsule;
  return (
    <div className="qm-capsule-drawer glass-capsule qm-capsule-popover-enter" data-capsule-drawer="pick">
      <div className="qm-capsule-drawer-head">
        <span>{t.pickHeader}</span>
        <button type="button" className="qm-capsule-tool" title={t.close} onClick={stop(onClose)}>
          <X size={12} />
        </button>
      </div>
      {tasks.slice(0, 5).map((task) => (
        <div key={task.id} className="qm-capsule-row" data-capsule-pick={task.id}>
          <span className="qm-capsule-dot" style={{ background: priorityColors(task.priority).color }} />
          <span className="qm-capsule-row-title">{task.title}</span>
          <button type="button" className="qm-capsule-pill-button is-accent" onClick={stop(() => onStart(task))}>
            {t.start}
          </button>
        </div>
      ))}
      <div className="qm-capsule-drawer-foot">
        <button type="button" className="qm-capsule-link" onClick={stop(onNewTask)}>
          {t.newTaskButton}
        </button>
        <button type="button" className="qm-capsule-link" onClick={stop(onExpand)}>
          {t.panelButton}
        </button>
      </div>
    </div>
  );
}

// onComposingChange: the window losing focus keeps the drawer while an input method composes.
export function CaptureDrawer({ locale, text, onTextChange, submitting, onSubmit, onClose, onComposingChange }) {
  const t = uiText(locale).capsule;
  const box = useRef(null);
  const field = useRef(null);
  const guard = useImeGuard();
  useEffect(() => {
    const id = setTimeout(() => field.current?.focus(), 40);
    const onDown = (e) => {
      if (box.current && !box.current.contains(e.target) && !guard.isImeEvent(e)) onClose();
    };
    document.addEventListener('mousedown', onDown);
    return () => {
      clearTimeout(id);
      document.removeEventListener('mousedown', onDown);
    };
  }, [onClose, guard]);
  const blank = !text.trim();
  return (
    <div ref={box} className="qm-capsule-drawer glass-capsule qm-capsule-popover-enter" data-capsule-drawer="capture">
      <div className="qm-capsule-drawer-head">
        <span>{t.captureHeader}</span>
        <button type="button" className="qm-capsule-tool" title={t.close} onClick={stop(onClose)}>
          <X size={12} />
        </button>
      </div>
      <div className="qm-capsule-capture">
        <input
          ref={field}
          className="qm-capsule-input"
          value={text}
          placeholder={t.capturePlaceholder}
          aria-label={t.capturePlaceholder}
          data-capsule-capture-input=""
          onChange={(e) => onTextChange(e.target.value)}
          onCompositionStart={(e) => {
            onComposingChange(true);
            guard.onCompositionStart(e);
          }}
          onCompositionEnd={(e) => {
            onComposingChange(false);
            guard.onCompositionEnd(e);
          }}
          onKeyDown={(e) => {
            if (guard.isImeEvent(e)) return;
            if (e.key === 'Enter') onSubmit();
            else if (e.key === 'Escape') onClose();
          }}
        />
        <button
          type="button"
          className="qm-capsule-pill-button is-accent"
          disabled={blank || submitting}
          onClick={stop(onSubmit)}
        >
          {t.go}
        </button>
      </div>
    </div>
  );
}

export function PeekBubble({ text, locale }) {
  const t = uiText(locale).capsule;
  return (
    <div className="qm-capsule-peek glass-capsule" data-capsule-peek="">
      <span className="qm-capsule-peek-chip">{t.peekChip}</span>
      <span className="qm-capsule-peek-text">{text}</span>
      <span className="qm-capsule-peek-bar qm-peek-countdown-55" />
    </div>
  );
}

export function FirstHint({ locale, onDismiss }) {
  const t = uiText(locale).capsule;
  return (
    <div className="qm-capsule-hint glass-capsule" data-capsule-hint="">
      <span>{t.hint}</span>
      <button
        type="button"
        className="qm-capsule-tool"
        aria-label={t.dismissHint}
        title={t.dismissHint}
        onClick={stop(onDismiss)}
      >
        <X size={11} />
      </button>
    </div>
  );
}

export function CapsuleError({ message }) {
  return (
    <div className="qm-capsule-error glass-capsule qm-spring-enter" role="alert" data-capsule-error="">
      {message}
    </div>
  );
}
