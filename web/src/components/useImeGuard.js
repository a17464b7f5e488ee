// Keeps Enter, Escape and friends away from text an input method is still composing.
import { useMemo } from 'react';

const SETTLE_MS = 32;

function clockMs() {
  return typeof performance !== 'undefined' && typeof performance.now === 'function' ? performance.now() : Date.now();
}

export function createImeGuard(clock = clockMs) {
  let composing = false;
  let endedAt = Number.NEGATIVE_INFINITY;
  return {
    onCompositionStart() {
      composing = true;
    },
    onCompositionEnd() {
      composing = false;
      endedAt = clock();
    },
    isImeEvent(event) {
      if (composing) return true;
      if (event?.isComposing || event?.nativeEvent?.isComposing) return true;
      if (event?.key === 'Process' || event?.keyCode === 229 || event?.nativeEvent?.keyCode === 229) return true;
      return clock() - endedAt < SETTLE_MS;
    },
  };
}

// One guard per text field: spread the two handlers onto the field, ask isImeEvent in key handlers.
export function useImeGuard() {
  return useMemo(() => createImeGuard(), []);
}
