// A dialog takes the keyboard focus while it is open and closes on Escape, wherever the focus is.
import { useEffect } from 'react';

export function useDialogEscape(open, dialogRef, onClose) {
  useEffect(() => {
    if (!open) return undefined;
    const onKey = (event) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      onClose();
    };
    window.addEventListener('keydown', onKey);
    dialogRef.current?.focus();
    return () => window.removeEventListener('keydown', onKey);
  }, [open, dialogRef, onClose]);
}
