// The main panel's block of focused tasks: one row per task, at most one row expanded.
import { Check, ChevronDown, ChevronRight, CornerDownLeft, ExternalLink, Pause, Play, Plus } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { uiText } from '../../i18n/uiText.js';
import { isRunningTask } from '../../lib/focusTime.js';
import { hasAgentContext, hasSourceWindow, nextFocusState } from '../../lib/taskRules.js';
import { FocusStateIcon } from '../../components/FocusStateIcon.jsx';
import { useImeGuard } from '../../components/useImeGuard.js';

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

const iconButton = {
  display: 'inline-flex',
  alignItems: 'center',
  justifyContent: 'center',
  border: 'none',
  background: 'transparent',
  color: 'var(--qm-text-2)',
  padding: 2,
  borderRadius: 6,
  cursor: 'pointer',
};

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

// The typed step stays in the field until the store has it; a failed add keeps it for another try.
function SubtaskAdder({ taskId, locale, onAddSubtask }) {
  const [text, setText] = useState('');
  const [adding, setAdding] = useState(false);
  const guard = useImeGuard();
  const add = async (title) => {
    setAdding(true);
    const { ok } = await onAddSubtask(taskId, title);
    setAdding(false);
    if (ok) setText('');
  };
  return (
    <label style={{ display: 'flex', alignItems: 'center', gap: 6, color: 'var(--qm-text-3)', padding: '2px 0' }}>
      <Plus size={12} />
      <input
        value={text}
        placeholder={uiText(locale).panel.addStepPlaceholder}
        aria-label={uiText(locale).panel.addStepPlaceholder}
        onChange={(e) => setText(e.target.value)}
        onCompositionStart={guard.onCompositionStart}
        onCompositionEnd={guard.onCompositionEnd}
        onKeyDown={(e) => {
          if (e.key !== 'Enter' || guard.isImeEvent(e)) return;
          e.preventDefault();
          const title = text.trim();
          if (title && !adding) add(title);
        }}
        style={{
          flex: 1,
          minWidth: 0,
          border: 'none',
          outline: 'none',
          background: 'transparent',
          color: 'var(--qm-text)',
          fontSize: 11,
        }}
      />
    </label>
  );
}

function FocusRow({ task, locale, expanded, highlighted, showFocusStateBadges, handlers }) {
  const running = isRunningTask(task);
  const [hovered, setHovered] = useState(false);
  const [popping, flashPop] = useTimedFlag();
  const [washing, flashWash] = useTimedFlag();
  const subtasks = task.subtasks ?? [];
  const done = subtasks.filter((s) => s.completed).length;
  const nextStep = running && !expanded ? subtasks.find((s) => !s.completed) : null;
  const badge = badgeOf(task, running, locale);
  const titleHint = running ? uiText(locale).panel.primaryTitle : uiText(locale).panel.makePrimaryTitle;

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
      {nextStep ? (
        <div
          style={{
            display: 'flex',
            alignItems: 'center',
            gap: 6,
            marginTop: 3,
            paddingLeft: 22,
            color: 'var(--qm-text-2)',
            fontSize: 10.5,
          }}
        >
          <button
            type="button"
            className={popping === nextStep.id ? 'qm-check-pop' : undefined}
            title={uiText(locale).panel.completeNextStepTitle}
            onClick={() => tickSubtask(nextStep)}
            style={{
              ...iconButton,
              width: 12,
              height: 12,
              padding: 0,
              borderRadius: 3,
              border: '1px solid var(--qm-border-strong)',
            }}
          />
          <button
            type="button"
            title={uiText(locale).panel.viewAllStepsTitle}
            onClick={() => handlers.onExpand(task.id)}
            style={{ ...iconButton, gap: 4, fontSize: 10.5, minWidth: 0 }}
          >
            <span>{uiText(locale).panel.nextStepPrefix}</span>
            <span style={{ overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>{nextStep.title}</span>
          </button>
        </div>
      ) : null}
      {expanded ? (
        <div style={{ borderTop: '1px solid var(--qm-border)', marginTop: 5, paddingTop: 4, display: 'grid', gap: 2 }}>
          {subtasks.map((subtask) => (
            <button
              key={subtask.id}
              type="button"
              data-subtask={subtask.id}
              className={washing === subtask.id ? 'qm-subtask-done-wash' : undefined}
              onClick={() => tickSubtask(subtask)}
              style={{ ...iconButton, justifyContent: 'flex-start', gap: 6, color: 'var(--qm-text)', fontSize: 11 }}
            >
              <span
                className={popping === subtask.id ? 'qm-check-pop' : undefined}
                style={{
                  width: 14,
                  height: 14,
                  borderRadius: 5,
                  flexShrink: 0,
                  display: 'inline-flex',
                  alignItems: 'center',
                  justifyContent: 'center',
                  ...(subtask.completed
                    ? { background: 'linear-gradient(135deg, var(--qm-emerald), #34D399)' }
                    : { background: 'var(--qm-card)', border: '1px solid var(--qm-border-strong)' }),
                }}
              >
                {subtask.completed ? <Check size={10} color="#FFFFFF" /> : null}
              </span>
              <span style={subtask.completed ? { textDecoration: 'line-through', opacity: 0.5 } : undefined}>
                {subtask.title}
              </span>
            </button>
          ))}
          {handlers.onAddSubtask ? (
            <SubtaskAdder taskId={task.id} locale={locale} onAddSubtask={handlers.onAddSubtask} />
          ) : null}
        </div>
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
