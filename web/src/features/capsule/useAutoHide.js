// A docked capsule hides by itself when left alone, peeks out of the edge now and then while
// hidden, and comes back for an alert.
import { useEffect } from 'react';
import { CAPSULE_TIMING as T } from './capsuleTiming.js';
import { edgePeekIntervalMs } from './capsuleRules.js';
import { useLatest } from '../../components/useTimers.js';

// busy: anything else that keeps the pill out (hover, a drawer, the celebration, an alert).
export function useAutoHide({ timers, settings, docked, busy, collapse }) {
  const { collapsed, dockingOut, peeking, pinned, startCollapse } = collapse;
  const canAutoHide =
    settings?.capsuleAutoHide !== false && docked && !collapsed && !dockingOut && !peeking && !pinned && !busy;
  useEffect(() => {
    if (!canAutoHide) {
      timers.clear('autoHide');
      return undefined;
    }
    timers.set('autoHide', startCollapse, T.autoHideMs);
    return () => timers.clear('autoHide');
  }, [canAutoHide, timers, startCollapse]);
}

export function useEdgePeek({ timers, settings, docked, focusedCount, alert, collapse, pointer }) {
  const { pointerInsideRef } = pointer;
  const { collapsed, restore, restoringRef, startCollapse, live } = collapse;
  const alertNow = useLatest(alert);
  const peekOn =
    settings?.capsuleEdgePeek !== false &&
    settings?.capsuleAutoHide !== false &&
    docked &&
    collapsed &&
    focusedCount > 0;
  const peekEvery = edgePeekIntervalMs(settings?.capsuleEdgePeekIntervalMin ?? undefined);
  useEffect(() => {
    if (!peekOn) return undefined;
    const id = setInterval(async () => {
      if (!live.current.collapsed || pointerInsideRef.current || restoringRef.current) return;
      await restore(false, true);
      timers.set(
        'peekEnd',
        () => {
          const now = live.current;
          if (now.peeking && !now.collapsed && !alertNow.current) startCollapse();
        },
        T.peekShowMs,
      );
    }, peekEvery);
    return () => clearInterval(id);
  }, [peekOn, peekEvery, restore, startCollapse, timers, live, alertNow, pointerInsideRef, restoringRef]);
}

// A new alert cancels the peek's end and auto-hide, and brings the pill back.
export function useAlertRestore({ timers, alertKey, collapse }) {
  const { restore, setPeeking, live } = collapse;
  useEffect(() => {
    if (!alertKey) return;
    timers.clear('peekEnd');
    timers.clear('autoHide');
    const now = live.current;
    if (now.peeking || now.collapsed) {
      setPeeking(false);
      restore(false, false);
    }
  }, [alertKey, timers, restore, setPeeking, live]);
}
