// The main window's two faces, each a chunk of its own: a panel start runs no capsule script and a
// capsule start none of the panel's. The face a start shows is loaded before its first render,
// the other one once the page is idle, so a mode switch does not wait for it.
import { useEffect, useState } from 'react';
import { firstSnapshotAtStart } from '../../features/day-snapshot/firstSnapshot.js';
import { preloadChunks } from './lazyScreens.js';

const FACE_LOADERS = {
  panel: () => import('./MainPanel.jsx'),
  capsule: () => import('../../features/capsule/CapsuleView.jsx'),
};

// Module loads are once per page anyway; these hold what came, so a render can take it at once.
const loaded = new Map();
const loading = new Map();

// Null before there is a snapshot to tell.
export function faceOf(snapshot) {
  if (!snapshot) return null;
  return snapshot.settings?.windowMode === 'capsule' ? 'capsule' : 'panel';
}

export function loadFace(face) {
  if (!loading.has(face)) {
    const load = FACE_LOADERS[face]().then(
      (module) => {
        loaded.set(face, module.default);
        return module.default;
      },
      (error) => {
        loading.delete(face); // asked again on a retry
        throw error;
      },
    );
    loading.set(face, load);
  }
  return loading.get(face);
}

// Settles when the first render can draw the face of the start's snapshot. Without the answer
// yet the loading screen is the first frame as before, and the face is loaded once it comes.
export function faceAtStart() {
  const first = firstSnapshotAtStart();
  if (first?.snapshot) return loadFace(faceOf(first.snapshot)).catch(() => null);
  first?.reply?.then((snapshot) => loadFace(faceOf(snapshot))).catch(() => {});
  return Promise.resolve(null);
}

// The face's component once loaded (null before, and for no face), and its load failure with a retry.
export function useFace(face) {
  const [failed, setFailed] = useState(null);
  const [, setArrived] = useState(0);
  const Face = (face && loaded.get(face)) ?? null;
  useEffect(() => {
    if (!face || Face || failed) return undefined;
    let live = true;
    loadFace(face).then(
      () => live && setArrived((n) => n + 1),
      (error) => live && setFailed({ face, message: String(error?.message ?? error) }),
    );
    return () => {
      live = false;
    };
  }, [face, Face, failed]);
  // The other face, once this one is up.
  useEffect(() => {
    if (!Face) return undefined;
    const other = face === 'capsule' ? 'panel' : 'capsule';
    return preloadChunks(window, { [other]: () => loadFace(other) });
  }, [face, Face]);
  const error = failed?.face === face ? failed.message : null;
  return { Face, error, retry: () => setFailed(null) };
}
