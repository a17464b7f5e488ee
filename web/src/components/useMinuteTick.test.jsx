// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { markUnseen } from './motion.js';
import { useMinuteTick } from './useMinuteTick.js';

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

function Probe({ onNow }) {
  onNow(useMinuteTick());
  return null;
}

// The observer's records are delivered as a microtask.
const settle = () => act(async () => {});

describe('useMinuteTick', () => {
  let root;
  let seen;
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
    vi.setSystemTime(new Date(2026, 2, 10, 9, 0, 30));
    root = createRoot(document.createElement('div'));
    seen = [];
    act(() => root.render(<Probe onNow={(now) => seen.push(now)} />));
  });
  afterEach(() => {
    act(() => root.unmount());
    for (const reason of ['hidden', 'locked']) markUnseen(reason, false);
    vi.useRealTimers();
  });
  const shownMinute = () => seen[seen.length - 1].getMinutes();

  it('moves on at each minute boundary', () => {
    expect(shownMinute()).toBe(0);
    act(() => vi.advanceTimersByTime(30_000));
    expect(shownMinute()).toBe(1);
    act(() => vi.advanceTimersByTime(60_000));
    expect(shownMinute()).toBe(2);
  });

  it.each(['hidden', 'locked'])('waits while the window is %s and moves on once it is seen', async (reason) => {
    markUnseen(reason, true);
    await settle();
    expect(vi.getTimerCount()).toBe(0);
    act(() => vi.advanceTimersByTime(5 * 60_000));
    expect(shownMinute()).toBe(0);
    markUnseen(reason, false);
    await settle();
    expect(shownMinute()).toBe(5);
    act(() => vi.advanceTimersByTime(30_000));
    expect(shownMinute()).toBe(6);
  });

  it('is not drawn again when seen within the same minute', async () => {
    markUnseen('hidden', true);
    await settle();
    markUnseen('hidden', false);
    await settle();
    expect(new Set(seen).size).toBe(1);
  });
});
