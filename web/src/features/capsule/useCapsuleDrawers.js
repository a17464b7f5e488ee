// The quick switch of the focused pill and the idle pill's pick and capture drawers.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';

// Every drawer at once (a collapse), or the quick switch and the idle drawer (a double click).
export function useCloseDrawers(subtasks, quickSwitch, idle) {
  const { close: closeSubtasks } = subtasks;
  const { close: closeQuickSwitch } = quickSwitch;
  const { close: closeIdle } = idle;
  const closeSwitchAndIdle = useCallback(() => {
    closeQuickSwitch();
    closeIdle();
  }, [closeQuickSwitch, closeIdle]);
  const closeAll = useCallback(() => {
    closeSubtasks();
    closeSwitchAndIdle();
  }, [closeSubtasks, closeSwitchAndIdle]);
  return { closeAll, closeSwitchAndIdle };
}

// pickTask selects (and starts) a candidate; showSubtasks opens the subtasks popover instead.
export function useQuickSwitch({ pickTask, showSubtasks }) {
  const [open, setOpen] = useState(false);
  const close = useCallback(() => setOpen(false), []);
  const toggle = useCallback(() => setOpen(!open), [open]);
  const pick = useCallback(
    (task) => {
      pickTask(task);
      setOpen(false);
    },
    [pickTask],
  );
  const manageSteps = useCallback(() => {
    setOpen(false);
    showSubtasks();
  }, [showSubtasks]);
  return { open, close, toggle, pick, manageSteps };
}

// The idle drawer is 'none', 'pick' or 'capture'.
export function useIdleDrawers({ currentId, onToggleFocus, onQuickCreateAndFocus }) {
  const [drawer, setDrawer] = useState('none');
  const composingRef = useRef(false);
  const [captureText, setCaptureText] = useState('');
  const [submitting, setSubmitting] = useState(false);

  // A task that becomes current closes the idle drawer and clears its text.
  useEffect(() => {
    if (!currentId) return;
    setDrawer('none');
    setCaptureText('');
  }, [currentId]);

  const close = useCallback(() => setDrawer('none'), []);
  const toggle = useCallback((name) => setDrawer(drawer === name ? 'none' : name), [drawer]);
  // The window losing focus closes the capture drawer, unless an input method is composing.
  const closeCaptureOnBlur = useCallback(() => {
    if (!composingRef.current) setDrawer((d) => (d === 'capture' ? 'none' : d));
  }, []);
  const setComposing = useCallback((composing) => {
    composingRef.current = composing;
  }, []);

  // A failed create keeps the line and the drawer for another try; the controller says nothing.
  const submitCapture = useCallback(async () => {
    if (!captureText.trim() || submitting) return;
    setSubmitting(true);
    const { ok } = await runAction(ON_FAILURE.STOP, () => onQuickCreateAndFocus?.(captureText));
    if (ok) {
      setCaptureText('');
      setDrawer('none');
    }
    setSubmitting(false);
  }, [captureText, submitting, onQuickCreateAndFocus]);

  // Starting a task from the idle pill or its pick drawer closes the drawer.
  const start = useCallback(
    (task) => {
      setDrawer('none');
      onToggleFocus?.(task.id);
    },
    [onToggleFocus],
  );

  return {
    drawer,
    open: setDrawer,
    close,
    toggle,
    start,
    closeCaptureOnBlur,
    setComposing,
    captureText,
    setCaptureText,
    submitting,
    submitCapture,
  };
}
