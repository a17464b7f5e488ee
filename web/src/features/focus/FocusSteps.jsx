// The steps of a focus row: the running task's next step, and the expanded list with its add line.
import { Check, Plus } from 'lucide-react';
import { useState } from 'react';
import { uiText } from '../../i18n/uiText.js';
import { useImeGuard } from '../../components/useImeGuard.js';
import { iconButton } from './focusRowStyles.js';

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

// The running task's first open step under a collapsed row: tick it, or open the whole list.
export function NextStepLine({ step, locale, popping, onTick, onExpand }) {
  return (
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
        className={popping === step.id ? 'qm-check-pop' : undefined}
        title={uiText(locale).panel.completeNextStepTitle}
        onClick={() => onTick(step)}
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
        onClick={onExpand}
        style={{ ...iconButton, gap: 4, fontSize: 10.5, minWidth: 0 }}
      >
        <span>{uiText(locale).panel.nextStepPrefix}</span>
        <span style={{ overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>{step.title}</span>
      </button>
    </div>
  );
}

// `popping` and `washing` name the step whose tick is animating.
export function StepList({ task, locale, popping, washing, onTick, onAddSubtask }) {
  return (
    <div style={{ borderTop: '1px solid var(--qm-border)', marginTop: 5, paddingTop: 4, display: 'grid', gap: 2 }}>
      {(task.subtasks ?? []).map((subtask) => (
        <button
          key={subtask.id}
          type="button"
          data-subtask={subtask.id}
          className={washing === subtask.id ? 'qm-subtask-done-wash' : undefined}
          onClick={() => onTick(subtask)}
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
      {onAddSubtask ? <SubtaskAdder taskId={task.id} locale={locale} onAddSubtask={onAddSubtask} /> : null}
    </div>
  );
}
