// The subtasks popover of the focused pill: open for one task, its animated close, and the add
// line's draft.
import { useCallback, useEffect, useState } from 'react';
import { CAPSULE_TIMING as T } from './capsuleTiming.js';

// currentId: the task the pill shows; the popover is open only while it is the one it opened for.
// onAddSubtask(taskId, title) resolves the task action's `{ ok }`.
export function useSubtasksPopover(timers, currentId, onAddSubtask) {
  const [openFor, setOpenFor] = useState(null);
  const open = openFor !== null && openFor === currentId;
  const [closing, setClosing] = useState(false);
  const [draft, setDraft] = useState('');
  const [adding, setAdding] = useState(false);

  // A close by its button or a click plays the exit; every other close is immediate.
  const close = useCallback(
    (animated = false) => {
      if (!animated) {
        timers.clear('popoverClose');
        setClosing(false);
        setOpenFor(null);
        return;
      }
      setClosing(true);
      timers.set(
        'popoverClose',
        () => {
          setClosing(false);
          setOpenFor(null);
        },
        T.popoverCloseMs,
      );
    },
    [timers],
  );
  const toggle = useCallback(() => setOpenFor(open ? null : currentId), [open, currentId]);
  const show = useCallback(() => setOpenFor(currentId), [currentId]);

  // A task that completes, or gives way to another, takes its popover with it.
  useEffect(() => {
    if (openFor !== null && openFor !== currentId) close();
  }, [openFor, currentId, close]);

  // Resolves true once the step is added; a failed add keeps the text in the field.
  const add = useCallback(
    async (taskId) => {
      const title = draft.trim();
      if (!title || adding) return false;
      setAdding(true);
      const { ok } = await onAddSubtask(taskId, title);
      if (ok) setDraft('');
      setAdding(false);
      return ok;
    },
    [draft, adding, onAddSubtask],
  );

  return { open, closing, close, toggle, show, draft, setDraft, adding, add };
}
