// The room the window asks the native side for above and below the pill; the answer says on
// which side of the pill the toolbar goes.
import { useEffect, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { capsuleLayoutRequest } from './capsuleRules.js';

// inputs: what capsuleLayoutRequest reads but the current task's steps; relayout: a counter
// that asks again unchanged.
export function useCapsuleLayout(inputs, width, relayout) {
  const [layoutDir, setLayoutDir] = useState('top');
  const steps = inputs.currentTask?.subtasks ?? [];
  const request = capsuleLayoutRequest({
    ...inputs,
    subtaskCount: steps.length,
    allSubtasksDone: steps.length > 0 && steps.every((s) => s.completed),
  });
  const top = request?.topExtra ?? null;
  const bottom = request?.bottomExtra ?? null;
  useEffect(() => {
    if (top === null) return undefined;
    let current = true;
    runAction(ON_FAILURE.STOP, () => backendApi.setCapsuleLayout(top, bottom, width)).then(({ ok, value }) => {
      if (ok && current) setLayoutDir(value === 'bottom' ? 'bottom' : 'top');
    });
    return () => {
      current = false;
    };
  }, [top, bottom, width, relayout]);
  return layoutDir;
}
