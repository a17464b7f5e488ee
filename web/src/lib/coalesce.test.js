import { describe, expect, it } from 'vitest';
import { coalesced } from './coalesce.js';

function gatedRun() {
  const gates = [];
  let runs = 0;
  const run = coalesced(() => {
    runs += 1;
    return new Promise((open) => gates.push(open));
  });
  return { run, runs: () => runs, openNext: () => gates.shift()?.() };
}

describe('coalesced', () => {
  it('turns a burst of 200 calls into the running one and one queued', async () => {
    const g = gatedRun();
    const calls = Array.from({ length: 200 }, () => g.run());
    expect(g.runs()).toBe(1);
    g.openNext();
    await Promise.resolve();
    await new Promise((ok) => setTimeout(ok, 0));
    expect(g.runs()).toBe(2);
    g.openNext();
    await Promise.all(calls);
    expect(g.runs()).toBe(2);
  });

  it('a call made after a run ended starts a new one at once', async () => {
    const g = gatedRun();
    const first = g.run();
    g.openNext();
    await first;
    g.run();
    expect(g.runs()).toBe(2);
  });

  it('the queued run still starts when the running one fails', async () => {
    let runs = 0;
    const run = coalesced(() => {
      runs += 1;
      return runs === 1 ? Promise.reject(new Error('offline')) : Promise.resolve('fresh');
    });
    const first = run();
    const second = run();
    await expect(first).rejects.toThrow('offline');
    await expect(second).resolves.toBe('fresh');
    expect(runs).toBe(2);
  });
});
