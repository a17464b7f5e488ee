// What the native side tells the capsule (dock edge, collapse, attention), and regaining the
// page, which sends the collapse again or one more layout request.
import { useEffect, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { listenWhileMounted } from '../../api/events.js';
import { isInsideShell } from '../../api/shell.js';
import { CAPSULE_TIMING as T } from './capsuleTiming.js';

// Returns the relayout counter, raised each time the page is regained uncollapsed.
export function useCapsuleNativeEvents({ timers, collapse, setDockEdge, select, expandingRef }) {
  const { setCollapsed, setPeeking, restoringRef, playUndock, live } = collapse;
  const [relayout, setRelayout] = useState(0);

  useEffect(() => {
    if (!isInsideShell()) return undefined;
    const stops = [
      listenWhileMounted('capsule-dock-changed', ({ payload }) =>
        setDockEdge(typeof payload === 'string' ? payload : 'none'),
      ),
      listenWhileMounted('capsule-collapsed-changed', ({ payload }) => {
        if (payload) {
          setCollapsed(true);
          return;
        }
        if (restoringRef.current) return;
        setCollapsed(false);
        playUndock();
      }),
      listenWhileMounted('focus-attention-pulse', ({ payload }) => {
        if (payload?.taskId) select(payload.taskId);
        setPeeking(false);
        setCollapsed(false);
        timers.clear('peekEnd');
        runAction(ON_FAILURE.STOP, () => backendApi.setCapsuleCollapsed(false, false));
      }),
    ];
    return () => stops.forEach((stop) => stop());
  }, [playUndock, timers, setDockEdge, setCollapsed, setPeeking, restoringRef, select]);

  useEffect(() => {
    if (!isInsideShell()) return undefined;
    const regain = () => {
      if (document.visibilityState === 'hidden') return;
      timers.set(
        'regain',
        () => {
          if (expandingRef.current) return;
          if (live.current.collapsed) runAction(ON_FAILURE.STOP, () => backendApi.setCapsuleCollapsed(true));
          else setRelayout((n) => n + 1);
        },
        T.regainMs,
      );
    };
    window.addEventListener('focus', regain);
    window.addEventListener('pageshow', regain);
    document.addEventListener('visibilitychange', regain);
    return () => {
      window.removeEventListener('focus', regain);
      window.removeEventListener('pageshow', regain);
      document.removeEventListener('visibilitychange', regain);
    };
  }, [timers, live, expandingRef]);

  return relayout;
}
