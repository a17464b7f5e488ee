import { beforeEach, describe, expect, it } from 'vitest';
import { playChime, playCompletionSound, resetAudioForTests } from './chimes.js';

// Records every scheduled parameter change; times are relative to a context clock of 10 s.
function fakeAudioWindow({ state = 'running' } = {}) {
  const log = { contexts: 0, resumed: 0, notes: [] };
  const param = (events) => ({
    setValueAtTime: (v, t) => events.push(['set', v, +t.toFixed(4)]),
    exponentialRampToValueAtTime: (v, t) => events.push(['exp', v, +t.toFixed(4)]),
  });
  class FakeContext {
    constructor() {
      log.contexts += 1;
      this.state = state;
      this.currentTime = 10;
      this.destination = { name: 'out' };
    }
    resume() {
      log.resumed += 1;
      this.state = 'running';
      return Promise.resolve();
    }
    createOscillator() {
      const note = { type: null, frequency: [], gain: [], start: null, stop: null, connected: [] };
      log.notes.push(note);
      return {
        set type(v) {
          note.type = v;
        },
        frequency: param(note.frequency),
        connect: (node) => note.connected.push(node.kind),
        start: (t) => {
          note.start = +t.toFixed(4);
        },
        stop: (t) => {
          note.stop = +t.toFixed(4);
        },
      };
    }
    createGain() {
      const note = log.notes.at(-1);
      return {
        kind: 'gain',
        gain: param(note.gain),
        connect: (node) => note.connected.push(node === this.destination ? 'out' : '?'),
      };
    }
  }
  return { win: { AudioContext: FakeContext }, log };
}

beforeEach(() => resetAudioForTests());

describe('synthesised sounds', () => {
  it('the chime glides 660 → 880 Hz and fades from 0.06', () => {
    const { win, log } = fakeAudioWindow();
    playChime(win);
    expect(log.notes).toEqual([
      {
        type: 'sine',
        frequency: [
          ['set', 660, 10],
          ['exp', 880, 10.14],
        ],
        gain: [
          ['set', 0.06, 10],
          ['exp', 0.001, 10.35],
        ],
        start: 10,
        stop: 10.36,
        connected: ['gain', 'out'],
      },
    ]);
  });

  it('the completion sound is two notes, the second from 0.065 s', () => {
    const { win, log } = fakeAudioWindow();
    playCompletionSound(win);
    expect(log.notes.map(({ frequency, gain, start, stop }) => ({ frequency, gain, start, stop }))).toEqual([
      {
        frequency: [
          ['set', 784, 10],
          ['exp', 1046.5, 10.08],
        ],
        gain: [
          ['set', 0.045, 10],
          ['exp', 0.001, 10.14],
        ],
        start: 10,
        stop: 10.15,
      },
      {
        frequency: [['set', 1318.5, 10.065]],
        gain: [
          ['set', 0.04, 10.065],
          ['exp', 0.001, 10.24],
        ],
        start: 10.065,
        stop: 10.25,
      },
    ]);
  });

  it('one context serves every sound and a suspended one is resumed', () => {
    const { win, log } = fakeAudioWindow({ state: 'suspended' });
    playChime(win);
    playCompletionSound(win);
    expect(log.contexts).toBe(1);
    expect(log.resumed).toBe(1);
    expect(log.notes).toHaveLength(3);
  });

  it('without an audio interface, or when it throws, nothing happens and nothing is thrown', () => {
    expect(() => playChime({})).not.toThrow();
    const broken = {
      AudioContext: class {
        constructor() {
          throw new Error('no device');
        }
      },
    };
    expect(() => playCompletionSound(broken)).not.toThrow();
  });
});
