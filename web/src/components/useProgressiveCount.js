// A long list draws its first `step` items and `step` more whenever its end nears the view, so a
// batch of thousands of tasks costs the page one screenful, not thousands of cards at once.
import { useEffect, useRef, useState } from 'react';

export const PROGRESSIVE_STEP = 40;

// Returns how many items to draw and a ref for an empty element placed after them. The element's
// parent is the scrolling list (the observer's root, so the margin counts inside it) unless
// `rootOf` finds the one that scrolls.
const parentOf = (end) => end.parentElement;

export function useProgressiveCount(total, step = PROGRESSIVE_STEP, rootOf = parentOf) {
  const [shown, setShown] = useState(step);
  const observable = typeof IntersectionObserver !== 'undefined';
  const endRef = useRef(null);
  useEffect(() => {
    const end = endRef.current;
    if (!end || shown >= total || !observable) return undefined;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setShown((n) => n + step);
      },
      { root: rootOf(end), rootMargin: '400px 0px' },
    );
    observer.observe(end);
    return () => observer.disconnect();
  }, [shown, total, step, observable, rootOf]);
  return [observable ? Math.min(shown, total) : total, endRef];
}
