// Keeps Enter, Escape and friends away from text an input method is still composing.
import { useMemo, useRef } from 'react';

const SETTLE_MS = 32;

function clockMs() {
  return typeof performance !== 'undefined' && typeof performance.now === 'function' ? performance.now() : Date.now();
}

const freshState = () => ({ composing: false, endedAt: Number.NEGATIVE_INFINITY });

function imeEventIn(state, event, now) {
  if (state.composing) return true;
  if (event?.isComposing || event?.nativeEvent?.isComposing) return true;
  if (event?.key === 'Process' || event?.keyCode === 229 || event?.nativeEvent?.keyCode === 229) return true;
  return now - state.endedAt < SETTLE_MS;
}

export function createImeGuard(clock = clockMs) {
  const state = freshState();
  return {
    onCompositionStart() {
      state.composing = true;
    },
    onCompositionEnd() {
      state.composing = false;
      state.endedAt = clock();
    },
    isImeEvent: (event) => imeEventIn(state, event, clock()),
  };
}

// One guard per text field: spread the two handlers onto the field, ask isImeEvent in key handlers.
// The state lives in a ref, so a guard rebuilt after React drops the memo still sees an open composition.
export function useImeGuard() {
  const state = useRef(freshState());
  return useMemo(
    () => ({
      onCompositionStart() {
        state.current.composing = true;
      },
      onCompositionEnd() {
        state.current.composing = false;
        state.current.endedAt = clockMs();
      },
      isImeEvent: (event) => imeEventIn(state.current, event, clockMs()),
    }),
    [],
  );
}
