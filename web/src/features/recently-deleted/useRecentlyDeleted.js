// Deleting with undo and the recently deleted list: kept in web storage, swept of entries older
// than an hour. Failures of deleting and restoring go back to the caller.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { useWindowSeen } from '../../components/useWindowSeen.js';
import { uiText } from '../../i18n/uiText.js';
import { dropExpired, loadRecentDeleted, saveRecentDeleted, withDeletedEntry, withoutEntry } from './recentDeleted.js';

const SWEEP_MS = 30_000;

export function useRecentlyDeleted({ load, locale, showUndoToast }) {
  const [entries, setEntries] = useState(() => loadRecentDeleted());
  const held = useRef(entries);

  const store = useCallback((list) => {
    const kept = saveRecentDeleted(list);
    held.current = kept;
    setEntries(kept);
  }, []);

  const remember = useCallback(
    (task) => {
      const nowMs = Date.now();
      store(withDeletedEntry(held.current, { id: task.id, title: task.title, deletedAt: nowMs }, nowMs));
    },
    [store],
  );
  const forget = useCallback((id) => store(withoutEntry(held.current, id)), [store]);

  // Swept while the window can be seen, and at once when it is again.
  const seen = useWindowSeen();
  useEffect(() => {
    if (!seen) return undefined;
    const sweep = () => {
      const kept = dropExpired(held.current);
      if (kept) store(kept);
    };
    sweep();
    const timer = setInterval(sweep, SWEEP_MS);
    return () => clearInterval(timer);
  }, [store, seen]);

  const restore = useCallback(
    (id) =>
      runAction(ON_FAILURE.RETURN, async () => {
        await backendApi.restoreTask(id);
        forget(id);
        await load();
      }),
    [forget, load],
  );

  const softDeleteWithUndo = useCallback(
    (task) =>
      runAction(ON_FAILURE.RETURN, async () => {
        await backendApi.softDeleteTask(task.id);
        remember(task);
        await load();
        showUndoToast('delete', task.title, uiText(locale).app.deletedUndo(task.title), () =>
          runAction(ON_FAILURE.STOP, () => restore(task.id)),
        );
      }),
    [load, locale, remember, restore, showUndoToast],
  );

  return { entries, restore, softDeleteWithUndo };
}
