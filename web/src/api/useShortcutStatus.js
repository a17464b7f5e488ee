// Which global shortcuts the desktop registered: per shortcut null while it works, else the
// native refusal (another program or the desktop holds it). Read again on every settings change,
// since updating the shortcuts and importing a file both announce one. Null until it is known.
import { useEffect, useState } from 'react';
import { backendApi } from './backendApi.js';
import { listen } from './events.js';

export function useShortcutStatus() {
  const [status, setStatus] = useState(null);
  useEffect(() => {
    let live = true;
    let stop = null;
    const load = () =>
      backendApi.getShortcutStatus().then(
        (next) => live && setStatus(next),
        () => {},
      );
    load();
    listen('settings-updated', load).then((unlisten) => {
      if (live) stop = unlisten;
      else unlisten();
    });
    return () => {
      live = false;
      stop?.();
    };
  }, []);
  return status;
}

// A shortcut is named to the user unless the desktop said it is not registered.
export function isShortcutRegistered(status, slot) {
  return !status?.[slot];
}
