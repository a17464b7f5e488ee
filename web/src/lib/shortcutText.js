// Global shortcut texts: recording a key press, and showing a stored text to the user.
export const DEFAULT_SHORTCUTS = Object.freeze({
  quickCapture: 'Alt+Space',
  clickThrough: 'Alt+L',
  toggleMode: 'Alt+M',
});

const MODIFIER_CODES = new Set([
  'ShiftLeft',
  'ShiftRight',
  'ControlLeft',
  'ControlRight',
  'AltLeft',
  'AltRight',
  'MetaLeft',
  'MetaRight',
]);
const NAMED_CODES = new Set([
  'Space',
  'Enter',
  'Backspace',
  'Tab',
  'ArrowUp',
  'ArrowDown',
  'ArrowLeft',
  'ArrowRight',
  'Minus',
  'Equal',
  'BracketLeft',
  'BracketRight',
  'Backslash',
  'Semicolon',
  'Quote',
  'Comma',
  'Period',
  'Slash',
  'Backquote',
]);
const PATTERN_CODES = /^(Key[A-Z]|Digit[0-9]|F([1-9]|1[0-2]))$/;

export function shortcutKeyName(code) {
  if (typeof code !== 'string' || MODIFIER_CODES.has(code)) return null;
  if (PATTERN_CODES.test(code) || NAMED_CODES.has(code)) return code;
  return null;
}

export function shortcutFromKeyEvent(event) {
  if (!event || !(event.metaKey || event.ctrlKey || event.altKey)) return null;
  const key = shortcutKeyName(event.code);
  if (!key) return null;
  const parts = [];
  if (event.metaKey) parts.push('Super');
  if (event.ctrlKey) parts.push('Control');
  if (event.altKey) parts.push('Alt');
  if (event.shiftKey) parts.push('Shift');
  parts.push(key);
  return parts.join('+');
}

export function isMacPlatform(nav = typeof navigator === 'undefined' ? undefined : navigator) {
  if (!nav) return false;
  const name = nav.platform || nav.userAgent || '';
  return /mac|iphone|ipad|ipod/i.test(name);
}

const SYMBOLS = {
  super: { mac: '⌘', other: 'Win' },
  alt: { mac: '⌥', other: 'Alt' },
  control: { mac: '⌃', other: 'Ctrl' },
  shift: { mac: '⇧', other: 'Shift' },
};
const ALIASES = {
  super: 'super',
  command: 'super',
  cmd: 'super',
  meta: 'super',
  alt: 'alt',
  option: 'alt',
  control: 'control',
  ctrl: 'control',
  shift: 'shift',
};

function displayPart(part, mac) {
  const alias = ALIASES[part.toLowerCase()];
  if (alias) return mac ? SYMBOLS[alias].mac : SYMBOLS[alias].other;
  if (part.startsWith('Key')) return part.slice(3);
  if (part.startsWith('Digit')) return part.slice(5);
  return part;
}

export function formatShortcut(text, { compact = false, mac = isMacPlatform() } = {}) {
  if (!text) return '';
  const parts = String(text)
    .split('+')
    .map((p) => p.trim())
    .filter(Boolean)
    .map((p) => displayPart(p, mac));
  if (mac) return parts.join('');
  return parts.join(compact ? '+' : ' + ');
}
