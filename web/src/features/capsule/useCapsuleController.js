// The capsule's interaction state and its timers, mirrored to the native window: hover,
// collapse and restore, auto-hide, edge peek, the carousel, drawers and layout requests.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { backendApi } from '../../api/backendApi.js';
import { listenWhileMounted } from '../../api/events.js';
import { isInsideShell } from '../../api/shell.js';
import { useAppearance } from '../appearance/useAppearance.js';
import {
  aiActivityPulses,
  autoCarouselTarget,
  capsuleFace,
  capsuleLayoutRequest,
  capsuleSizeOf,
  carouselStep,
  currentTaskOf,
  edgePeekIntervalMs,
  focusSlots,
  isRunning,
  peekMessage,
  quickSwitchCandidates,
} from './capsuleRules.js';
import { dismissFirstHint, firstHintPending } from './firstHint.js';
import { useAiSquadSessions } from './useAiSquadSessions.js';

export const CAPSULE_TIMING = {
  hoverCollapsedMs: 65,
  hoverMs: 100,
  leaveMs: 220,
  documentLeaveMs: 180,
  idleCheckMs: 700,
  idleAfterMs: 1400,
  dockOutMs: 130,
  undockMs: 190,
  autoHideMs: 5000,
  peekShowMs: 5500,
  expandGuardMs: 1500,
  clickMs: 210,
  dragSettleMs: 360,
  celebrationMs: 3200,
  hintMs: 5200,
  popoverCloseMs: 115,
  carouselMs: 6000,
  regainMs: 140,
  aiPulseMs: 2200,
};
const T = CAPSULE_TIMING;

// The latest render's values for timers and handlers, written once the render is committed.
function useLatest(value) {
  const ref = useRef(value);
  useLayoutEffect(() => {
    ref.current = value;
  });
  return ref;
}

// Named timers of one view, all cleared on unmount.
function useTimers() {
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

export function useCapsuleController(props, rootRef, composingRef) {
  const { settings, activeTaskAlert, activePeriodicReminder, latestAiActivity } = props;
  const size = capsuleSizeOf(settings?.capsuleSize);
  const slots = useMemo(() => focusSlots(props.focusedTasks), [props.focusedTasks]);
  const timers = useTimers();

  const [selectedId, setSelectedId] = useState(null);
  const [direction, setDirection] = useState('up');
  const [hovered, setHovered] = useState(false);
  const [layoutDir, setLayoutDir] = useState('top');
  const [subtasksOpen, setSubtasksOpen] = useState(false);
  const [subtasksClosing, setSubtasksClosing] = useState(false);
  const [quickSwitchOpen, setQuickSwitchOpen] = useState(false);
  const [idleDrawer, setIdleDrawer] = useState('none');
  const [captureText, setCaptureText] = useState('');
  const [submitting, setSubmitting] = useState(false);
  const [subtaskText, setSubtaskText] = useState('');
  const [adding, setAdding] = useState(false);
  const [collapsed, setCollapsed] = useState(false);
  const [peeking, setPeeking] = useState(false);
  const [dockingOut, setDockingOut] = useState(false);
  const [undockSpring, setUndockSpring] = useState(false);
  const [pinned, setPinned] = useState(false);
  const [expanding, setExpanding] = useState(false);
  const [dragging, setDragging] = useState(false);
  const [dockEdge, setDockEdge] = useState(settings?.capsuleDockEdge || 'none');
  const { prefs } = useAppearance();
  const [aiPulse, setAiPulse] = useState(false);
  const [celebration, setCelebration] = useState(null);
  const [peekText, setPeekText] = useState('');
  const [relayout, setRelayout] = useState(0);
  const [hintShown, setHintShown] = useState(() => firstHintPending());

  const pointerInside = useRef(false);
  const lastMove = useRef(0);
  const restoring = useRef(false);
  const expandingRef = useRef(false);
  const dragStart = useRef(null);
  const draggingRef = useRef(false);
  const [mountedAt] = useState(() => Date.now());
  const seenActivity = useRef(null);

  const currentTask = currentTaskOf(slots, selectedId);
  const alert = Boolean(activeTaskAlert || activePeriodicReminder);
  const face = capsuleFace({
    collapsed,
    taskAlert: activeTaskAlert,
    periodic: activePeriodicReminder,
    celebration,
    currentTask,
  });
  const docked = dockEdge !== 'none';

  const live = useLatest({ collapsed, peeking, hovered, alert, expanding, slots, selectedId, currentTask, props });

  useEffect(() => setDockEdge(settings?.capsuleDockEdge || 'none'), [settings?.capsuleDockEdge]);

  const aiSessions = useAiSquadSessions(prefs);

  // A task that becomes current closes the idle drawer and clears its text.
  const currentId = currentTask?.id ?? null;
  useEffect(() => {
    if (!currentId) return;
    setIdleDrawer('none');
    setCaptureText('');
  }, [currentId]);

  const dismissHint = useCallback(() => {
    setHintShown((shown) => {
      if (shown) dismissFirstHint();
      return false;
    });
  }, []);

  const closeSubtasks = useCallback(
    (animated = false) => {
      if (!animated) {
        timers.clear('popoverClose');
        setSubtasksClosing(false);
        setSubtasksOpen(false);
        return;
      }
      setSubtasksClosing(true);
      timers.set(
        'popoverClose',
        () => {
          setSubtasksClosing(false);
          setSubtasksOpen(false);
        },
        T.popoverCloseMs,
      );
    },
    [timers],
  );

  // Collapse: the pill docks out, then the window becomes an edge strip.
  const startCollapse = useCallback(() => {
    timers.clear('autoHide');
    timers.clear('peekEnd');
    setPeeking(false);
    setHovered(false);
    closeSubtasks();
    setQuickSwitchOpen(false);
    setIdleDrawer('none');
    setDockingOut(true);
    timers.set(
      'collapse',
      () => {
        setDockingOut(false);
        setCollapsed(true);
        backendApi.setCapsuleCollapsed(true).catch(() => {});
      },
      T.dockOutMs,
    );
  }, [timers, closeSubtasks]);

  const playUndock = useCallback(() => {
    setUndockSpring(true);
    timers.set('undock', () => setUndockSpring(false), T.undockMs);
  }, [timers]);

  const restore = useCallback(
    async (hoverIntent, passive) => {
      if (restoring.current) return;
      restoring.current = true;
      if (passive) {
        setHovered(false);
        setPeekText(peekMessage(live.current.props.todayFocusedSec ?? 0, live.current.props.locale, new Date()));
      }
      try {
        await backendApi.setCapsuleCollapsed(false, passive);
      } catch {
        // A failed restore still shows the pill.
      }
      requestAnimationFrame(() => {
        restoring.current = false;
        setPeeking(passive);
        setCollapsed(false);
        playUndock();
        if (hoverIntent && !passive) {
          timers.set(
            'hoverAfterRestore',
            () => {
              const now = live.current;
              if (pointerInside.current && !now.collapsed && !now.peeking) setHovered(true);
            },
            T.hoverMs,
          );
        }
      });
    },
    [timers, playUndock, live],
  );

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
    live.current.props.onExpandPanel?.();
  }, [timers, dismissHint, live]);

  // Hover.
  const onPointerEnter = useCallback(() => {
    if (live.current.peeking) return;
    pointerInside.current = true;
    lastMove.current = Date.now();
    timers.clear('leave');
    if (live.current.hovered) return;
    const wasCollapsed = live.current.collapsed;
    timers.set(
      'enter',
      () => {
        if (!pointerInside.current) return;
        if (wasCollapsed) restore(true, false);
        else setHovered(true);
      },
      wasCollapsed ? T.hoverCollapsedMs : T.hoverMs,
    );
  }, [timers, restore, live]);

  const leaveAfter = useCallback(
    (ms) => {
      if (live.current.peeking) return;
      pointerInside.current = false;
      timers.clear('enter');
      timers.set(
        'leave',
        () => {
          if (!pointerInside.current) setHovered(false);
        },
        ms,
      );
    },
    [timers, live],
  );
  const onPointerLeave = useCallback(() => leaveAfter(T.leaveMs), [leaveAfter]);
  const onPointerMove = useCallback(() => {
    lastMove.current = Date.now();
  }, []);

  useEffect(() => {
    const onDocLeave = () => leaveAfter(T.documentLeaveMs);
    const onBlur = () => {
      setHovered(false);
      if (!composingRef.current) setIdleDrawer((d) => (d === 'capture' ? 'none' : d));
    };
    document.documentElement.addEventListener('mouseleave', onDocLeave);
    window.addEventListener('blur', onBlur);
    return () => {
      document.documentElement.removeEventListener('mouseleave', onDocLeave);
      window.removeEventListener('blur', onBlur);
    };
  }, [leaveAfter, composingRef]);

  // While the toolbar shows, a pointer that went still outside the view hides it.
  useEffect(() => {
    if (!hovered) return undefined;
    const id = setInterval(() => {
      const under = rootRef.current?.matches?.(':hover');
      if (Date.now() - lastMove.current >= T.idleAfterMs && !under) setHovered(false);
    }, T.idleCheckMs);
    return () => clearInterval(id);
  }, [hovered, rootRef]);

  // Auto-hide of a docked capsule.
  const autoHideOn = settings?.capsuleAutoHide !== false;
  const canAutoHide =
    autoHideOn &&
    docked &&
    !collapsed &&
    !dockingOut &&
    !peeking &&
    !pinned &&
    !hovered &&
    !subtasksOpen &&
    !quickSwitchOpen &&
    idleDrawer === 'none' &&
    !celebration &&
    !alert;
  useEffect(() => {
    if (!canAutoHide) {
      timers.clear('autoHide');
      return undefined;
    }
    timers.set('autoHide', startCollapse, T.autoHideMs);
    return () => timers.clear('autoHide');
  }, [canAutoHide, timers, startCollapse]);

  // Passive edge peek while collapsed.
  const peekOn = settings?.capsuleEdgePeek !== false && autoHideOn && docked && collapsed && slots.length > 0;
  const peekEvery = edgePeekIntervalMs(settings?.capsuleEdgePeekIntervalMin ?? undefined);
  useEffect(() => {
    if (!peekOn) return undefined;
    const id = setInterval(async () => {
      if (!live.current.collapsed || pointerInside.current || restoring.current) return;
      await restore(false, true);
      timers.set(
        'peekEnd',
        () => {
          const now = live.current;
          if (now.peeking && !now.collapsed && !now.alert) startCollapse();
        },
        T.peekShowMs,
      );
    }, peekEvery);
    return () => clearInterval(id);
  }, [peekOn, peekEvery, restore, startCollapse, timers, live]);

  // A new alert cancels the peek end and auto-hide, and brings the pill back.
  const alertKey = activeTaskAlert?.id ?? activePeriodicReminder?.id ?? (alert ? 'alert' : null);
  useEffect(() => {
    if (!alertKey) return;
    timers.clear('peekEnd');
    timers.clear('autoHide');
    const now = live.current;
    if (now.peeking || now.collapsed) {
      setPeeking(false);
      restore(false, false);
    }
  }, [alertKey, timers, restore, live]);

  // Native events.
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
        if (restoring.current) return;
        setCollapsed(false);
        playUndock();
      }),
      listenWhileMounted('focus-attention-pulse', ({ payload }) => {
        if (payload?.taskId) setSelectedId(payload.taskId);
        setPeeking(false);
        setCollapsed(false);
        timers.clear('peekEnd');
        backendApi.setCapsuleCollapsed(false, false).catch(() => {});
      }),
    ];
    return () => stops.forEach((stop) => stop());
  }, [playUndock, timers]);

  // Regaining the page re-sends the collapse, or one more layout request.
  useEffect(() => {
    if (!isInsideShell()) return undefined;
    const regain = () => {
      if (document.visibilityState === 'hidden') return;
      timers.set(
        'regain',
        () => {
          if (expandingRef.current) return;
          if (live.current.collapsed) backendApi.setCapsuleCollapsed(true).catch(() => {});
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
  }, [timers, live]);

  // Automatic carousel: moves the selection only, never starts a timer.
  const carouselRuns =
    prefs.capsuleAutoCarousel !== false &&
    slots.length > 1 &&
    !hovered &&
    !collapsed &&
    !subtasksOpen &&
    !quickSwitchOpen &&
    !celebration &&
    !alert;
  useEffect(() => {
    if (!carouselRuns) return undefined;
    const id = setInterval(() => {
      const target = autoCarouselTarget(live.current.slots, live.current.currentTask?.id ?? live.current.selectedId);
      if (!target) return;
      setDirection('up');
      setSelectedId(target.id);
    }, T.carouselMs);
    return () => clearInterval(id);
  }, [carouselRuns, live]);

  const selectAndStart = useCallback(
    (task, dir) => {
      if (dir) setDirection(dir);
      setSelectedId(task.id);
      if (!isRunning(task)) live.current.props.onToggleFocus?.(task.id);
    },
    [live],
  );

  const step = useCallback(
    (k) => {
      const next = carouselStep(live.current.slots, live.current.currentTask?.id, k);
      if (next) selectAndStart(next.task, next.direction);
    },
    [selectAndStart, live],
  );

  // Celebration of a task completed from the capsule.
  const completeTask = useCallback(
    (task) => {
      closeSubtasks();
      setCelebration({ id: task.id, title: task.title });
      timers.set('celebration', () => setCelebration(null), T.celebrationMs);
      live.current.props.onToggleComplete?.(task.id);
    },
    [closeSubtasks, timers, live],
  );
  const undoCelebration = useCallback(() => {
    const shown = celebration;
    timers.clear('celebration');
    setCelebration(null);
    if (shown) live.current.props.onUndoComplete?.(shown.id);
  }, [celebration, timers, live]);

  // AI pulse on a fresh activity.
  const activityId = latestAiActivity?.id ?? null;
  useEffect(() => {
    if (!activityId || activityId === seenActivity.current) return;
    seenActivity.current = activityId;
    if (!aiActivityPulses(live.current.props.latestAiActivity, mountedAt, Date.now())) return;
    setAiPulse(true);
    timers.set('aiPulse', () => setAiPulse(false), T.aiPulseMs);
  }, [activityId, timers, live, mountedAt]);

  // Title clicks: a single click waits; a double click expands.
  const clickTitle = useCallback(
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
    [timers, dismissHint],
  );
  const doubleClickTitle = useCallback(() => {
    timers.clear('click');
    setQuickSwitchOpen(false);
    setIdleDrawer('none');
    expandToPanel();
  }, [timers, expandToPanel]);

  // Dragging the pill moves the window.
  const onPillMouseDown = useCallback((event) => {
    if (event.button !== 0 || event.target.closest?.('button, input, textarea, [data-no-drag="true"]')) return;
    dragStart.current = { x: event.clientX, y: event.clientY };
  }, []);
  const onPillMouseMove = useCallback(
    async (event) => {
      const start = dragStart.current;
      if (!start || !(event.buttons & 1)) return;
      if (Math.hypot(event.clientX - start.x, event.clientY - start.y) < 4) return;
      dragStart.current = null;
      setHovered(false);
      setDragging(true);
      draggingRef.current = true;
      try {
        await backendApi.startWindowDrag();
      } catch {
        // The pill stays where it is.
      }
      timers.set(
        'drag',
        () => {
          setDragging(false);
          draggingRef.current = false;
        },
        T.dragSettleMs,
      );
    },
    [timers],
  );
  const dropDrag = useCallback(() => {
    dragStart.current = null;
  }, []);
  const dragWindowNow = useCallback((event) => {
    if (event.button !== 0 || event.target.closest?.('button, input')) return;
    backendApi.startWindowDrag().catch(() => {});
  }, []);

  // The first-use hint hides by itself while it can be seen.
  const focusListShown = hovered && slots.length > 1 && !subtasksOpen && !quickSwitchOpen && !celebration;
  const hintVisible =
    hintShown &&
    !quickSwitchOpen &&
    !focusListShown &&
    !subtasksOpen &&
    !celebration &&
    !activeTaskAlert &&
    (currentTask || idleDrawer === 'none');
  useEffect(() => {
    if (!hintVisible || collapsed || alert) return undefined;
    timers.set('hint', dismissHint, T.hintMs);
    return () => timers.clear('hint');
  }, [hintVisible, collapsed, alert, timers, dismissHint]);

  const candidates = currentTask ? quickSwitchCandidates(slots, currentTask.id, props.todayPendingTasks) : [];
  const subtasks = currentTask?.subtasks ?? [];
  const errorShown = Boolean(props.errorMessage);
  const request = capsuleLayoutRequest({
    collapsed,
    dockingOut,
    expanding,
    dragging,
    peeking,
    taskAlert: activeTaskAlert,
    periodic: activePeriodicReminder,
    height: size.height,
    hovered,
    celebration,
    currentTask,
    idleDrawer,
    pendingCount: props.todayPendingTasks?.length ?? 0,
    quickSwitchOpen,
    subtaskCount: subtasks.length,
    candidateCount: candidates.length,
    focusListShown,
    focusedCount: slots.length,
    subtasksOpen,
    allSubtasksDone: subtasks.length > 0 && subtasks.every((s) => s.completed),
    hintShown: hintVisible,
    errorShown,
  });
  const top = request?.topExtra ?? null;
  const bottom = request?.bottomExtra ?? null;
  useEffect(() => {
    if (top === null) return undefined;
    let current = true;
    backendApi
      .setCapsuleLayout(top, bottom, size.width)
      .then((dir) => {
        if (current) setLayoutDir(dir === 'bottom' ? 'bottom' : 'top');
      })
      .catch(() => {});
    return () => {
      current = false;
    };
  }, [top, bottom, size.width, relayout]);

  const toolbarShown = hovered && !celebration && !activeTaskAlert && idleDrawer !== 'capture' && !subtasksOpen;

  return {
    size,
    slots,
    face,
    currentTask,
    candidates,
    direction,
    hovered,
    toolbarShown,
    layoutDir,
    subtasksOpen,
    subtasksClosing,
    quickSwitchOpen,
    focusListShown,
    idleDrawer,
    captureText,
    submitting,
    subtaskText,
    adding,
    collapsed,
    peeking,
    dockingOut,
    undockSpring,
    pinned,
    dockEdge,
    docked,
    prefs,
    aiSessions,
    aiPulse,
    celebration,
    peekText,
    hintVisible,
    errorShown,
    timers,
    set: {
      setSubtasksOpen,
      setQuickSwitchOpen,
      setIdleDrawer,
      setCaptureText,
      setSubmitting,
      setSubtaskText,
      setAdding,
      setPinned,
      setSelectedId,
      setDirection,
    },
    actions: {
      dismissHint,
      closeSubtasks,
      startCollapse,
      restore,
      expandToPanel,
      step,
      selectAndStart,
      completeTask,
      undoCelebration,
      clickTitle,
      doubleClickTitle,
      onPointerEnter,
      onPointerLeave,
      onPointerMove,
      onPillMouseDown,
      onPillMouseMove,
      dropDrag,
      dragWindowNow,
      openLink: (url) => backendApi.openExternalUrl(url).catch(() => {}),
    },
  };
}
