// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import QuickCaptureModal from './QuickCaptureModal.jsx';

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

describe('QuickCaptureModal keys', () => {
  let host;
  let root;
  let onClose;
  let onCapture;
  beforeEach(() => {
    vi.useFakeTimers({ now: new Date(2026, 2, 11, 10, 0) });
    host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    onClose = vi.fn();
    onCapture = vi.fn(async () => {});
    act(() =>
      root.render(
        <QuickCaptureModal
          open
          locale="en"
          rolloverHour={4}
          logicalToday="2026-03-11"
          onClose={onClose}
          onCapture={onCapture}
        />,
      ),
    );
  });
  afterEach(() => {
    act(() => root.unmount());
    host.remove();
    vi.useRealTimers();
  });

  const input = () => host.querySelector('input');
  const type = (value) =>
    act(() => {
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      setter.call(input(), value);
      input().dispatchEvent(new Event('input', { bubbles: true }));
    });
  const key = (init) =>
    act(async () => {
      input().dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
    });

  it('Escape while an input method composes does not close; afterwards it does', async () => {
    act(() => input().dispatchEvent(new CompositionEvent('compositionstart', { bubbles: true })));
    await key({ key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    act(() => input().dispatchEvent(new CompositionEvent('compositionend', { bubbles: true })));
    act(() => vi.advanceTimersByTime(40));
    await key({ key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('Shift+Enter twice adds two and keeps the choices; Enter then closes', async () => {
    act(() => host.querySelector('[data-capture-focus]').click());
    act(() => host.querySelector('[data-day-choice="tomorrow"]').click());
    type('one');
    await key({ key: 'Enter', shiftKey: true });
    type('two');
    await key({ key: 'Enter', shiftKey: true });
    expect(host.querySelector('[data-capture-added]').textContent).toBe('+2');
    expect(host.querySelector('[data-capture-focus]').getAttribute('aria-pressed')).toBe('true');
    expect(onCapture.mock.calls.map(([r]) => [r.title, r.scheduledDate, r.focusImmediately])).toEqual([
      ['one', '2026-03-12', true],
      ['two', '2026-03-12', true],
    ]);
    expect(input().value).toBe('');
    type('three');
    await key({ key: 'Enter' });
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(host.querySelector('[data-capture-focus]').getAttribute('aria-pressed')).toBe('false');
    expect(host.querySelector('[data-day-choice="today"]').getAttribute('aria-pressed')).toBe('true');
  });

  it('a failed capture keeps the line and the dialog', async () => {
    onCapture.mockResolvedValueOnce({ ok: false, error: 'create task: disk full' });
    type('keep me P1');
    await key({ key: 'Enter' });
    expect(input().value).toBe('keep me P1');
    expect(onClose).not.toHaveBeenCalled();
  });
});
