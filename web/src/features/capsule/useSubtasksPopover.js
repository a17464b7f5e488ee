// The subtasks popover of the focused pill: open, its animated close, and the add line's draft.
import { useCallback, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { CAPSULE_TIMING as T } from './capsuleTiming.js';

export function useSubtasksPopover(timers, onAddSubtask) {
  const [open, setOpen] = useState(false);
  const [closing, setClosing] = useState(false);
  const [draft, setDraft] = useState('');
  const [adding, setAdding] = useState(false);

  // A close by its button or a click plays the exit; every other close is immediate.
  const close = useCallback(
    (animated = false) => {
      if (!animated) {
        timers.clear('popoverClose');
        setClosing(false);
        setOpen(false);
        return;
      }
      setClosing(true);
      timers.set(
        'popoverClose',
        () => {
          setClosing(false);
          setOpen(false);
        },
        T.popoverCloseMs,
      );
    },
    [timers],
  );
  const toggle = useCallback(() => setOpen(!open), [open]);
  const show = useCallback(() => setOpen(true), []);

  // Resolves true once the step is added; a failed add keeps the text in the field.
  const add = useCallback(
    async (taskId) => {
      const title = draft.trim();
      if (!title || adding) return false;
      setAdding(true);
      const { ok } = await runAction(ON_FAILURE.STOP, () => onAddSubtask?.(taskId, title));
      if (ok) setDraft('');
      setAdding(false);
      return ok;
    },
    [draft, adding, onAddSubtask],
  );

  return { open, closing, close, toggle, show, draft, setDraft, adding, add };
}
