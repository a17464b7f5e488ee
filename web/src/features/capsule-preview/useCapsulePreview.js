// One preview run at a time: each payload restarts the timeline.
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { useEffect, useEffectEvent, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { backendApi } from '../../api/backendApi.js';
import { listenWhileMounted } from '../../api/events.js';
import { isInsideShell } from '../../api/shell.js';
import { applyAppearance, readAppearancePrefs } from '../appearance/appearance.js';
import { previewTimeline } from './previewRules.js';

const BLANK_FRAME_WAIT_MS = 100;

export function useCapsulePreview() {
  const [payload, setPayload] = useState(null);
  const [phase, setPhase] = useState('docked');
  const [exiting, setExiting] = useState(false);
  const timers = useRef([]);
  const frames = useRef([]);

  const clearTimers = () => {
    timers.current.forEach(clearTimeout);
    timers.current = [];
    frames.current.forEach(cancelAnimationFrame);
    frames.current = [];
  };

  // A hidden window shows its last painted frame again when it is next shown, before the new run
  // is drawn: the run ends on an empty frame, and the window hides once that one is on screen
  // (two animation frames, or a short wait where frames do not come).
  const hideWhenBlank = () => {
    flushSync(() => setPayload(null));
    let hidden = false;
    const hide = () => {
      if (hidden) return;
      hidden = true;
      runAction(ON_FAILURE.STOP, () => backendApi.hideCapsulePreview());
    };
    frames.current.push(requestAnimationFrame(() => frames.current.push(requestAnimationFrame(hide))));
    timers.current.push(setTimeout(hide, BLANK_FRAME_WAIT_MS));
  };

  const show = useEffectEvent((next) => {
    if (!next) return;
    clearTimers();
    setExiting(false);
    setPayload(next);
    for (const step of previewTimeline(next.kind)) {
      const run = () => {
        if (step.phase) setPhase(step.phase);
        else if (step.step === 'exit') setExiting(true);
        else hideWhenBlank();
      };
      if (step.at === 0) run();
      else timers.current.push(setTimeout(run, step.at));
    }
  });

  useEffect(() => {
    applyAppearance(readAppearancePrefs());
    runAction(ON_FAILURE.STOP, () => backendApi.getCapsulePreviewData()).then((fetched) => {
      if (fetched.ok) show(fetched.value);
    });
    const stop = isInsideShell()
      ? listenWhileMounted('capsule-preview-data', (event) => {
          applyAppearance(readAppearancePrefs());
          show(event.payload);
        })
      : () => {};
    return () => {
      stop();
      clearTimers();
    };
  }, []);

  return { payload, phase, exiting };
}
