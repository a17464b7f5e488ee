// The error toast and the undo toast of the main window.
import { useCallback, useEffect, useRef, useState } from 'react';

export const ERROR_TOAST_MS = 3_000;
export const UNDO_TOAST_MS = 3_600;

export function useToasts() {
  const [errorToast, setErrorToast] = useState(null);
  const [undoToast, setUndoToast] = useState(null);
  const [undoToastHovered, setUndoToastHovered] = useState(false);
  const errorTimer = useRef(null);
  const undoTimer = useRef(null);
  const shownUndo = useRef(null);

  useEffect(
    () => () => {
      clearTimeout(errorTimer.current);
      clearTimeout(undoTimer.current);
    },
    [],
  );

  const showErrorToast = useCallback((message) => {
    clearTimeout(errorTimer.current);
    setErrorToast(message);
    errorTimer.current = setTimeout(() => setErrorToast(null), ERROR_TOAST_MS);
  }, []);

  const startUndoTimer = useCallback(() => {
    clearTimeout(undoTimer.current);
    undoTimer.current = setTimeout(() => {
      shownUndo.current = null;
      setUndoToast(null);
    }, UNDO_TOAST_MS);
  }, []);

  const showUndoToast = useCallback(
    (kind, title, label, action) => {
      const toast = { id: String(Date.now()), kind, title, label, action };
      shownUndo.current = toast;
      setUndoToastHovered(false);
      setUndoToast(toast);
      startUndoTimer();
    },
    [startUndoTimer],
  );

  const hoverUndoToast = useCallback(
    (hovered) => {
      setUndoToastHovered(hovered);
      if (hovered) clearTimeout(undoTimer.current);
      else startUndoTimer();
    },
    [startUndoTimer],
  );

  const runUndo = useCallback(() => {
    clearTimeout(undoTimer.current);
    const toast = shownUndo.current;
    shownUndo.current = null;
    setUndoToast(null);
    toast?.action?.();
  }, []);

  return { errorToast, undoToast, undoToastHovered, showErrorToast, showUndoToast, hoverUndoToast, runUndo };
}
