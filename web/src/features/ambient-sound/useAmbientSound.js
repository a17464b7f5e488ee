// Follows the page's ambient engine, and mutes it while presentation do-not-disturb is on.
import { useEffect, useState } from 'react';
import { ambientSoundEngine } from './AmbientSoundEngine.js';

export function useAmbientSound(engine = ambientSoundEngine) {
  const [state, setState] = useState(() => engine.getState());
  useEffect(() => {
    setState(engine.getState());
    return engine.subscribe(setState);
  }, [engine]);
  return state;
}

export function useAmbientDndSuppression(presentationDnd, engine = ambientSoundEngine) {
  useEffect(() => {
    engine.setDndSuppressed(presentationDnd);
  }, [presentationDnd, engine]);
}
