// The recent days' tasks, fetched while the calendar or journey tab is shown, and the tasks the
// panel made for other dates, kept until the history holds them.
import { useCallback, useEffect, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { withOtherDayTask, withoutHistoryTasks } from './panelTasks.js';

const HISTORY_DAYS = 30;

export function usePanelHistory(activeTab, snapshot) {
  const [history, setHistory] = useState([]);
  const [otherDayTasks, setOtherDayTasks] = useState([]);
  const wanted = activeTab === 'calendar' || activeTab === 'trajectory';
  const { todayTasks, rolloverTasks, logicalToday } = snapshot;

  useEffect(() => {
    if (!wanted) return undefined;
    // A newer request or a tab change makes this answer stale.
    let current = true;
    runAction(ON_FAILURE.STOP, () => backendApi.getHistoryTasks(HISTORY_DAYS)).then((result) => {
      if (!current) return;
      const list = result.ok && Array.isArray(result.value) ? result.value : [];
      setHistory(list);
      setOtherDayTasks((kept) => withoutHistoryTasks(kept, list));
    });
    return () => {
      current = false;
    };
  }, [activeTab, wanted, todayTasks, rolloverTasks]);

  const rememberOtherDay = useCallback(
    (task) => setOtherDayTasks((list) => withOtherDayTask(list, task, logicalToday)),
    [logicalToday],
  );
  return { history, otherDayTasks, rememberOtherDay };
}
