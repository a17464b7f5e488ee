// Which screen a window shows, chosen once from the `view` query parameter.
import { lazy } from 'react';

export const LAZY_SCREENS = {
  'quick-capture': lazy(() => import('../screens/quick-capture/QuickCaptureWindow.jsx')),
  'reminder-popup': lazy(() => import('../screens/reminder-popup/ReminderPopupWindow.jsx')),
  'capsule-preview': lazy(() => import('../screens/capsule-preview/CapsulePreviewWindow.jsx')),
};

export function viewFromSearch(search) {
  return new URLSearchParams(search ?? '').get('view');
}

// Anything that names no secondary screen is the main window.
export function screenKeyOf(view) {
  return Object.hasOwn(LAZY_SCREENS, view ?? '') ? view : 'main';
}
