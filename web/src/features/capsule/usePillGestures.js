// What the pointer does to the pill itself: the switch to the panel (once per guard), single
// and double clicks on the title, and dragging the window.
import { useCallback, useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { CAPSULE_TIMING as T } from './capsuleTiming.js';
import { useLatest } from '../../components/useTimers.js';

const NOT_DRAGGED_FROM = 'button, input, textarea, [data-no-drag="true"]';

export function useExpandToPanel({ timers, dismissHint, setHovered, onExpandPanel }) {
  const [expanding, setExpanding] = useState(false);
  const expandingRef = useRef(false);
  const live = useLatest(onExpandPanel);
  const expandToPanel = useCallback(() => {
    if (expandingRef.current) return;
    expandingRef.current = true;
    setExpanding(true);
    timers.set(
      'expandGuard',
      () => {
        expandingRef.current = false;
        setExpanding(false);
      },
      T.expandGuardMs,
    );
    for (const name of ['click', 'enter', 'leave', 'autoHide', 'collapse', 'peekEnd', 'regain']) timers.clear(name);
    dismissHint();
    setHovered(false);
    live.current?.();
  }, [timers, dismissHint, setHovered, live]);
  return { expanding, expandingRef, expandToPanel };
}

// A single click waits for a possible second one; a double click expands to the panel.
export function useTitleClicks({ timers, dismissHint, expandingRef, draggingRef, closeDrawers, expandToPanel }) {
  const onClick = useCallback(
    (event, action) => {
      if (event.detail >= 2) {
        timers.clear('click');
        return;
      }
      if (expandingRef.current || draggingRef.current) return;
      timers.set(
        'click',
        () => {
          dismissHint();
          action();
        },
        T.clickMs,
      );
    },
    [timers, dismissHint, expandingRef, draggingRef],
  );
  const onDoubleClick = useCallback(() => {
    timers.clear('click');
    closeDrawers();
    expandToPanel();
  }, [timers, closeDrawers, expandToPanel]);
  return { onClick, onDoubleClick };
}

// Pressing and moving 4 px drags the window; no layout request until a while after it ends.
export function usePillDrag({ timers, setHovered }) {
  const [dragging, setDragging] = useState(false);
  const draggingRef = useRef(false);
  const dragStart = useRef(null);

  const onMouseDown = useCallback((event) => {
    if (event.button !== 0 || event.target.closest?.(NOT_DRAGGED_FROM)) return;
    dragStart.current = { x: event.clientX, y: event.clientY };
  }, []);
  const onMouseMove = useCallback(
    async (event) => {
      const start = dragStart.current;
      if (!start || !(event.buttons & 1)) return;
      if (Math.hypot(event.clientX - start.x, event.clientY - start.y) < 4) return;
      dragStart.current = null;
      setHovered(false);
      setDragging(true);
      draggingRef.current = true;
      await runAction(ON_FAILURE.STOP, () => backendApi.startWindowDrag());
      timers.set(
        'drag',
        () => {
          setDragging(false);
          draggingRef.current = false;
        },
        T.dragSettleMs,
      );
    },
    [timers, setHovered],
  );
  const onMouseUp = useCallback(() => {
    dragStart.current = null;
  }, []);

  return { dragging, draggingRef, pillDrag: { onMouseDown, onMouseMove, onMouseUp } };
}

// The alert pills drag the window at once.
export function dragWindowNow(event) {
  if (event.button !== 0 || event.target.closest?.('button, input')) return;
  runAction(ON_FAILURE.STOP, () => backendApi.startWindowDrag());
}
