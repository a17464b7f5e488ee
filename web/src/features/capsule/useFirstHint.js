// The first-use hint: shown until dismissed, and dismissed by itself after a while in view.
import { useCallback, useEffect, useState } from 'react';
import { CAPSULE_TIMING as T } from './capsuleTiming.js';
import { dismissFirstHint, firstHintPending } from './firstHint.js';

// covered: something else shows where the hint would; paused: its time does not run (collapsed, an alert).
export function useFirstHint({ timers, covered, paused }) {
  const [shown, setShown] = useState(() => firstHintPending());
  const dismiss = useCallback(() => {
    setShown((was) => {
      if (was) dismissFirstHint();
      return false;
    });
  }, []);
  const visible = shown && !covered;
  const counting = visible && !paused;
  useEffect(() => {
    if (!counting) return undefined;
    timers.set('hint', dismiss, T.hintMs);
    return () => timers.clear('hint');
  }, [counting, timers, dismiss]);
  return { visible, dismiss };
}
