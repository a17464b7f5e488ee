// The pill's hover state (the toolbar shows while hovered) and the intent that leads to it: a
// short wait after the pointer comes in, a longer one after it goes, and a still pointer outside
// the view hides the toolbar.
import { useCallback, useEffect, useRef, useState } from 'react';
import { CAPSULE_TIMING as T } from './capsuleTiming.js';
import { useLatest } from '../../components/useTimers.js';

// Pointer positions in screen pixels. A leave's are not kept: after a resize the web view gives
// them against the window's old place.
const pointAt = (event) => ({ x: event.screenX, y: event.screenY });
const samePoint = (a, b) => Boolean(a && b && a.x === b.x && a.y === b.y);

// A window that shrinks away from the pointer sends no leave, or one of its own making: the last
// position the page saw says whether the pointer is inside the window.
export function pointerInWindow(at, win = window) {
  if (!at) return false;
  const x = at.x - win.screenX;
  const y = at.y - win.screenY;
  return x >= 0 && y >= 0 && x < win.innerWidth && y < win.innerHeight;
}

export function usePointerState() {
  const [hovered, setHovered] = useState(false);
  const pointerInsideRef = useRef(false);
  const lastMoveRef = useRef(0);
  const lastAtRef = useRef(null);
  // Where the pointer came in, until its move over the edge strip has asked for the capsule.
  const enteredAtRef = useRef(null);
  return { hovered, setHovered, pointerInsideRef, lastMoveRef, lastAtRef, enteredAtRef };
}

// onWindowBlur: what else the window losing focus ends (the hover always does).
export function useHoverIntent({ timers, pointer, rootRef, collapse, onWindowBlur }) {
  const { hovered, setHovered, pointerInsideRef, lastMoveRef, lastAtRef, enteredAtRef } = pointer;
  const { restore } = collapse;
  const live = useLatest({ hovered, collapsed: collapse.collapsed, peeking: collapse.peeking });

  const onPointerEnter = useCallback(
    (event) => {
      if (live.current.peeking) return;
      lastAtRef.current = pointAt(event);
      enteredAtRef.current = lastAtRef.current;
      pointerInsideRef.current = true;
      lastMoveRef.current = Date.now();
      timers.clear('leave');
      // On the edge strip the intent waits for the pointer to move (onPointerMove).
      if (live.current.hovered || live.current.collapsed) return;
      timers.set(
        'enter',
        () => {
          if (pointerInsideRef.current && !live.current.collapsed) setHovered(true);
        },
        T.hoverMs,
      );
    },
    [timers, live, pointerInsideRef, lastMoveRef, lastAtRef, enteredAtRef, setHovered],
  );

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
  // The edge strip that appears under a resting pointer gets an entry too; only a pointer that
  // then moves over the strip means to bring the capsule back.
  const onPointerMove = useCallback(
    (event) => {
      lastMoveRef.current = Date.now();
      lastAtRef.current = pointAt(event);
      const now = live.current;
      if (!now.collapsed || now.peeking || !pointerInsideRef.current || !enteredAtRef.current) return;
      if (samePoint(lastAtRef.current, enteredAtRef.current)) return;
      // One restore per entry: moves that come before the restored pill is drawn ask no more.
      enteredAtRef.current = null;
      timers.set(
        'enter',
        () => {
          if (pointerInsideRef.current) restore(true, false);
        },
        T.hoverCollapsedMs,
      );
    },
    [timers, restore, live, pointerInsideRef, lastMoveRef, lastAtRef, enteredAtRef],
  );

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
