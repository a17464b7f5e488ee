// Reduced-motion test, the exit-transition hook used by overlays, and the marks that stop the
// page's loops while nobody can see them.
import { useEffect, useRef, useState } from 'react';

// Each reason is a root attribute of its own (animations.css reads them), so the parts of the page
// that know one reason never undo another's.
const UNSEEN_ATTRIBUTES = {
  hidden: 'data-window-hidden',
  locked: 'data-screen-locked',
  dnd: 'data-presentation-dnd',
  collapsed: 'data-capsule-collapsed',
};

export const UNSEEN_ATTRIBUTE_NAMES = Object.values(UNSEEN_ATTRIBUTES);
// The window itself unseen: hidden, or behind the lock screen.
export const WINDOW_UNSEEN_ATTRIBUTE_NAMES = [UNSEEN_ATTRIBUTES.hidden, UNSEEN_ATTRIBUTES.locked];

export function markUnseen(reason, unseen, root = document.documentElement) {
  const name = UNSEEN_ATTRIBUTES[reason];
  if (unseen) root.setAttribute(name, '');
  else root.removeAttribute(name);
}

export function useUnseenMark(reason, unseen) {
  useEffect(() => {
    markUnseen(reason, unseen);
    return () => markUnseen(reason, false);
  }, [reason, unseen]);
}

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
