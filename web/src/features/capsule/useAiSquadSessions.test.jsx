// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { listAiSquadSessions } from '../../api/aiSquad.js';
import { useAiSquadSessions } from './useAiSquadSessions.js';

vi.mock('../../api/shell.js', () => ({ isInsideShell: () => true }));
vi.mock('../../api/aiSquad.js', () => ({ listAiSquadSessions: vi.fn() }));

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

const PREFS = { aiSquadEnabled: true, aiSquadQuietFilter: true };
const session = (id, status = 'running') => ({ id, status });

function Probe({ onRender }) {
  onRender(useAiSquadSessions(PREFS));
  return null;
}

describe('useAiSquadSessions', () => {
  let root;
  let renders;
  // The poll's answers, one a poll, the last one repeated.
  const answering = (...answers) => {
    listAiSquadSessions.mockImplementation(() => {
      const next = answers.length > 1 ? answers.shift() : answers[0];
      return next instanceof Error ? Promise.reject(next) : Promise.resolve({ sessions: next });
    });
  };
  const poll = () => act(() => vi.advanceTimersByTimeAsync(5_000));

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    renders = [];
    root = createRoot(document.createElement('div'));
  });
  afterEach(() => {
    act(() => root.unmount());
    vi.useRealTimers();
    listAiSquadSessions.mockReset();
  });
  const start = () => act(async () => root.render(<Probe onRender={(list) => renders.push(list)} />));

  it('renders nothing anew for a poll that answers the same list', async () => {
    answering([session('a')]);
    await start();
    const first = renders.length;
    await poll();
    await poll();
    await poll();
    expect(listAiSquadSessions).toHaveBeenCalledTimes(4);
    expect(renders.length).toBe(first);
    expect(renders.at(-1)).toEqual([session('a')]);
  });

  it('takes each list that differs, and keeps the last one when a poll fails', async () => {
    answering([], [session('a')], new Error('gone'), [session('a', 'done')]);
    await start();
    expect(renders.at(-1)).toEqual([]);
    await poll();
    expect(renders.at(-1)).toEqual([session('a')]);
    const before = renders.length;
    await poll();
    expect(renders.length).toBe(before);
    await poll();
    expect(renders.at(-1)).toEqual([session('a', 'done')]);
  });
});
