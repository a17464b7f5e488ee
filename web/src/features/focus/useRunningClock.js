// The instant today's focused time is computed at: now whenever the lists change or the window
// is seen again, and once a minute while a timer runs and the window can be seen.
import { useEffect, useMemo, useState } from 'react';
import { useWindowSeen } from '../../components/useWindowSeen.js';
import { isRunningTask } from '../../lib/focusTime.js';

const TICK_MS = 60_000;

export function useRunningClock(snapshot) {
  const seen = useWindowSeen();
  const [clock, setClock] = useState(() => new Date());
  const todayTasks = snapshot?.todayTasks;
  const rolloverTasks = snapshot?.rolloverTasks;
  const anyRunning = useMemo(
    () => [...(todayTasks ?? []), ...(rolloverTasks ?? [])].some((t) => t.status === 'pending' && isRunningTask(t)),
    [todayTasks, rolloverTasks],
  );
  useEffect(() => {
    setClock(new Date());
    if (!anyRunning || !seen) return undefined;
    const timer = setInterval(() => setClock(new Date()), TICK_MS);
    return () => clearInterval(timer);
  }, [anyRunning, todayTasks, rolloverTasks, seen]);
  return clock;
}
