// The main panel's tab screens and dialogs, each a chunk of its own, loaded on first use and
// preloaded once the page is idle.
import { lazy } from 'react';

const LOADERS = {
  CalendarView: () => import('../../features/calendar/CalendarView.jsx'),
  TrajectoryView: () => import('../../features/journey/TrajectoryView.jsx'),
  SettingsDrawer: () => import('../../features/settings/SettingsDrawer.jsx'),
  QuickGuideModal: () => import('../../features/onboarding/QuickGuideModal.jsx'),
  ExitRitualModal: () => import('../../features/exit-ritual/ExitRitualModal.jsx'),
  QuickCaptureModal: () => import('../../features/quick-capture/QuickCaptureModal.jsx'),
};

export const PANEL_SCREENS = Object.fromEntries(Object.entries(LOADERS).map(([name, load]) => [name, lazy(load)]));

// Loads the chunks once the page is idle (the panel's by default); returns the cancel function
// for an effect's cleanup.
export function preloadChunks(win = window, loaders = LOADERS) {
  const loadAll = () => Object.values(loaders).forEach((load) => load().catch(() => {}));
  if (typeof win.requestIdleCallback === 'function') {
    const id = win.requestIdleCallback(loadAll, { timeout: 1200 });
    return () => win.cancelIdleCallback?.(id);
  }
  const timer = win.setTimeout(loadAll, 650);
  return () => win.clearTimeout(timer);
}
