// The short celebration of a task completed from the capsule, and its undo.
import { useCallback, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { CAPSULE_TIMING as T } from './capsuleTiming.js';
import { useLatest } from './useTimers.js';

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

  // Task actions report their own failures in the main window; here a rejection must not escape.
  const undo = useCallback(() => {
    const shown = celebration;
    timers.clear('celebration');
    setCelebration(null);
    if (shown) runAction(ON_FAILURE.STOP, () => live.current.onUndoComplete?.(shown.id));
  }, [celebration, timers, live]);

  return { celebration, complete, undo: typeof onUndoComplete === 'function' ? undo : null };
}
