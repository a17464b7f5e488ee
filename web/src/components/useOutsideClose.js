// A popover closes on a mouse press outside it and on Escape. `keepOpen` (event) → true lets a
// press elsewhere leave it open, such as one on the button that toggles it.
import { useEffect } from 'react';

export function useOutsideClose(open, ref, onClose, keepOpen) {
  useEffect(() => {
    if (!open) return undefined;
    const onDown = (event) => {
      if (ref.current && !ref.current.contains(event.target) && !keepOpen?.(event)) onClose();
    };
    const onKey = (event) => {
      if (event.key === 'Escape') onClose();
    };
    document.addEventListener('mousedown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [open, ref, onClose, keepOpen]);
}
