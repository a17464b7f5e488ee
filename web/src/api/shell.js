// The page's only door to the native side: the script message handler "quillmere"
// (a handler with reply) and the event dispatcher the shell calls on window.__quillmere.

// Synchronous on purpose: every native/preview branch asks afresh, before any await.
export function isInsideShell() {
  if (typeof window === 'undefined') return false;
  return Boolean(window.__quillmere && window.webkit?.messageHandlers?.quillmere);
}

let bridgeModule = null;
function loadBridge() {
  bridgeModule ??= import('./shellBridge.js');
  return bridgeModule;
}

// Rejects with the command's error text (a plain string) unchanged; no retry, no fallback.
export async function invokeCommand(name, args) {
  const bridge = await loadBridge();
  return bridge.invoke(name, args);
}

// Turns any rejection into the text a screen shows.
export function errorText(error) {
  if (error instanceof Error) return error.message;
  return String(error);
}
