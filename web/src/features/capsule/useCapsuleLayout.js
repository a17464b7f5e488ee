// The room the window asks the native side for above and below the pill; the answer says on
// which side of the pill the toolbar goes.
import { useEffect, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { capsuleLayoutRequest } from './capsuleRules.js';

const askedFor = (top, bottom, width) => `${top}/${bottom}/${width}`;
const NONE_ANSWERED = { asked: null, toolbar: false, bottom: 0 };

// inputs: what capsuleLayoutRequest reads but the current task's steps; relayout: a counter
// that asks again unchanged; wanted: the toolbar and the drawer (a capsuleDrawer name or null)
// the state asks for. What is drawn follows the room the window has: the toolbar shows once
// the room for it is answered and stays until the room is gone; a drawer that closes, or gives
// way to a shorter one, stays until the window has given up its room. So no frame shows either
// without its room or the room without it.
export function useCapsuleLayout(inputs, width, relayout, wanted) {
  const [layoutDir, setLayoutDir] = useState('top');
  const [answered, setAnswered] = useState(NONE_ANSWERED);
  const [drawerKept, setDrawerKept] = useState(wanted.drawer);
  const steps = inputs.currentTask?.subtasks ?? [];
  const request = capsuleLayoutRequest({
    ...inputs,
    subtaskCount: steps.length,
    allSubtasksDone: steps.length > 0 && steps.every((s) => s.completed),
  });
  // The strip's frame, and the pill's alone after a restore, replace whatever room was answered.
  if (inputs.collapsed && answered !== NONE_ANSWERED) setAnswered(NONE_ANSWERED);
  const top = request?.topExtra ?? null;
  const bottom = request?.bottomExtra ?? null;
  useEffect(() => {
    if (top === null) return undefined;
    let current = true;
    runAction(ON_FAILURE.STOP, () => backendApi.setCapsuleLayout(top, bottom, width)).then(({ ok, value }) => {
      if (!current) return;
      if (ok) setLayoutDir(value === 'bottom' ? 'bottom' : 'top');
      setAnswered({ asked: askedFor(top, bottom, width), toolbar: top > 0, bottom });
    });
    return () => {
      current = false;
    };
  }, [top, bottom, width, relayout]);
  const pending = top !== null && answered.asked !== askedFor(top, bottom, width);
  const toolbarDrawn = top === null ? wanted.toolbar : answered.toolbar && (wanted.toolbar || pending);
  const shrinking = pending && bottom < answered.bottom;
  if (!shrinking && drawerKept !== wanted.drawer) setDrawerKept(wanted.drawer);
  return { layoutDir, toolbarDrawn, drawerDrawn: shrinking ? drawerKept : wanted.drawer };
}
