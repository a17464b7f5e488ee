// The main panel's dialogs and screens, each a chunk of its own, loaded on first use and
// preloaded once the page is idle.
import { lazy } from 'react';

const LOADERS = {
  QuickCaptureModal: () => import('../../features/quick-capture/QuickCaptureModal.jsx'),
  ExitRitualModal: () => import('../../features/exit-ritual/ExitRitualModal.jsx'),
};

export const PANEL_SCREENS = Object.fromEntries(Object.entries(LOADERS).map(([name, load]) => [name, lazy(load)]));

// Returns the cancel function for an effect's cleanup.
export function preloadPanelChunks(win = window) {
  const loadAll = () => Object.values(LOADERS).forEach((load) => load().catch(() => {}));
  if (typeof win.requestIdleCallback === 'function') {
    const id = win.requestIdleCallback(loadAll, { timeout: 1200 });
    return () => win.cancelIdleCallback?.(id);
  }
  const timer = win.setTimeout(loadAll, 650);
  return () => win.clearTimeout(timer);
}
