// Collapse into the edge strip and restore from it, mirrored to the native window; the dock edge.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { useUnseenMark } from '../../components/motion.js';
import { CAPSULE_TIMING as T } from './capsuleTiming.js';
import { peekMessage } from './capsuleRules.js';
import { pointerInWindow } from './useCapsuleHover.js';
import { useLatest } from '../../components/useTimers.js';

export function useDockEdge(settingsEdge) {
  const [dockEdge, setDockEdge] = useState(settingsEdge || 'none');
  useEffect(() => setDockEdge(settingsEdge || 'none'), [settingsEdge]);
  return [dockEdge, setDockEdge];
}

// pointer: the hover state of usePointerState; closeDrawers ends every drawer at once.
export function useCollapse({ timers, pointer, closeDrawers, todayFocusedSec, locale }) {
  const [collapsed, setCollapsed] = useState(false);
  const [peeking, setPeeking] = useState(false);
  const [dockingOut, setDockingOut] = useState(false);
  const [undockSpring, setUndockSpring] = useState(false);
  const [pinned, setPinned] = useState(false);
  const [peekText, setPeekText] = useState('');
  const restoringRef = useRef(false);
  const live = useLatest({ collapsed, peeking, todayFocusedSec, locale });
  useUnseenMark('collapsed', collapsed);
  const { setHovered, pointerInsideRef, lastAtRef } = pointer;

  // The pill docks out, then the window becomes an edge strip. The handle is drawn once the
  // native side has the strip's frame, which it shows with the page's frame for it.
  const startCollapse = useCallback(() => {
    timers.clear('autoHide');
    timers.clear('peekEnd');
    setPeeking(false);
    setHovered(false);
    closeDrawers();
    setDockingOut(true);
    timers.set(
      'collapse',
      async () => {
        await runAction(ON_FAILURE.STOP, () => backendApi.setCapsuleCollapsed(true));
        setDockingOut(false);
        setCollapsed(true);
      },
      T.dockOutMs,
    );
  }, [timers, setHovered, closeDrawers]);

  const playUndock = useCallback(() => {
    setUndockSpring(true);
    timers.set('undock', () => setUndockSpring(false), T.undockMs);
  }, [timers]);

  // One restore at a time; a failed one still shows the pill.
  const restore = useCallback(
    async (hoverIntent, passive) => {
      if (restoringRef.current) return;
      restoringRef.current = true;
      if (passive) {
        setHovered(false);
        setPeekText(peekMessage(live.current.todayFocusedSec ?? 0, live.current.locale, new Date()));
      }
      await runAction(ON_FAILURE.STOP, () => backendApi.setCapsuleCollapsed(false, passive));
      requestAnimationFrame(() => {
        restoringRef.current = false;
        setPeeking(passive);
        setCollapsed(false);
        playUndock();
        if (hoverIntent && !passive) {
          timers.set(
            'hoverAfterRestore',
            () => {
              // The resize sends leaves and enters of its own; where the pointer was decides.
              const now = live.current;
              pointerInsideRef.current = pointerInWindow(lastAtRef.current);
              if (pointerInsideRef.current && !now.collapsed && !now.peeking) setHovered(true);
            },
            T.hoverMs,
          );
        }
      });
    },
    [timers, playUndock, live, setHovered, pointerInsideRef, lastAtRef],
  );

  return {
    collapsed,
    setCollapsed,
    peeking,
    setPeeking,
    dockingOut,
    undockSpring,
    pinned,
    togglePin: () => setPinned(!pinned),
    peekText,
    restoringRef,
    startCollapse,
    playUndock,
    restore,
    restoreFromHandle: () => restore(true, false),
    live,
  };
}
