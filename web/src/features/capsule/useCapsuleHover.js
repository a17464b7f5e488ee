// The pill's hover state (the toolbar shows while hovered) and the intent that leads to it: a
// short wait after the pointer comes in, a longer one after it goes, and a still pointer outside
// the view hides the toolbar.
import { useCallback, useEffect, useRef, useState } from 'react';
import { CAPSULE_TIMING as T } from './capsuleTiming.js';
import { useLatest } from './useTimers.js';

export function usePointerState() {
  const [hovered, setHovered] = useState(false);
  const pointerInsideRef = useRef(false);
  const lastMoveRef = useRef(0);
  return { hovered, setHovered, pointerInsideRef, lastMoveRef };
}

// onWindowBlur: what else the window losing focus ends (the hover always does).
export function useHoverIntent({ timers, pointer, rootRef, collapse, onWindowBlur }) {
  const { hovered, setHovered, pointerInsideRef, lastMoveRef } = pointer;
  const { restore } = collapse;
  const live = useLatest({ hovered, collapsed: collapse.collapsed, peeking: collapse.peeking });

  const onPointerEnter = useCallback(() => {
    if (live.current.peeking) return;
    pointerInsideRef.current = true;
    lastMoveRef.current = Date.now();
    timers.clear('leave');
    if (live.current.hovered) return;
    const wasCollapsed = live.current.collapsed;
    timers.set(
      'enter',
      () => {
        if (!pointerInsideRef.current) return;
        if (wasCollapsed) restore(true, false);
        else setHovered(true);
      },
      wasCollapsed ? T.hoverCollapsedMs : T.hoverMs,
    );
  }, [timers, restore, live, pointerInsideRef, lastMoveRef, setHovered]);

  const leaveAfter = useCallback(
    (ms) => {
      if (live.current.peeking) return;
      pointerInsideRef.current = false;
      timers.clear('enter');
      timers.set(
        'leave',
        () => {
          if (!pointerInsideRef.current) setHovered(false);
        },
        ms,
      );
    },
    [timers, live, pointerInsideRef, setHovered],
  );
  const onPointerLeave = useCallback(() => leaveAfter(T.leaveMs), [leaveAfter]);
  const onPointerMove = useCallback(() => {
    lastMoveRef.current = Date.now();
  }, [lastMoveRef]);

  useEffect(() => {
    const onDocLeave = () => leaveAfter(T.documentLeaveMs);
    const onBlur = () => {
      setHovered(false);
      onWindowBlur();
    };
    document.documentElement.addEventListener('mouseleave', onDocLeave);
    window.addEventListener('blur', onBlur);
    return () => {
      document.documentElement.removeEventListener('mouseleave', onDocLeave);
      window.removeEventListener('blur', onBlur);
    };
  }, [leaveAfter, setHovered, onWindowBlur]);

  // While the toolbar shows, a pointer that went still outside the view hides it.
  useEffect(() => {
    if (!hovered) return undefined;
    const id = setInterval(() => {
      const under = rootRef.current?.matches?.(':hover');
      if (Date.now() - lastMoveRef.current >= T.idleAfterMs && !under) setHovered(false);
    }, T.idleCheckMs);
    return () => clearInterval(id);
  }, [hovered, rootRef, lastMoveRef, setHovered]);

  return { onMouseEnter: onPointerEnter, onMouseLeave: onPointerLeave, onMouseMove: onPointerMove };
}
