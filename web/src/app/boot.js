// Start-up steps that run before the first render.
import { listen } from '../api/events.js';
import { isInsideShell } from '../api/shell.js';
import { markUnseen } from '../components/motion.js';

// Inside the desktop shell the pages run in WebKitGTK; the style sheet only tests "browser".
export const SHELL_RUNTIME = 'webkitgtk';

export function platformOf(userAgent, platform) {
  const text = `${userAgent ?? ''} ${platform ?? ''}`.toLowerCase();
  if (text.includes('win')) return 'windows';
  if (text.includes('mac')) return 'macos';
  return 'other';
}

function wantsReducedEffects(win) {
  if (win.navigator?.webdriver) return true;
  return new URLSearchParams(win.location.search).get('lite') === '1';
}

export function setDocumentAttributes(win = window) {
  const root = win.document.documentElement;
  root.setAttribute('data-platform', platformOf(win.navigator?.userAgent, win.navigator?.platform));
  const inside = isInsideShell();
  root.setAttribute('data-runtime', inside ? SHELL_RUNTIME : 'browser');
  if (!inside && wantsReducedEffects(win)) root.setAttribute('data-reduced-effects', 'true');
}

function isTextTarget(target) {
  if (!(target instanceof Element)) return false;
  return Boolean(target.closest('input, textarea, [contenteditable=""], [contenteditable="true"]'));
}

export function suppressContextMenu(win = window) {
  win.addEventListener('contextmenu', (event) => {
    if (!isTextTarget(event.target)) event.preventDefault();
  });
}

export function isReloadKey(event) {
  if (event.key === 'F5') return true;
  return Boolean(event.metaKey || event.ctrlKey) && String(event.key).toLowerCase() === 'r';
}

// A shell window never reloads itself: its screen is chosen once per load.
export function swallowReloadKeys(win = window) {
  if (!isInsideShell()) return;
  win.addEventListener(
    'keydown',
    (event) => {
      if (isReloadKey(event)) {
        event.preventDefault();
        event.stopPropagation();
      }
    },
    true,
  );
}

// A hidden window draws nothing, nor does one behind the lock screen (the shell says when).
export function followWhetherSeen(win = window) {
  const doc = win.document;
  const mark = () => markUnseen('hidden', doc.visibilityState === 'hidden', doc.documentElement);
  mark();
  doc.addEventListener('visibilitychange', mark);
  if (isInsideShell()) {
    listen('screen-lock-changed', ({ payload }) => markUnseen('locked', Boolean(payload), doc.documentElement));
  }
}
