// Which global shortcuts the desktop registered: per shortcut null while it works, else the
// native refusal (another program or the desktop holds it). Read again on every settings change,
// since updating the shortcuts and importing a file both announce one. Null until it is known;
// a failed read keeps what was known.
import { useEffect, useState } from 'react';
import { ON_FAILURE, runAction } from './actions.js';
import { backendApi } from './backendApi.js';
import { listenWhileMounted } from './events.js';

export function useShortcutStatus() {
  const [status, setStatus] = useState(null);
  useEffect(() => {
    let live = true;
    const load = async () => {
      const read = await runAction(ON_FAILURE.STOP, () => backendApi.getShortcutStatus());
      if (live && read.ok) setStatus(read.value);
    };
    load();
    const stop = listenWhileMounted('settings-updated', load);
    return () => {
      live = false;
      stop();
    };
  }, []);
  return status;
}

// A shortcut is named to the user unless the desktop said it is not registered.
export function isShortcutRegistered(status, slot) {
  return !status?.[slot];
}
