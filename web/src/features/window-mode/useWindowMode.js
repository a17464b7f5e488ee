// Panel ↔ capsule switching with its exit animation, and the window states the shell reports
// (click-through, presentation do-not-disturb).
import { useCallback, useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { errorText } from '../../api/shell.js';
import { prefersReducedMotion, useUnseenMark } from '../../components/motion.js';

const EXIT_MS = { capsule: 55, panel: 50 };
const NOT_OFFERED = /^Command \S+ not found$/;

// `prepareMode(mode)` readies what the new mode draws (a promise): the switch waits for it, so
// the window is never resized for a face the page cannot draw yet.
export function useWindowMode({ current, commit, load, prepareMode }) {
  const [modeTransition, setModeTransition] = useState(null);
  // False once the shell answered that it offers no mode switch: the mode controls then hide.
  const [modeSwitchOffered, setModeSwitchOffered] = useState(true);
  const [clickThrough, setClickThrough] = useState(false);
  const [presentationDnd, setPresentationDndState] = useState(false);
  const switching = useRef(false);
  const dnd = useRef(false);

  const setPresentationDnd = useCallback((on) => {
    dnd.current = Boolean(on);
    setPresentationDndState(Boolean(on));
  }, []);
  const presentationDndNow = useCallback(() => dnd.current, []);
  useUnseenMark('dnd', presentationDnd);

  const switchWindowMode = useCallback(
    async (mode) => {
      if (switching.current) return;
      switching.current = true;
      const switched = await runAction(ON_FAILURE.STOP, async () => {
        const ready = Promise.resolve(prepareMode?.(mode)).catch(() => {});
        if (!prefersReducedMotion()) {
          setModeTransition(mode === 'capsule' ? 'to-capsule' : 'to-panel');
          await new Promise((resolve) => setTimeout(resolve, EXIT_MS[mode] ?? 50));
        }
        await ready;
        await backendApi.setWindowMode(mode);
        const snap = current();
        if (snap) commit({ ...snap, settings: { ...snap.settings, windowMode: mode } });
        setModeTransition(null);
        await load();
      });
      if (!switched.ok && NOT_OFFERED.test(errorText(switched.error))) setModeSwitchOffered(false);
      setModeTransition(null);
      switching.current = false;
    },
    [commit, current, load, prepareMode],
  );

  const togglePresentationDnd = useCallback(() => {
    const next = !dnd.current;
    setPresentationDnd(next);
    runAction(ON_FAILURE.STOP, () => backendApi.setPresentationDnd(next));
  }, [setPresentationDnd]);

  return {
    modeTransition,
    modeSwitchOffered,
    clickThrough,
    setClickThrough,
    presentationDnd,
    setPresentationDnd,
    presentationDndNow,
    switchWindowMode,
    togglePresentationDnd,
  };
}
