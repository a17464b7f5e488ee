// The main panel's screens that load from chunks of their own, and their idle-time preload.
import { lazy } from 'react';

const LOADERS = {
  SettingsDrawer: () => import('../../features/settings/SettingsDrawer.jsx'),
  QuickGuideModal: () => import('../../features/onboarding/QuickGuideModal.jsx'),
};

export const SettingsDrawer = lazy(LOADERS.SettingsDrawer);
export const QuickGuideModal = lazy(LOADERS.QuickGuideModal);

// Starts loading every chunk once the page is idle; the returned function cancels a pending start.
export function preloadPanelChunks(win = window) {
  const run = () => Object.values(LOADERS).forEach((load) => load().catch(() => undefined));
  if (typeof win.requestIdleCallback === 'function') {
    const handle = win.requestIdleCallback(run, { timeout: 1200 });
    return () => win.cancelIdleCallback?.(handle);
  }
  const timer = win.setTimeout(run, 650);
  return () => win.clearTimeout(timer);
}
