// The instant today's focused time is computed at: now whenever the lists change, and once a
// minute while a timer runs.
import { useEffect, useMemo, useState } from 'react';
import { isRunningTask } from '../../lib/focusTime.js';

const TICK_MS = 60_000;

export function useRunningClock(snapshot) {
  const [clock, setClock] = useState(() => new Date());
  const todayTasks = snapshot?.todayTasks;
  const rolloverTasks = snapshot?.rolloverTasks;
  const anyRunning = useMemo(
    () => [...(todayTasks ?? []), ...(rolloverTasks ?? [])].some((t) => t.status === 'pending' && isRunningTask(t)),
    [todayTasks, rolloverTasks],
  );
  useEffect(() => {
    setClock(new Date());
    if (!anyRunning) return undefined;
    const timer = setInterval(() => setClock(new Date()), TICK_MS);
    return () => clearInterval(timer);
  }, [anyRunning, todayTasks, rolloverTasks]);
  return clock;
}
