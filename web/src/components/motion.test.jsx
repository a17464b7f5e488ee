// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useExitTransition } from './motion.js';

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

function Probe({ visible, exitMs, onState }) {
  onState(useExitTransition(visible, exitMs));
  return null;
}

describe('useExitTransition', () => {
  let root;
  let states;
  let reduced;
  beforeEach(() => {
    vi.useFakeTimers();
    reduced = false;
    window.matchMedia = (query) => ({
      matches: reduced && query.includes('reduce'),
      addEventListener() {},
      removeEventListener() {},
    });
    root = createRoot(document.createElement('div'));
    states = [];
  });
  afterEach(() => {
    act(() => root.unmount());
    vi.useRealTimers();
  });
  const render = (visible, exitMs) =>
    act(() => root.render(<Probe visible={visible} exitMs={exitMs} onState={(s) => states.push(s)} />));
  const last = () => states[states.length - 1];

  it('keeps the element while it exits, then unmounts it', () => {
    render(true, 165);
    render(false, 165);
    expect(last()).toEqual({ mounted: true, exiting: true });
    act(() => vi.advanceTimersByTime(164));
    expect(last().mounted).toBe(true);
    act(() => vi.advanceTimersByTime(1));
    expect(last()).toEqual({ mounted: false, exiting: false });
  });

  it('comes back when shown again during the exit', () => {
    render(true, 165);
    render(false, 165);
    render(true, 165);
    act(() => vi.advanceTimersByTime(500));
    expect(last()).toEqual({ mounted: true, exiting: false });
  });

  it.each([
    ['reduced motion', true, 165],
    ['no exit time', false, 0],
  ])('unmounts at once with %s', (_name, reducedMotion, exitMs) => {
    reduced = reducedMotion;
    render(true, exitMs);
    render(false, exitMs);
    expect(last()).toEqual({ mounted: false, exiting: false });
  });

  it('starts unmounted when never visible', () => {
    render(false, 165);
    expect(last()).toEqual({ mounted: false, exiting: false });
  });
});
