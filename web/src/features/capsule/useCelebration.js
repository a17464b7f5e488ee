// The short celebration of a task completed from the capsule, and its undo.
import { useCallback, useState } from 'react';
import { CAPSULE_TIMING as T } from './capsuleTiming.js';
import { useLatest } from '../../components/useTimers.js';

export function useCelebration(timers, closeSubtasks, { onToggleComplete, onUndoComplete }) {
  const [celebration, setCelebration] = useState(null);
  const live = useLatest({ onToggleComplete, onUndoComplete });

  const complete = useCallback(
    (task) => {
      closeSubtasks();
      setCelebration({ id: task.id, title: task.title });
      timers.set('celebration', () => setCelebration(null), T.celebrationMs);
      live.current.onToggleComplete?.(task.id);
    },
    [closeSubtasks, timers, live],
  );

  // The undo is one of the task actions, which resolve with their outcome and never reject.
  const undo = useCallback(() => {
    const shown = celebration;
    timers.clear('celebration');
    setCelebration(null);
    if (shown) live.current.onUndoComplete?.(shown.id);
  }, [celebration, timers, live]);

  return { celebration, complete, undo: typeof onUndoComplete === 'function' ? undo : null };
}
