// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AmbientPopover, ambientStatusText } from './AmbientPopover.jsx';

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let host;
let root;
beforeEach(() => {
  host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

describe('AmbientPopover', () => {
  it.each([
    [{ kind: 'rain', volume: 0.456, mutedByDnd: true }, 'en', 'Paused by DND'],
    [{ kind: 'off', volume: 0.5, mutedByDnd: false }, 'zh-CN', '离线柔声'],
    [{ kind: 'forest', volume: 0.456, mutedByDnd: false }, 'en', '46%'],
  ])('the status of %j in %s is %s', (state, locale, text) => {
    expect(ambientStatusText(state, locale)).toBe(text);
  });

  it('the slider is disabled while off; kinds, volume and Escape reach their callbacks', () => {
    const calls = { kind: vi.fn(), volume: vi.fn(), close: vi.fn() };
    const props = {
      open: true,
      locale: 'en',
      onSelectKind: calls.kind,
      onChangeVolume: calls.volume,
      onClose: calls.close,
    };
    act(() => root.render(<AmbientPopover {...props} state={{ kind: 'off', volume: 0.45, mutedByDnd: false }} />));
    expect(host.querySelector('[data-ambient-volume]').disabled).toBe(true);
    expect(host.querySelector('[data-ambient-dnd]')).toBeNull();
    act(() => host.querySelector('[data-ambient-kind="stream"]').click());
    expect(calls.kind).toHaveBeenCalledWith('stream');
    act(() => root.render(<AmbientPopover {...props} state={{ kind: 'stream', volume: 0.45, mutedByDnd: false }} />));
    const slider = host.querySelector('[data-ambient-volume]');
    expect(slider.disabled).toBe(false);
    expect(slider.value).toBe('45');
    act(() => document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })));
    expect(calls.close).toHaveBeenCalledTimes(1);
    act(() => document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    expect(calls.close).toHaveBeenCalledTimes(2);
  });

  it('the do-not-disturb row toggles and closes', () => {
    const toggle = vi.fn();
    const close = vi.fn();
    const state = { kind: 'off', volume: 0.45, mutedByDnd: false };
    act(() =>
      root.render(
        <AmbientPopover
          open
          locale="zh-CN"
          state={state}
          presentationDnd
          onTogglePresentationDnd={toggle}
          onClose={close}
        />,
      ),
    );
    const row = host.querySelector('[data-ambient-dnd]');
    expect(row.textContent).toContain('已开启');
    act(() => row.click());
    expect(toggle).toHaveBeenCalledTimes(1);
    expect(close).toHaveBeenCalledTimes(1);
  });

  it('shows nothing while closed', () => {
    act(() =>
      root.render(<AmbientPopover open={false} locale="en" state={{ kind: 'rain', volume: 1, mutedByDnd: false }} />),
    );
    expect(host.innerHTML).toBe('');
  });
});
