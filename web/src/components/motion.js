// Reduced-motion test and the exit-transition hook used by overlays.
import { useEffect, useRef, useState } from 'react';

export function prefersReducedMotion() {
  try {
    return typeof window !== 'undefined' && Boolean(window.matchMedia?.('(prefers-reduced-motion: reduce)').matches);
  } catch {
    return false;
  }
}

// Keeps an element mounted while its exit animation plays.
export function useExitTransition(visible, exitMs = 165) {
  const [state, setState] = useState({ mounted: visible, exiting: false });
  const mountedRef = useRef(visible);

  useEffect(() => {
    const unmount = () => {
      mountedRef.current = false;
      setState({ mounted: false, exiting: false });
    };
    if (visible) {
      mountedRef.current = true;
      setState({ mounted: true, exiting: false });
      return undefined;
    }
    if (!mountedRef.current || prefersReducedMotion() || exitMs <= 0) {
      unmount();
      return undefined;
    }
    setState({ mounted: true, exiting: true });
    const timer = setTimeout(unmount, exitMs);
    return () => clearTimeout(timer);
  }, [visible, exitMs]);

  return state;
}
