// A popover or menu takes the keyboard focus when it opens and hands it back to the control that opened
// it when it closes, so a keyboard user keeps their place.
import { useEffect } from 'react';

const FOCUSABLE = 'button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea, [tabindex="0"]';

// `preferred` names the element to focus first when present (the chosen entry of a list).
export function usePopoverFocus(open, popoverRef, preferred = null) {
  useEffect(() => {
    if (!open) return undefined;
    const opener = document.activeElement;
    const popover = popoverRef.current;
    const first = (preferred && popover?.querySelector(preferred)) || popover?.querySelector(FOCUSABLE) || popover;
    first?.focus({ preventScroll: true });
    return () => {
      const now = document.activeElement;
      // A click elsewhere that took the focus keeps it; only a focus lost with the popover comes back.
      const lost = !now || now === document.body || popover?.contains(now);
      if (lost && opener instanceof HTMLElement && opener !== document.body && opener.isConnected) {
        opener.focus({ preventScroll: true });
      }
    };
  }, [open, popoverRef, preferred]);
}
