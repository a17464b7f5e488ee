import { describe, expect, it } from 'vitest';
import { AmbientSoundEngine } from './AmbientSoundEngine.js';
import { normalizeAmbient, readAmbientChoice } from './ambientStorage.js';
import { fillBrownNoise, smoothLoopSeam } from './noise.js';

const KEY = 'quillmere_ambient_sound_v1';

function memoryStorage(initial = {}) {
  const data = new Map(Object.entries(initial));
  return {
    data,
    getItem: (k) => (data.has(k) ? data.get(k) : null),
    setItem: (k, v) => data.set(k, String(v)),
  };
}

// A context that records every node, connection and gain change; its clock is set by the test.
function fakeAudio() {
  const log = { contexts: 0, nodes: [], gains: [] };
  const param = (owner, initial = 0) => ({
    value: initial,
    events: [],
    setValueAtTime(v, t) {
      this.events.push(['set', v, t]);
      this.value = v;
    },
    linearRampToValueAtTime(v, t) {
      this.events.push(['ramp', v, t]);
      this.value = v;
    },
    cancelScheduledValues(t) {
      this.events.push(['cancel', t]);
    },
    owner,
  });
  const node = (kind, extra = {}) => {
    const n = { kind, connected: [], started: false, stopped: false, disconnected: false, ...extra };
    n.connect = (to) => n.connected.push(to);
    n.disconnect = () => (n.disconnected = true);
    n.start = () => (n.started = true);
    n.stop = () => (n.stopped = true);
    log.nodes.push(n);
    return n;
  };
  class Ctx {
    constructor() {
      log.contexts += 1;
      this.currentTime = 1;
      this.sampleRate = 800;
      this.state = 'running';
      this.destination = { kind: 'destination' };
      log.ctx = this;
    }
    createGain() {
      const g = node('gain');
      g.gain = param(g, 1);
      log.gains.push(g);
      return g;
    }
    createBiquadFilter() {
      const f = node('filter');
      f.frequency = param(f, 350);
      f.Q = param(f, 1);
      return f;
    }
    createOscillator() {
      const o = node('oscillator');
      o.frequency = param(o, 440);
      return o;
    }
    createBufferSource() {
      return node('source');
    }
    createBuffer(channels, frames) {
      const data = Array.from({ length: channels }, () => new Float32Array(frames));
      return { frames, getChannelData: (c) => data[c] };
    }
  }
  return { log, win: { AudioContext: Ctx } };
}

function engineWith(storedChoice) {
  const storage = memoryStorage(storedChoice === undefined ? {} : { [KEY]: JSON.stringify(storedChoice) });
  const audio = fakeAudio();
  const timers = [];
  const engine = new AmbientSoundEngine({ win: audio.win, storage, setTimer: (fn, ms) => timers.push({ fn, ms }) });
  return { engine, storage, audio, timers };
}

const masterOf = (audio) => audio.log.gains.find((g) => g.connected.includes(audio.log.ctx.destination));
const lastEvent = (gain) => gain.gain.events.at(-1);

describe('the stored choice', () => {
  it.each([
    [
      { kind: 'rain', volume: 3 },
      { kind: 'rain', volume: 1 },
    ],
    [
      { kind: 'stream', volume: 0.01 },
      { kind: 'stream', volume: 0.05 },
    ],
    [
      { kind: 'forest', volume: 'loud' },
      { kind: 'forest', volume: 0.45 },
    ],
    [
      { kind: 'ocean', volume: 0.3 },
      { kind: 'off', volume: 0.3 },
    ],
    [
      { kind: 'rain', volume: Infinity },
      { kind: 'rain', volume: 0.45 },
    ],
    [null, { kind: 'off', volume: 0.45 }],
  ])('%j reads as %j', (stored, read) => {
    expect(normalizeAmbient(stored)).toEqual(read);
  });

  it('unreadable JSON and a failing storage give the defaults', () => {
    expect(readAmbientChoice(memoryStorage({ [KEY]: '{nope' }))).toEqual({ kind: 'off', volume: 0.45 });
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
    };
    expect(readAmbientChoice(broken)).toEqual({ kind: 'off', volume: 0.45 });
  });
});

describe('AmbientSoundEngine', () => {
  it('starts silent with the stored volume even when a sound was stored', () => {
    const { engine, audio } = engineWith({ kind: 'rain', volume: 0.7 });
    expect(engine.getState()).toEqual({ kind: 'off', volume: 0.7, mutedByDnd: false });
    expect(audio.log.contexts).toBe(0);
  });

  it('choosing a sound stores it, fades the master in to volume × 0.38 and tells the listeners', () => {
    const { engine, storage, audio } = engineWith({ volume: 0.5 });
    const seen = [];
    engine.subscribe((s) => seen.push(s));
    engine.setKind('rain');
    expect(JSON.parse(storage.data.get(KEY))).toEqual({ kind: 'rain', volume: 0.5 });
    const master = masterOf(audio);
    expect(master.gain.events).toEqual([
      ['set', 0.0001, 1],
      ['ramp', 0.19, 1.35],
    ]);
    const sources = audio.log.nodes.filter((n) => n.kind === 'source');
    expect(sources).toHaveLength(1);
    expect(sources[0]).toMatchObject({ started: true, loop: true });
    expect(seen).toEqual([{ kind: 'rain', volume: 0.5, mutedByDnd: false }]);
  });

  it('choosing the kind that plays neither restarts nor fades it', () => {
    const { engine, audio } = engineWith();
    engine.setKind('stream');
    const nodes = audio.log.nodes.length;
    const events = masterOf(audio).gain.events.length;
    engine.setKind('stream');
    expect(audio.log.nodes.length).toBe(nodes);
    expect(masterOf(audio).gain.events.length).toBe(events);
  });

  it('stream and forest sweep their filters with slow sines', () => {
    const { engine, audio } = engineWith();
    engine.setKind('stream');
    const oscillators = audio.log.nodes.filter((n) => n.kind === 'oscillator');
    expect(oscillators.map((o) => o.frequency.value)).toEqual([0.14]);
    const depth = audio.log.gains.find((g) => g.gain.value === 240);
    expect(depth.connected[0].owner.kind).toBe('filter');
    expect(depth.connected[0].owner.frequency.value).toBe(920);
    engine.setKind('forest');
    expect(audio.log.nodes.filter((n) => n.kind === 'oscillator').map((o) => o.frequency.value)).toEqual([0.14, 0.08]);
  });

  it('switching fades the old sound out over 0.24 s and cleans it up 280 ms later', () => {
    const { engine, audio, timers } = engineWith();
    engine.setKind('rain');
    const old = masterOf(audio);
    const oldSource = audio.log.nodes.find((n) => n.kind === 'source');
    engine.setKind('forest');
    expect(lastEvent(old)).toEqual(['ramp', 0.0001, 1.24]);
    expect(oldSource.stopped).toBe(false);
    expect(timers.map((t) => t.ms)).toEqual([280]);
    timers[0].fn();
    expect(oldSource.stopped).toBe(true);
    expect(old.disconnected).toBe(true);
    const fresh = audio.log.nodes.filter((n) => n.kind === 'source').at(-1);
    expect(fresh.stopped).toBe(false);
  });

  it('do-not-disturb holds the gain near zero while the sound runs on, and brings the volume back', () => {
    const { engine, storage, audio } = engineWith({ volume: 0.5 });
    engine.setKind('rain');
    const master = masterOf(audio);
    engine.setDndSuppressed(true);
    expect(lastEvent(master)).toEqual(['ramp', 0.0001, 1.2]);
    engine.setVolume(0.9);
    expect(lastEvent(master)).toEqual(['ramp', 0.0001, 1.2]);
    expect(JSON.parse(storage.data.get(KEY)).volume).toBe(0.9);
    expect(engine.getState()).toMatchObject({ volume: 0.9, mutedByDnd: true });
    expect(audio.log.nodes.find((n) => n.kind === 'source').stopped).toBe(false);
    engine.setDndSuppressed(false);
    expect(lastEvent(master)[0]).toBe('ramp');
    expect(lastEvent(master)[1]).toBeCloseTo(0.342);
  });

  it('a sound started while muted starts silent', () => {
    const { engine, audio } = engineWith();
    engine.setDndSuppressed(true);
    engine.setKind('stream');
    expect(masterOf(audio).gain.events).toEqual([
      ['set', 0.0001, 1],
      ['ramp', 0.0001, 1.35],
    ]);
  });

  it('volume changes ramp within 0.1 s and are clamped', () => {
    const { engine, audio } = engineWith();
    engine.setKind('rain');
    engine.setVolume(0.01);
    expect(engine.getState().volume).toBe(0.05);
    expect(lastEvent(masterOf(audio))).toEqual(['ramp', 0.05 * 0.38, 1.1]);
  });

  it('without audio support nothing plays and nothing fails', () => {
    const engine = new AmbientSoundEngine({ win: {}, storage: memoryStorage(), setTimer: () => {} });
    engine.setKind('rain');
    engine.setVolume(0.3);
    engine.setKind('off');
    expect(engine.getState()).toEqual({ kind: 'off', volume: 0.3, mutedByDnd: false });
  });
});

describe('noise', () => {
  it('brown noise stays bounded and the loop seam blends the end into the start', () => {
    const channel = new Float32Array(4096);
    let n = 0;
    fillBrownNoise(channel, () => ((n += 1) % 2 ? 0.99 : 0.2));
    expect(Math.max(...channel.map(Math.abs))).toBeLessThan(2.2);
    const r = 512;
    const original = Float32Array.from(channel);
    smoothLoopSeam(channel);
    expect(channel[4096 - r]).toBe(original[4096 - r]);
    expect(channel[4095]).toBeCloseTo(original[4095] * (1 / r) + original[r - 1] * ((r - 1) / r), 5);
    expect(channel.subarray(0, 4096 - r)).toEqual(original.subarray(0, 4096 - r));
  });
});
