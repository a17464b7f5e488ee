// The hover toolbars of the focused and the idle pill.
import {
  Check,
  ChevronLeft,
  ChevronRight,
  Link,
  ListChecks,
  Maximize2,
  Pause,
  Pin,
  PinOff,
  Play,
  Plus,
  SquareArrowOutUpRight,
  ArrowLeftToLine,
} from 'lucide-react';
import { uiText } from '../../i18n/uiText.js';
import { hasAgentContext, hasSourceWindow, nextFocusState, notesLink } from '../../lib/taskRules.js';
import { formatFocusMinutes } from '../../lib/timeFormat.js';
import { fitCapsuleContent, focusStateShortLabel, todayPrefix } from './capsuleFit.js';
import { focusStateOf, isRunning } from './capsuleRules.js';

function Tool({ title, label, onClick, pad, children, tone, data }) {
  return (
    <button
      type="button"
      className={`qm-capsule-tool${tone ? ` is-${tone}` : ''}`}
      style={{ padding: pad }}
      title={title}
      aria-label={label ?? title}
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

// dock: {docked, pinned, onTogglePin, onCollapse, onExpand}, the last buttons of both toolbars.
function DockTools({ dock, locale, pad, iconSize }) {
  const text = uiText(locale).capsule;
  return (
    <>
      {dock.docked ? (
        <Tool
          title={dock.pinned ? text.unpinCapsuleTitle : text.pinCapsuleTitle}
          pad={pad}
          onClick={dock.onTogglePin}
          tone={dock.pinned ? 'accent' : null}
          data={{ 'data-capsule-pin': '' }}
        >
          {dock.pinned ? <PinOff size={iconSize} /> : <Pin size={iconSize} />}
        </Tool>
      ) : null}
      <Tool title={text.collapseEdgeTitle} pad={pad} onClick={dock.onCollapse} data={{ 'data-capsule-dock': '' }}>
        <ArrowLeftToLine size={iconSize} />
      </Tool>
      <Tool title={text.expandPanelTitle} pad={pad} onClick={dock.onExpand} data={{ 'data-capsule-expand': '' }}>
        <Maximize2 size={iconSize} />
      </Tool>
    </>
  );
}

function DurationChip({ seconds, locale, prefix, fontSize, allDone }) {
  const t = uiText(locale).capsule;
  const time = formatFocusMinutes(seconds);
  return (
    <span
      className={`qm-capsule-chip${allDone ? ' is-emerald' : ' is-accent'}`}
      style={{ fontSize }}
      title={t.focusedTitle(time)}
      data-capsule-duration=""
    >
      {prefix ? <span className="qm-capsule-chip-prefix">{todayPrefix(locale)}</span> : null}
      <span className="qm-mono">{time}</span>
    </span>
  );
}

// size: the capsule size; carousel: more than one focused task.
export function FocusedToolbar({
  task,
  locale,
  size,
  carousel,
  showStateBadges,
  aiPulse,
  latestAiActivity,
  todayFocusedSec,
  onStep,
  onToggleFocus,
  onComplete,
  onToggleSubtasks,
  onSetFocusState,
  onJumpToSource,
  onOpenLink,
  dock,
}) {
  const text = uiText(locale).capsule;
  const subtasks = task.subtasks ?? [];
  const done = subtasks.filter((s) => s.completed).length;
  const link = notesLink(task.notes);
  const state = focusStateOf(task);
  const fit = fitCapsuleContent({
    size: size.name,
    sizeWidth: size.width,
    locale,
    durationText: formatFocusMinutes(todayFocusedSec),
    carousel,
    hasSubtasks: subtasks.length > 0,
    subtaskLabel: `${done}/${subtasks.length}`,
    hasFocusState: hasAgentContext(task, showStateBadges),
    focusState: state,
    focusingLabel: text.stateFocusingShort,
    hasSource: hasSourceWindow(task),
    hasNoteLink: Boolean(link),
    docked: dock.docked,
    aiPulse: Boolean(latestAiActivity) && aiPulse,
  });
  const pad = fit.tightIcons ? 2 : 4;
  const icon = fit.tightIcons ? 12 : 14;
  const running = isRunning(task);
  const stateTone = state === 'needs_attention' ? 'emerald' : state === 'waiting' ? 'indigo' : 'amber';
  return (
    <div
      className={`qm-capsule-toolbar glass-capsule${fit.dense ? ' is-dense' : ''}`}
      data-capsule-toolbar=""
      data-fit-estimate={fit.estimate}
    >
      {fit.aiChip ? (
        <span
          className="qm-capsule-chip is-accent"
          title={latestAiActivity.detail || latestAiActivity.title}
          data-capsule-ai-chip=""
        >
          AI
        </span>
      ) : null}
      <DurationChip
        seconds={todayFocusedSec}
        locale={locale}
        prefix={fit.todayPrefix}
        fontSize={size.name === 'compact' ? 9.5 : 10}
      />
      {carousel ? (
        <span className="qm-capsule-arrows">
          <Tool title={text.previousTask} pad={pad} onClick={() => onStep(-1)}>
            <ChevronLeft size={icon} />
          </Tool>
          <Tool title={text.nextTask} pad={pad} onClick={() => onStep(1)}>
            <ChevronRight size={icon} />
          </Tool>
        </span>
      ) : null}
      <Tool
        title={running ? text.pauseFocusTitle : text.resumeFocusTitle}
        pad={pad}
        onClick={() => onToggleFocus?.(task.id)}
        data={{ 'data-capsule-toggle': '' }}
      >
        {running ? <Pause size={icon} /> : <Play size={icon} />}
      </Tool>
      <Tool
        title={text.completeTitle}
        pad={pad}
        tone="emerald"
        onClick={() => onComplete(task)}
        data={{ 'data-capsule-complete': '' }}
      >
        <Check size={icon + 2} />
      </Tool>
      {fit.subtasksButton ? (
        <Tool
          title={fit.subtaskCount ? text.subtasksTitle : text.openSubtasksTitle(done, subtasks.length)}
          pad={pad}
          onClick={onToggleSubtasks}
          data={{ 'data-capsule-subtasks': '' }}
        >
          <ListChecks size={icon} />
          {fit.subtaskCount ? <span className="qm-mono qm-capsule-count">{`${done}/${subtasks.length}`}</span> : null}
        </Tool>
      ) : null}
      {fit.stateChip ? (
        <button
          type="button"
          className={`qm-capsule-chip is-${stateTone}`}
          title={text.switchState}
          data-capsule-state={state}
          onClick={(e) => {
            e.stopPropagation();
            onSetFocusState?.(task.id, nextFocusState(state));
          }}
        >
          {focusStateShortLabel(state, locale, text.stateFocusingShort, fit.compactStateLabel)}
        </button>
      ) : null}
      {fit.source ? (
        <Tool title={text.jumpSourceTitle(task.sourceApp)} pad={pad} onClick={() => onJumpToSource?.(task.id)}>
          <SquareArrowOutUpRight size={icon} />
        </Tool>
      ) : null}
      {fit.noteLink ? (
        <Tool
          title={text.openNoteUrlTitle}
          pad={pad}
          onClick={() => onOpenLink(link)}
          data={{ 'data-capsule-link': '' }}
        >
          <Link size={icon} />
        </Tool>
      ) : null}
      <DockTools dock={dock} locale={locale} pad={pad} iconSize={icon} />
    </div>
  );
}

export function IdleToolbar({ locale, sizeName, todayFocusedSec, allDone, onToggleCapture, dock }) {
  const t = uiText(locale).capsule;
  const large = sizeName === 'large';
  return (
    <div className="qm-capsule-toolbar glass-capsule is-dense" data-capsule-toolbar="">
      <DurationChip
        seconds={todayFocusedSec}
        locale={locale}
        prefix={large}
        fontSize={sizeName === 'compact' ? 9.5 : 10}
        allDone={allDone}
      />
      <Tool title={t.newTask} pad={4} onClick={onToggleCapture}>
        <Plus size={13} />
        <span className="qm-capsule-count">{t.newShort}</span>
      </Tool>
      <DockTools dock={dock} locale={locale} pad={4} iconSize={14} />
    </div>
  );
}
