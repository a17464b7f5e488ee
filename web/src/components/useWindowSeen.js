// Whether the window can be seen at all (neither hidden nor behind the lock screen), from the
// marks the page keeps on its root. Timers that only move what is on screen wait while it is not.
import { useEffect, useState } from 'react';
import { WINDOW_UNSEEN_ATTRIBUTE_NAMES } from './motion.js';

function seenNow(root) {
  return !WINDOW_UNSEEN_ATTRIBUTE_NAMES.some((name) => root.hasAttribute(name));
}

export function useWindowSeen() {
  const [seen, setSeen] = useState(() => seenNow(document.documentElement));
  useEffect(() => {
    const root = document.documentElement;
    const update = () => setSeen(seenNow(root));
    const observer = new MutationObserver(update);
    observer.observe(root, { attributes: true, attributeFilter: WINDOW_UNSEEN_ATTRIBUTE_NAMES });
    update();
    return () => observer.disconnect();
  }, []);
  return seen;
}
