// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { isReloadKey, platformOf, suppressContextMenu } from './boot.js';
import { screenKeyOf, viewFromSearch } from './screens.js';

describe('boot', () => {
  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Win32', 'windows'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)', 'MacIntel', 'macos'],
    ['Mozilla/5.0 (X11; Linux x86_64)', 'Linux x86_64', 'other'],
    [undefined, undefined, 'other'],
  ])('platformOf(%j, %j) is %s', (ua, platform, expected) => {
    expect(platformOf(ua, platform)).toBe(expected);
  });

  it.each([
    [{ key: 'F5' }, true],
    [{ key: 'r', ctrlKey: true }, true],
    [{ key: 'R', metaKey: true }, true],
    [{ key: 'r' }, false],
    [{ key: 'F6' }, false],
  ])('isReloadKey(%j) is %s', (event, expected) => {
    expect(isReloadKey(event)).toBe(expected);
  });

  it('suppresses the context menu except on text fields', () => {
    suppressContextMenu(window);
    document.body.innerHTML =
      '<div id="plain"></div><input id="field"><div contenteditable="true"><span id="inner"></span></div>';
    const fire = (id) => {
      const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      document.getElementById(id).dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(fire('plain')).toBe(true);
    expect(fire('field')).toBe(false);
    expect(fire('inner')).toBe(false);
  });

  it.each([
    ['?view=quick-capture', 'quick-capture'],
    ['?view=capsule-preview&lite=1', 'capsule-preview'],
    ['?view=settings', 'main'],
    ['?view=toString', 'main'],
    ['', 'main'],
  ])('%j shows %s', (search, expected) => {
    expect(screenKeyOf(viewFromSearch(search))).toBe(expected);
  });
});
