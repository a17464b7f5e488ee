import { describe, expect, it } from 'vitest';
import { formatShortcut, isMacPlatform, shortcutFromKeyEvent } from './shortcutText.js';

const key = (code, mods = {}) => ({ code, metaKey: false, ctrlKey: false, altKey: false, shiftKey: false, ...mods });

describe('shortcut text', () => {
  it.each([
    [key('KeyK', { metaKey: true, shiftKey: true }), 'Super+Shift+KeyK'],
    [key('Space', { altKey: true }), 'Alt+Space'],
    [key('F12', { ctrlKey: true, altKey: true }), 'Control+Alt+F12'],
    [key('Digit3', { metaKey: true, ctrlKey: true }), 'Super+Control+Digit3'],
    [key('KeyK', { shiftKey: true }), null],
    [key('KeyK'), null],
    [key('AltLeft', { altKey: true }), null],
    [key('MetaRight', { metaKey: true }), null],
    [key('F13', { altKey: true }), null],
    [key('Numpad1', { altKey: true }), null],
  ])('a key press gives %j', (event, text) => {
    expect(shortcutFromKeyEvent(event)).toBe(text);
  });

  it.each([
    ['Alt+Space', {}, '⌥Space', 'Alt + Space', 'Alt+Space'],
    ['Super+Shift+KeyK', {}, '⌘⇧K', 'Win + Shift + K', 'Win+Shift+K'],
    ['Cmd + Option + Digit1', {}, '⌘⌥1', 'Win + Alt + 1', 'Win+Alt+1'],
    ['Ctrl+Meta+F5', {}, '⌃⌘F5', 'Ctrl + Win + F5', 'Ctrl+Win+F5'],
    ['', {}, '', '', ''],
  ])('formatShortcut(%j)', (text, _unused, mac, other, compact) => {
    expect(formatShortcut(text, { mac: true })).toBe(mac);
    expect(formatShortcut(text, { mac: false })).toBe(other);
    expect(formatShortcut(text, { mac: false, compact: true })).toBe(compact);
  });

  it('platform detection', () => {
    expect(isMacPlatform({ platform: 'MacIntel' })).toBe(true);
    expect(isMacPlatform({ platform: '', userAgent: 'Mozilla (iPad; CPU OS)' })).toBe(true);
    expect(isMacPlatform({ platform: 'Linux x86_64', userAgent: 'X11' })).toBe(false);
    expect(isMacPlatform(undefined)).toBe(false);
  });
});
