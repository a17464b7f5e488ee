// The main panel's block of focused tasks: one row per task, at most one row expanded.
import { Check, ChevronDown, ChevronRight, CornerDownLeft, ExternalLink, Pause, Play } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { uiText } from '../../i18n/uiText.js';
import { isRunningTask } from '../../lib/focusTime.js';
import { hasAgentContext, hasSourceWindow, nextFocusState } from '../../lib/taskRules.js';
import { FocusStateIcon } from '../../components/FocusStateIcon.jsx';
import { NextStepLine, StepList } from './FocusSteps.jsx';
import { iconButton } from './focusRowStyles.js';

const SINGLE_CLICK_DELAY_MS = 190;
const CHECK_POP_MS = 400;
const WASH_MS = 480;

function badgeOf(task, running, locale) {
  const state = task.focusState ?? 'focusing';
  if (state === 'needs_attention') {
    return { text: uiText(locale).panel.stateReview, color: 'var(--qm-emerald)', background: 'var(--qm-emerald-soft)' };
  }
  if (state === 'waiting') {
    const text = task.sourceApp
      ? uiText(locale).panel.stateWaitingAi(task.sourceApp)
      : uiText(locale).panel.stateWaiting;
    return { text, color: 'var(--qm-indigo)', background: 'var(--qm-card-subtle)' };
  }
  const text = running ? uiText(locale).panel.stateFocusing : uiText(locale).panel.statePaused;
  return { text, color: 'var(--qm-accent)', background: 'var(--qm-accent-soft)' };
}

function rowLook(task, running) {
  if (task.focusState === 'needs_attention') {
    return { background: 'var(--qm-emerald-soft)', border: '1px solid var(--qm-emerald-border)' };
  }
  return {
    background: 'var(--qm-card)',
    border: `1px solid ${running ? 'var(--qm-accent-border)' : 'var(--qm-border)'}`,
    opacity: task.focusState === 'waiting' ? 0.75 : 1,
  };
}

function useTimedFlag() {
  const [value, setValue] = useState(null);
  const timer = useRef(null);
  useEffect(() => () => clearTimeout(timer.current), []);
  const flash = (id, ms) => {
    clearTimeout(timer.current);
    setValue(id);
    timer.current = setTimeout(() => setValue(null), ms);
  };
  return [value, flash];
}

function RowTitle({ task, running, expanded, locale, handlers }) {
  const titleHint = running ? uiText(locale).panel.primaryTitle : uiText(locale).panel.makePrimaryTitle;
  return (
    <button
      type="button"
      data-focus-title=""
      title={`${task.title}\n${titleHint}`}
      onClick={() => handlers.onTitleClick(task.id)}
      onDoubleClick={() => handlers.onTitleDoubleClick(task.id)}
      style={{
        ...iconButton,
        flex: 1,
        minWidth: 0,
        justifyContent: 'flex-start',
        gap: 5,
        color: 'var(--qm-text)',
        textAlign: 'left',
      }}
    >
      <FocusStateIcon focusState={task.focusState} running={running} size="sm" />
      <span
        style={
          expanded
            ? { whiteSpace: 'normal', overflowWrap: 'anywhere' }
            : { whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }
        }
      >
        {task.title}
      </span>
      {task.attentionMessage ? (
        <span
          style={{
            fontSize: 10,
            color: 'var(--qm-emerald)',
            maxWidth: 110,
            overflow: 'hidden',
            textOverflow: 'ellipsis',
            whiteSpace: 'nowrap',
          }}
        >
          · {task.attentionMessage}
        </span>
      ) : null}
    </button>
  );
}

// The row's line: complete, the title, the step count, the agent state, the source, pause and return.
function RowHead({ task, running, expanded, hovered, locale, showFocusStateBadges, handlers }) {
  const subtasks = task.subtasks ?? [];
  const done = subtasks.filter((s) => s.completed).length;
  const badge = badgeOf(task, running, locale);
  return (
    <div style={{ display: 'flex', alignItems: 'center', gap: 6 }}>
      <button
        type="button"
        title={uiText(locale).panel.completeFocusTitle}
        onClick={() => handlers.onToggleComplete(task)}
        style={{
          ...iconButton,
          width: 16,
          height: 16,
          padding: 0,
          borderRadius: '50%',
          border: '1.5px solid var(--qm-border-strong)',
        }}
      >
        {hovered ? <Check size={10} /> : null}
      </button>
      <RowTitle task={task} running={running} expanded={expanded} locale={locale} handlers={handlers} />
      {subtasks.length > 0 ? (
        <button
          type="button"
          title={uiText(locale).panel.toggleStepsTitle}
          onClick={() => handlers.onToggleExpanded(task.id)}
          style={{ ...iconButton, fontSize: 10, fontFamily: 'var(--qm-font-mono)' }}
        >
          {done}/{subtasks.length}
        </button>
      ) : null}
      {hasAgentContext(task, showFocusStateBadges) ? (
        <button
          type="button"
          data-state-badge=""
          title={uiText(locale).panel.focusStateTitle}
          onClick={() => handlers.onSetFocusState(task.id, nextFocusState(task.focusState ?? 'focusing'))}
          style={{
            ...iconButton,
            fontSize: 10,
            padding: '1px 6px',
            borderRadius: 999,
            color: badge.color,
            background: badge.background,
          }}
        >
          {badge.text}
        </button>
      ) : null}
      {hasSourceWindow(task) ? (
        <button
          type="button"
          title={uiText(locale).panel.jumpSourceTitle(task.sourceApp)}
          onClick={() => handlers.onJumpToSource(task.id)}
          style={iconButton}
        >
          <ExternalLink size={12} />
        </button>
      ) : null}
      <button
        type="button"
        title={running ? uiText(locale).panel.pauseFocusTitle : uiText(locale).panel.resumeFocusTitle}
        onClick={() => handlers.onToggleFocus(task.id)}
        style={iconButton}
      >
        {running ? <Pause size={12} /> : <Play size={12} />}
      </button>
      {hovered ? (
        <button
          type="button"
          title={uiText(locale).panel.returnToQueueTitle}
          onClick={() => handlers.onStopFocus(task.id)}
          style={iconButton}
        >
          <CornerDownLeft size={12} />
        </button>
      ) : null}
    </div>
  );
}

function FocusRow({ task, locale, expanded, highlighted, showFocusStateBadges, handlers }) {
  const running = isRunningTask(task);
  const [hovered, setHovered] = useState(false);
  const [popping, flashPop] = useTimedFlag();
  const [washing, flashWash] = useTimedFlag();
  const nextStep = running && !expanded ? (task.subtasks ?? []).find((s) => !s.completed) : null;

  const tickSubtask = (subtask) => {
    if (!subtask.completed) {
      flashPop(subtask.id, CHECK_POP_MS);
      flashWash(subtask.id, WASH_MS);
    }
    handlers.onToggleSubtask(subtask.id);
  };

  return (
    <div
      data-focus-row={task.id}
      data-running={running ? 'true' : 'false'}
      className={highlighted ? 'qm-ai-ripple' : undefined}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      onFocus={() => setHovered(true)}
      onBlur={() => setHovered(false)}
      style={{ borderRadius: 12, fontSize: 11.5, padding: '5px 7px', ...rowLook(task, running) }}
    >
      <RowHead
        task={task}
        running={running}
        expanded={expanded}
        hovered={hovered}
        locale={locale}
        showFocusStateBadges={showFocusStateBadges}
        handlers={handlers}
      />
      {nextStep ? (
        <NextStepLine
          step={nextStep}
          locale={locale}
          popping={popping}
          onTick={tickSubtask}
          onExpand={() => handlers.onExpand(task.id)}
        />
      ) : null}
      {expanded ? (
        <StepList
          task={task}
          locale={locale}
          popping={popping}
          washing={washing}
          onTick={tickSubtask}
          onAddSubtask={handlers.onAddSubtask}
        />
      ) : null}
    </div>
  );
}

export function FocusStrip({
  focusedTasks,
  locale,
  collapsed,
  showFocusStateBadges = false,
  highlightedTaskIds,
  onToggleCollapse,
  ...rowCallbacks
}) {
  const [expandedId, setExpandedId] = useState(null);
  const pendingClick = useRef(null);
  // The delayed click reads the tasks as they are when it fires, not as they were when it was made.
  const tasksRef = useRef(focusedTasks);
  useEffect(() => {
    tasksRef.current = focusedTasks;
  }, [focusedTasks]);
  useEffect(() => () => clearTimeout(pendingClick.current), []);

  if (!focusedTasks || focusedTasks.length === 0) return null;

  const text = uiText(locale).panel;
  const lead = focusedTasks.find(isRunningTask) ?? focusedTasks[0];

  const handlers = {
    ...rowCallbacks,
    // A single click waits, so that a double click can cancel it; a newer click replaces it.
    onTitleClick(id) {
      clearTimeout(pendingClick.current);
      pendingClick.current = setTimeout(() => {
        pendingClick.current = null;
        const task = tasksRef.current.find((t) => t.id === id);
        if (task && !isRunningTask(task)) rowCallbacks.onToggleFocus(id);
      }, SINGLE_CLICK_DELAY_MS);
    },
    onTitleDoubleClick(id) {
      clearTimeout(pendingClick.current);
      pendingClick.current = null;
      setExpandedId((current) => (current === id ? null : id));
    },
    onToggleExpanded(id) {
      setExpandedId((current) => (current === id ? null : id));
    },
    onExpand(id) {
      setExpandedId(id);
    },
  };

  return (
    <section
      data-focus-strip=""
      style={{
        borderRadius: 16,
        background: 'var(--qm-accent-soft)',
        border: '1px solid var(--qm-accent-border)',
        padding: 6,
        minWidth: 0,
      }}
    >
      <button
        type="button"
        data-no-drag="true"
        title={collapsed ? text.focusStripExpand : text.focusStripCollapse}
        onClick={onToggleCollapse}
        style={{ ...iconButton, width: '100%', justifyContent: 'flex-start', gap: 4, color: 'var(--qm-accent)' }}
      >
        {collapsed ? <ChevronRight size={12} /> : <ChevronDown size={12} />}
        <span style={{ fontSize: 11, color: 'var(--qm-accent)', whiteSpace: 'nowrap' }}>
          {text.focusStripTitle(focusedTasks.length)}
        </span>
        {collapsed ? (
          <span
            style={{
              fontSize: 10.5,
              color: 'var(--qm-text-2)',
              overflow: 'hidden',
              textOverflow: 'ellipsis',
              whiteSpace: 'nowrap',
              minWidth: 0,
            }}
          >
            · {lead.title}
          </span>
        ) : null}
      </button>
      {collapsed ? null : (
        <div
          className="qm-scroll"
          style={{
            display: 'grid',
            // minmax(0, …): a long title or agent message must not widen the column past the strip.
            gridTemplateColumns: 'minmax(0, 1fr)',
            gap: 4,
            marginTop: 4,
            overflowY: 'auto',
            maxHeight: expandedId ? 220 : 124,
          }}
        >
          {focusedTasks.map((task) => (
            <FocusRow
              key={task.id}
              task={task}
              locale={locale}
              expanded={expandedId === task.id}
              highlighted={Boolean(highlightedTaskIds?.has?.(task.id))}
              showFocusStateBadges={showFocusStateBadges}
              handlers={handlers}
            />
          ))}
        </div>
      )}
    </section>
  );
}
