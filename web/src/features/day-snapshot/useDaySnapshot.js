// The main window's one copy of the day snapshot: loading with first-load retries, coalesced
// reloads, optimistic plans with roll-back.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { defaultSettingsCopy } from '../../api/defaults.js';
import { eventsReceived } from '../../api/events.js';
import { errorText } from '../../api/shell.js';
import { coalesced } from '../../lib/coalesce.js';
import { logicalDate } from '../../lib/dates.js';
import { firstSnapshotAtStart } from './firstSnapshot.js';

export const LOAD_RETRY_DELAYS_MS = [250, 500, 1000, 1500, 2000];

// Written on the document root after every load and before every settings save.
export function applyStyleVariables(settings, root = document.documentElement) {
  if (!settings) return;
  const capsule = settings.capsuleOpacity ?? 0.84;
  root.style.setProperty('--panel-opacity', String(settings.opacity));
  root.style.setProperty('--capsule-opacity', String(capsule));
  root.style.setProperty('--capsule-hover-opacity', String(Math.min(1, Math.round((capsule + 0.12) * 100) / 100)));
}

// The store's text for a settings record that no longer reads; saving a whole record mends it.
export const isUnreadableSettingsError = (message) => /^parse settings: /.test(message ?? '');

export function useDaySnapshot({ showErrorToast }) {
  // The snapshot asked for at the page's start: the first frame's when it came in time, else the
  // answer the first load waits for instead of asking again.
  const [start] = useState(() => {
    const first = firstSnapshotAtStart();
    // On the root before the first layout, so the first frame is laid out once.
    if (first?.snapshot) applyStyleVariables(first.snapshot.settings);
    return first;
  });
  const [snapshot, setSnapshot] = useState(start?.snapshot ?? null);
  const [loadError, setLoadError] = useState(null);
  const held = useRef(start?.snapshot ?? null);
  const loadedOnce = useRef(Boolean(start?.snapshot));
  const startReply = useRef(start?.reply ?? null);
  const retryCount = useRef(0);
  const retryTimer = useRef(null);
  const loader = useRef(null);

  const commit = useCallback((next) => {
    held.current = next;
    setSnapshot(next);
  }, []);
  const current = useCallback(() => held.current, []);

  const loadOnce = useCallback(async () => {
    clearTimeout(retryTimer.current);
    retryTimer.current = null;
    const hour = held.current?.settings?.rolloverHour ?? 4;
    const reply = startReply.current;
    startReply.current = null;
    // After a first success a failed load only shows the toast; before it, it retries.
    const loaded = await runAction(
      loadedOnce.current ? ON_FAILURE.TOAST : ON_FAILURE.STOP,
      () => reply ?? backendApi.getSnapshot(logicalDate(new Date(), hour)),
      { showError: showErrorToast },
    );
    if (loaded.ok) {
      loadedOnce.current = true;
      retryCount.current = 0;
      setLoadError(null);
      commit(loaded.value);
      applyStyleVariables(loaded.value?.settings);
    } else if (!loadedOnce.current) {
      if (retryCount.current < LOAD_RETRY_DELAYS_MS.length) {
        const delay = LOAD_RETRY_DELAYS_MS[retryCount.current];
        retryCount.current += 1;
        retryTimer.current = setTimeout(() => loader.current?.(), delay);
      } else {
        setLoadError(errorText(loaded.error));
      }
    }
  }, [commit, showErrorToast]);

  // A burst of change events is one reload; a reload asked for during one runs once after it.
  const load = useCallback(() => {
    if (!loader.current) loader.current = coalesced(() => loadOnce());
    return loader.current();
  }, [loadOnce]);

  const retryLoad = useCallback(() => {
    retryCount.current = 0;
    setLoadError(null);
    load();
  }, [load]);

  // The defaults saved over an unreadable record, with a blank token for which the store makes one.
  const restoreDefaultSettings = useCallback(async () => {
    const saved = await runAction(
      ON_FAILURE.TOAST,
      () => backendApi.saveSettings({ ...defaultSettingsCopy(), aiApiToken: '' }),
      { showError: setLoadError },
    );
    if (saved.ok) retryLoad();
  }, [retryLoad]);

  // What changed after the start's snapshot was taken came as an event before the page listened.
  useLayoutEffect(() => {
    if (eventsReceived() === 0) return;
    startReply.current = null;
    if (start?.snapshot) load();
  }, [start, load]);

  // Loads at start and again when the rollover hour changes, so the day follows the new hour.
  const rolloverHour = snapshot?.settings?.rolloverHour;
  const loadedHour = useRef(undefined);
  useEffect(() => {
    const first = loadedHour.current === undefined && !loadedOnce.current;
    const changed =
      loadedHour.current !== undefined && rolloverHour !== undefined && rolloverHour !== loadedHour.current;
    if (rolloverHour !== undefined) loadedHour.current = rolloverHour;
    if (first || changed) load();
  }, [load, rolloverHour]);

  useEffect(() => () => clearTimeout(retryTimer.current), []);

  // The optimistic change at once, the native calls one after another, then a load; a failure puts
  // back the snapshot held when the plan began.
  const runPlan = useCallback(
    async (plan, { reloadOnFailure }) => {
      const kept = held.current;
      if (plan.snapshot) commit(plan.snapshot);
      const result = await runAction(
        ON_FAILURE.ROLL_BACK,
        async () => {
          for (const [method, ...args] of plan.calls) await backendApi[method](...args);
          await load();
        },
        {
          showError: showErrorToast,
          rollBack: () => {
            commit(kept);
            if (reloadOnFailure) load();
          },
        },
      );
      return result.ok;
    },
    [commit, load, showErrorToast],
  );

  return { snapshot, loadError, current, commit, load, retryLoad, restoreDefaultSettings, runPlan };
}
