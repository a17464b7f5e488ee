// Named timers of one view (setting a name again replaces its timer), all cleared on unmount,
// and the latest render's values for the timers and handlers that outlive a render.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef } from 'react';

// Written once the render is committed, before any effect or timer reads it.
export function useLatest(value) {
  const ref = useRef(value);
  useLayoutEffect(() => {
    ref.current = value;
  });
  return ref;
}

export function useTimers() {
  const timers = useRef(new Map());
  const clear = useCallback((name) => {
    clearTimeout(timers.current.get(name));
    timers.current.delete(name);
  }, []);
  const set = useCallback(
    (name, fn, ms) => {
      clear(name);
      timers.current.set(
        name,
        setTimeout(() => {
          timers.current.delete(name);
          fn();
        }, ms),
      );
    },
    [clear],
  );
  useEffect(() => {
    const all = timers.current;
    return () => {
      for (const id of all.values()) clearTimeout(id);
      all.clear();
    };
  }, []);
  return useMemo(() => ({ set, clear }), [set, clear]);
}
