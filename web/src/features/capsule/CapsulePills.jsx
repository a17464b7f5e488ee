// The faces of the capsule window: edge handle, alert pills, celebration, idle and focused pills.
import { Coffee, Play, Plus, SquareArrowOutUpRight, TriangleAlert, Undo2 } from 'lucide-react';
import { useEffect, useState } from 'react';
import { FocusStateIcon } from '../../components/FocusStateIcon.jsx';
import { SparkBurst } from '../../components/SparkBurst.jsx';
import { SproutMark } from '../../components/marks.jsx';
import { uiText } from '../../i18n/uiText.js';
import { taskFocusedSeconds } from '../../lib/focusTime.js';
import { hasSourceWindow } from '../../lib/taskRules.js';
import { CompanionPet } from '../pet/CompanionPet.jsx';
import { StillPet } from '../pet/StillPet.jsx';
import { defaultPetMood } from '../pet/petRules.js';
import { accentOf, focusStateOf, isRunning, isUrgent, priorityColors } from './capsuleRules.js';
import { dragWindowNow } from './usePillGestures.js';

const HANDLE_MARK = { right: '‹', left: '›', none: '›', top: '' };

// tasks: the focus slots, one bar each (three at most).
export function EdgeHandle({ dockEdge, tasks, aiPulse, locale, now, onRestore }) {
  const text = uiText(locale).capsule;
  const edge = dockEdge === 'right' || dockEdge === 'top' ? dockEdge : 'left';
  const bars = tasks.slice(0, 3);
  return (
    <button
      type="button"
      className={`qm-edge-handle qm-edge-handle-in${aiPulse ? ' qm-capsule-ai-pulse' : ''}`}
      data-dock-edge={edge}
      data-capsule-handle=""
      title={text.hoverToExpandTitle}
      aria-label={text.hoverToExpandTitle}
      onClick={onRestore}
    >
      <span className="qm-edge-bars">
        {bars.length === 0 ? (
          <span className="qm-edge-bar qm-edge-glow" style={{ background: 'var(--qm-text-3)' }} />
        ) : null}
        {bars.map((t) => (
          <span key={t.id} className="qm-edge-bar qm-edge-glow" style={{ background: accentOf(t, now).color }} />
        ))}
      </span>
      {edge !== 'top' ? <span className="qm-edge-arrow">{HANDLE_MARK[dockEdge] ?? '›'}</span> : null}
    </button>
  );
}

function PillButton({ children, onClick, title, tone = 'plain', data }) {
  return (
    <button
      type="button"
      className={`qm-capsule-pill-button is-${tone}`}
      title={title}
      onClick={(e) => {
        e.stopPropagation();
        onClick?.();
      }}
      {...data}
    >
      {children}
    </button>
  );
}

export function TaskAlertPill({ alert, locale, onFocusAlertTask, onDeferAlertTask, onDismiss }) {
  const t = uiText(locale).capsule;
  return (
    <div
      className="qm-capsule-pill qm-capsule-alert glass-capsule"
      style={{ height: 38 }}
      title={`${alert.subtitle} · ${alert.title}`}
      data-capsule-alert="task"
      onMouseDown={dragWindowNow}
    >
      <TriangleAlert size={14} className="qm-alert-icon" />
      <span className="qm-capsule-title">{alert.title}</span>
      {alert.taskId ? (
        <>
          <PillButton tone="rose" onClick={() => onFocusAlertTask?.(alert.taskId)}>
            {t.focusTask}
          </PillButton>
          <PillButton title={t.defer1hTitle} onClick={() => onDeferAlertTask?.(alert.taskId)}>
            +1h
          </PillButton>
        </>
      ) : null}
      <PillButton onClick={onDismiss}>{t.gotIt}</PillButton>
    </div>
  );
}

// pet: {show, variant}, the companion in place of the cup.
export function ReminderPill({ reminder, locale, pet, onDismiss, onSnooze }) {
  const text = uiText(locale).capsule;
  return (
    <div
      className="qm-capsule-pill qm-capsule-reminder glass-capsule"
      style={{ height: 36 }}
      data-capsule-alert="periodic"
      onMouseDown={dragWindowNow}
    >
      {pet.show ? (
        <StillPet variant={pet.variant} mood="reminder" size={20} />
      ) : (
        <Coffee size={14} data-capsule-coffee="" />
      )}
      <span className="qm-capsule-title">{reminder.title}</span>
      <PillButton onClick={onDismiss}>{text.gotIt}</PillButton>
      <PillButton title={text.snooze10mTitle} onClick={onSnooze}>
        +10m
      </PillButton>
    </div>
  );
}

// onUndo: null when the completion cannot be undone from here.
export function CelebrationPill({ celebration, locale, height, onUndo }) {
  const t = uiText(locale).capsule;
  return (
    <div
      className="qm-capsule-pill qm-capsule-celebration qm-celebrate-pill glass-capsule"
      style={{ height }}
      data-capsule-celebration={celebration.id}
    >
      <span className="qm-capsule-sprout">
        <SproutMark size={18} />
        <SparkBurst active />
      </span>
      <span className="qm-capsule-plus-one">+1</span>
      <span className="qm-capsule-title">{celebration.title}</span>
      {onUndo ? (
        <PillButton title={t.undoTitle} onClick={onUndo} data={{ 'data-capsule-undo': '' }}>
          <Undo2 size={13} />
        </PillButton>
      ) : null}
      <span className="qm-capsule-celebration-rail" />
    </div>
  );
}

export function TaskProgressRail({ task, urgent, accent = 'var(--qm-accent)', suppressShimmer, now }) {
  const [, tick] = useState(0);
  const subtasks = task.subtasks ?? [];
  const timed = subtasks.length === 0 && task.estimatedMin > 0 && isRunning(task);
  useEffect(() => {
    if (!timed) return undefined;
    const id = setInterval(() => tick((n) => n + 1), 60_000);
    return () => clearInterval(id);
  }, [timed]);
  let progress = null;
  if (subtasks.length > 0) progress = subtasks.filter((s) => s.completed).length / subtasks.length;
  else if (task.estimatedMin > 0)
    progress = Math.min(1, taskFocusedSeconds(task, now ?? new Date()) / (task.estimatedMin * 60));
  const fill = urgent ? 'var(--qm-rose)' : accent;
  return (
    <span className="qm-capsule-rail" data-capsule-rail="">
      {progress !== null ? (
        <span className="qm-capsule-rail-fill" style={{ width: `${progress * 100}%`, background: fill }} />
      ) : isRunning(task) && !suppressShimmer ? (
        <span className="qm-capsule-rail-shimmer qm-ambient-shimmer" style={{ '--qm-shimmer-color': fill }} />
      ) : null}
    </span>
  );
}

export function AiSquadBadge({ summary, compact, locale }) {
  const t = uiText(locale).capsule;
  const waiting = summary.pendingApprovals > 0;
  const p = summary.primary;
  return (
    <span
      className={`qm-capsule-ai-badge${waiting ? ' is-amber' : ''}`}
      title={p ? `${p.repo} · ${p.stage}` : ''}
      data-capsule-ai-badge=""
    >
      {waiting ? t.aiWaiting(summary.pendingApprovals) : `${summary.activeCount} AI`}
      {!waiting && !compact
        ? summary.dots.map((color, i) => (
            <span key={`${color}-${i}`} className="qm-capsule-ai-dot" style={{ background: color }} />
          ))
        : null}
    </span>
  );
}

// titleClicks: the delayed single click and the double click; pillDrag: the window drag handlers.
export function IdlePill({
  locale,
  height,
  nextTask,
  allDone,
  completedCount,
  pet,
  petMood,
  onToggleDrawer,
  onStart,
  titleClicks,
  pillDrag,
}) {
  const t = uiText(locale).capsule;
  const colors = nextTask ? priorityColors(nextTask.priority) : null;
  let style = {};
  if (colors)
    style = { borderColor: colors.border, backgroundImage: `linear-gradient(90deg, ${colors.soft}, transparent 56%)` };
  else if (allDone)
    style = {
      borderColor: 'var(--qm-emerald-border)',
      backgroundImage: 'linear-gradient(90deg, var(--qm-emerald-soft), transparent 62%)',
    };
  const textAction = nextTask ? () => onToggleDrawer('pick') : () => onToggleDrawer('capture');
  return (
    <div
      className="qm-capsule-pill glass-capsule"
      style={{ height, ...style }}
      data-capsule-idle={nextTask ? 'next' : allDone ? 'done' : 'empty'}
      {...pillDrag}
    >
      {nextTask ? (
        pet.show ? (
          <CompanionPet variant={pet.variant} mood={petMood} locale={locale} size={20} />
        ) : (
          <span className="qm-idle-dot qm-idle-breathe" style={{ background: colors.color }} />
        )
      ) : (
        <SproutMark size={allDone ? 17 : 16} />
      )}
      <span
        className="qm-capsule-title"
        title={allDone ? t.doneTitle(completedCount) : nextTask ? nextTask.title : t.newTask}
        onClick={(e) => titleClicks.onClick(e, textAction)}
        onDoubleClick={titleClicks.onDoubleClick}
        data-capsule-title=""
      >
        {nextTask ? (
          <>
            <span className="qm-capsule-dim">{t.nextPrefix} </span>
            {nextTask.title}
          </>
        ) : allDone ? (
          t.allDone(completedCount)
        ) : (
          t.captureFirst
        )}
      </span>
      {nextTask ? (
        <button
          type="button"
          className="qm-capsule-round"
          title={t.startFocus}
          aria-label={t.startFocusLabel}
          data-capsule-start=""
          onClick={(e) => {
            e.stopPropagation();
            onStart(nextTask);
          }}
        >
          <Play size={12} />
        </button>
      ) : !allDone ? (
        <button
          type="button"
          className="qm-capsule-round"
          title={t.newTask}
          aria-label={t.newTask}
          onClick={(e) => {
            e.stopPropagation();
            onToggleDrawer('capture');
          }}
        >
          <Plus size={12} />
        </button>
      ) : null}
    </div>
  );
}

function indicatorColor(task) {
  if (task.focusState === 'needs_attention') return 'var(--qm-emerald)';
  if (task.focusState === 'waiting') return 'var(--qm-indigo)';
  if (isRunning(task)) return priorityColors(task.priority).color;
  return 'var(--qm-text-3)';
}

// tasks: the focus slots; size: the capsule size; squad: the agent-squad summary.
export function FocusedPill({
  task,
  locale,
  now,
  size,
  tasks,
  direction,
  hovered,
  peeking,
  pet,
  squad,
  showSquadBadge,
  todayFocusedSec,
  subtasksOpen,
  onToggleSubtasks,
  onCloseSubtasks,
  onToggleQuickSwitch,
  onCloseQuickSwitch,
  onStep,
  onSelect,
  onJumpToSource,
  titleClicks,
  pillDrag,
}) {
  const t = uiText(locale).capsule;
  const accent = accentOf(task, now);
  const urgent = isUrgent(task, now);
  const state = focusStateOf(task);
  const running = isRunning(task);
  const mood = peeking ? 'reminder' : (squad.mood ?? defaultPetMood(running, false, false, false, now));
  const subtasks = task.subtasks ?? [];
  const done = subtasks.filter((s) => s.completed).length;
  const attention = state === 'needs_attention' && task.attentionMessage;
  const shownTitle = attention ? task.attentionMessage : task.title;
  const style = peeking
    ? {
        borderColor: 'rgba(245, 158, 11, 0.45)',
        backgroundImage: 'linear-gradient(90deg, rgba(245, 158, 11, 0.14), transparent 62%)',
        boxShadow: '0 0 0 1px rgba(245, 158, 11, 0.35)',
      }
    : { borderColor: accent.border, backgroundImage: `linear-gradient(90deg, ${accent.soft}, transparent 58%)` };
  const badge = showSquadBadge && squad.activeCount > 0;
  return (
    <div
      className={`qm-capsule-pill glass-capsule${state === 'needs_attention' ? ' qm-attention-pulse' : ''}${hovered ? ' glass-capsule-hovered' : ''}`}
      style={{ height: size.height, ...style }}
      data-capsule-focused={task.id}
      data-peeking={peeking ? 'true' : 'false'}
      {...pillDrag}
      onContextMenu={(e) => {
        e.preventDefault();
        onCloseQuickSwitch();
        onToggleSubtasks();
      }}
      onWheel={(e) => {
        if (tasks.length > 1) onStep(e.deltaY > 0 ? 1 : -1);
      }}
      onClick={(e) => {
        if (subtasksOpen && !e.target.closest('button, input')) onCloseSubtasks(true);
      }}
    >
      {pet.show ? (
        <CompanionPet variant={pet.variant} mood={mood} locale={locale} size={20} focusedSec={todayFocusedSec} />
      ) : (
        <FocusStateIcon focusState={state} running={running} accent={accent.color} />
      )}
      {badge ? <AiSquadBadge summary={squad} compact={size.name === 'compact'} locale={locale} /> : null}
      <span
        key={task.id}
        className={`qm-capsule-title qm-carousel-${direction}`}
        title={attention ? task.attentionMessage : task.title}
        style={{ fontSize: size.title }}
        data-capsule-title=""
        onClick={(e) =>
          titleClicks.onClick(e, () => {
            onCloseSubtasks();
            onToggleQuickSwitch();
          })
        }
        onDoubleClick={titleClicks.onDoubleClick}
      >
        {shownTitle}
      </span>
      {state === 'needs_attention' && hasSourceWindow(task) ? (
        <button
          type="button"
          className="qm-capsule-tool is-emerald"
          title={t.jumpSourceTitle(task.sourceApp)}
          onClick={(e) => {
            e.stopPropagation();
            onJumpToSource?.(task.id);
          }}
        >
          <SquareArrowOutUpRight size={12} />
        </button>
      ) : null}
      {tasks.length > 1 ? (
        <span className="qm-capsule-indicators">
          {tasks.map((s) => (
            <button
              key={s.id}
              type="button"
              className="qm-capsule-indicator"
              title={t.switchTask}
              data-capsule-indicator={s.id}
              style={{
                width: s.id === task.id ? 12 : 5,
                opacity: s.id === task.id ? 1 : 0.45,
                background: indicatorColor(s),
              }}
              onClick={(e) => {
                e.stopPropagation();
                onSelect(s);
              }}
            />
          ))}
        </span>
      ) : subtasks.length > 0 ? (
        <button
          type="button"
          className="qm-capsule-chip is-accent"
          title={t.subtasksTitle}
          onClick={(e) => {
            e.stopPropagation();
            onToggleSubtasks();
          }}
        >
          <span className="qm-mono">{`${done}/${subtasks.length}`}</span>
        </button>
      ) : null}
      <TaskProgressRail task={task} urgent={urgent} accent={accent.color} suppressShimmer={pet.show} now={now} />
    </div>
  );
}
