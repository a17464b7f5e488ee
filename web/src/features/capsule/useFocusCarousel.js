// Which focused task the pill shows: the selection, manual steps that start a paused task, and
// the automatic carousel that only moves the selection.
import { useCallback, useEffect, useState } from 'react';
import { CAPSULE_TIMING as T } from './capsuleTiming.js';
import { autoCarouselTarget, carouselStep, currentTaskOf, isRunning } from './capsuleRules.js';
import { useLatest } from '../../components/useTimers.js';
import { useWindowSeen } from '../../components/useWindowSeen.js';

export function useFocusSelection(slots, onToggleFocus) {
  const [selectedId, setSelectedId] = useState(null);
  const [direction, setDirection] = useState('up');
  const currentTask = currentTaskOf(slots, selectedId);
  const live = useLatest({ slots, selectedId, currentTask, onToggleFocus });

  const selectAndStart = useCallback(
    (task, dir) => {
      if (dir) setDirection(dir);
      setSelectedId(task.id);
      if (!isRunning(task)) live.current.onToggleFocus?.(task.id);
    },
    [live],
  );

  const step = useCallback(
    (k) => {
      const next = carouselStep(live.current.slots, live.current.currentTask?.id, k);
      if (next) selectAndStart(next.task, next.direction);
    },
    [selectAndStart, live],
  );

  // The quick switch selects a candidate and starts it unless its timer already runs.
  const pick = useCallback(
    (task) => {
      setSelectedId(task.id);
      if (!isRunning(task)) live.current.onToggleFocus?.(task.id);
    },
    [live],
  );

  return {
    currentTask,
    count: slots.length,
    direction,
    setDirection,
    select: setSelectedId,
    selectAndStart,
    step,
    pick,
    live,
  };
}

// enabled: the preference; paused: anything that holds the pill (hover, a drawer, an alert...).
// Nothing turns while the window cannot be seen.
export function useAutoCarousel(selection, { enabled, paused }) {
  const { live, setDirection, select, count } = selection;
  const seen = useWindowSeen();
  const runs = enabled && count > 1 && !paused && seen;
  useEffect(() => {
    if (!runs) return undefined;
    const id = setInterval(() => {
      const target = autoCarouselTarget(live.current.slots, live.current.currentTask?.id ?? live.current.selectedId);
      if (!target) return;
      setDirection('up');
      select(target.id);
    }, T.carouselMs);
    return () => clearInterval(id);
  }, [runs, live, setDirection, select]);
}
