// One preview run at a time: each payload restarts the timeline.
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { useEffect, useEffectEvent, useRef, useState } from 'react';
import { backendApi } from '../../api/backendApi.js';
import { listenWhileMounted } from '../../api/events.js';
import { isInsideShell } from '../../api/shell.js';
import { applyAppearance, readAppearancePrefs } from '../appearance/appearance.js';
import { previewTimeline } from './previewRules.js';

export function useCapsulePreview() {
  const [payload, setPayload] = useState(null);
  const [phase, setPhase] = useState('docked');
  const [exiting, setExiting] = useState(false);
  const timers = useRef([]);

  const clearTimers = () => {
    timers.current.forEach(clearTimeout);
    timers.current = [];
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
        else runAction(ON_FAILURE.STOP, () => backendApi.hideCapsulePreview());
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
