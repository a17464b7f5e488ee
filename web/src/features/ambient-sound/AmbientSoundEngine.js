// Endless ambient sounds built from generated noise through filters; no sound files.
import { clampVolume, readAmbientChoice, writeAmbientChoice } from './ambientStorage.js';
import { createNoiseBuffer } from './noise.js';

const SILENT = 0.0001;
const FADE_IN_S = 0.35;
const FADE_OUT_S = 0.24;
const CLEANUP_MS = 280;
const VOLUME_RAMP_S = 0.1;
const DND_RAMP_S = 0.2;

export const gainForVolume = (volume) => Math.max(SILENT, volume * 0.38);

function rampTo(param, value, ctx, seconds) {
  const now = ctx.currentTime;
  param.cancelScheduledValues(now);
  param.setValueAtTime(Math.max(SILENT, param.value), now);
  param.linearRampToValueAtTime(value, now + seconds);
}

// The window's setTimeout throws when called with any other `this`, as `this.setTimer(...)` would.
const laterOnPageClock = (fn, ms) => setTimeout(fn, ms);

export class AmbientSoundEngine {
  constructor({ win = typeof window === 'undefined' ? undefined : window, storage, setTimer = laterOnPageClock } = {}) {
    this.win = win;
    this.storage = storage;
    this.setTimer = setTimer;
    this.ctx = null;
    this.master = null;
    this.nodes = [];
    this.sources = [];
    this.listeners = new Set();
    // The stored kind is never resumed: the page always starts silent.
    const stored = storage === undefined ? readAmbientChoice() : readAmbientChoice(storage);
    this.state = { kind: 'off', volume: stored.volume, mutedByDnd: false };
  }

  getState() {
    return { ...this.state };
  }

  subscribe(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  setKind(kind) {
    if (kind === this.state.kind) return;
    this.state = { ...this.state, kind };
    this.store();
    if (kind === 'off') this.stop();
    else this.start(kind);
    this.notify();
  }

  setVolume(volume) {
    const v = Number(volume);
    if (!Number.isFinite(v)) return;
    this.state = { ...this.state, volume: clampVolume(v) };
    this.store();
    if (this.master && this.ctx && !this.state.mutedByDnd) {
      this.safely(() => rampTo(this.master.gain, gainForVolume(this.state.volume), this.ctx, VOLUME_RAMP_S));
    }
    this.notify();
  }

  setDndSuppressed(muted) {
    const next = Boolean(muted);
    if (next === this.state.mutedByDnd) return;
    this.state = { ...this.state, mutedByDnd: next };
    if (this.master && this.ctx) {
      const target = next ? SILENT : gainForVolume(this.state.volume);
      this.safely(() => rampTo(this.master.gain, target, this.ctx, DND_RAMP_S));
    }
    this.notify();
  }

  store() {
    const choice = { kind: this.state.kind, volume: this.state.volume };
    if (this.storage === undefined) writeAmbientChoice(choice);
    else writeAmbientChoice(choice, this.storage);
  }

  notify() {
    for (const listener of [...this.listeners]) listener(this.getState());
  }

  safely(work) {
    try {
      work();
    } catch {
      // Audio-node failures never reach the page.
    }
  }

  audioContext() {
    if (!this.ctx) {
      const Ctor = this.win?.AudioContext ?? this.win?.webkitAudioContext;
      if (!Ctor) return null;
      this.ctx = new Ctor();
    }
    if (this.ctx.state === 'suspended') this.ctx.resume?.()?.catch?.(() => {});
    return this.ctx;
  }

  start(kind) {
    this.stop();
    this.safely(() => {
      const ctx = this.audioContext();
      if (!ctx) return;
      const master = ctx.createGain();
      master.connect(ctx.destination);
      const now = ctx.currentTime;
      master.gain.setValueAtTime(SILENT, now);
      master.gain.linearRampToValueAtTime(
        this.state.mutedByDnd ? SILENT : gainForVolume(this.state.volume),
        now + FADE_IN_S,
      );
      this.master = master;
      this.nodes = [master];
      this.sources = [];
      buildGraph(ctx, kind, master, this);
    });
  }

  stop() {
    const { ctx, master, nodes, sources } = this;
    this.master = null;
    this.nodes = [];
    this.sources = [];
    const release = () => {
      for (const s of sources) this.safely(() => s.stop());
      for (const n of nodes) this.safely(() => n.disconnect());
    };
    if (ctx && master) {
      this.safely(() => rampTo(master.gain, SILENT, ctx, FADE_OUT_S));
      this.setTimer(release, CLEANUP_MS);
    } else {
      for (const s of sources) this.safely(() => s.stop());
    }
  }

  // Keeps a node or a started source for the clean-up.
  keep(node, started = false) {
    this.nodes.push(node);
    if (started) {
      node.start();
      this.sources.push(node);
    }
    return node;
  }
}

function loopingNoise(ctx, colour, seconds) {
  const source = ctx.createBufferSource();
  source.buffer = createNoiseBuffer(ctx, colour, seconds);
  source.loop = true;
  return source;
}

function filter(ctx, type, frequency, q) {
  const f = ctx.createBiquadFilter();
  f.type = type;
  f.frequency.value = frequency;
  if (q !== undefined) f.Q.value = q;
  return f;
}

function gainNode(ctx, value) {
  const g = ctx.createGain();
  g.gain.value = value;
  return g;
}

// A slow sine that sweeps a filter's frequency by ±depth.
function sweep(ctx, engine, param, hz, depth) {
  const lfo = ctx.createOscillator();
  lfo.type = 'sine';
  lfo.frequency.value = hz;
  const amount = engine.keep(gainNode(ctx, depth));
  lfo.connect(amount);
  amount.connect(param);
  engine.keep(lfo, true);
}

function buildGraph(ctx, kind, master, engine) {
  const chain = (source, ...stages) => {
    let from = source;
    for (const stage of stages) {
      engine.keep(stage);
      from.connect(stage);
      from = stage;
    }
    from.connect(master);
    engine.keep(source, true);
  };
  if (kind === 'rain') {
    chain(loopingNoise(ctx, 'pink', 7), filter(ctx, 'highpass', 180), filter(ctx, 'lowpass', 1650, 0.6));
  } else if (kind === 'stream') {
    chain(loopingNoise(ctx, 'brown', 8), filter(ctx, 'lowpass', 620));
    const band = filter(ctx, 'bandpass', 920, 1.4);
    chain(loopingNoise(ctx, 'pink', 6), band, gainNode(ctx, 0.45));
    sweep(ctx, engine, band.frequency, 0.14, 240);
  } else {
    const low = filter(ctx, 'lowpass', 380, 0.9);
    chain(loopingNoise(ctx, 'brown', 9), low);
    sweep(ctx, engine, low.frequency, 0.08, 140);
  }
}

// The page's one engine; only the main window's is ever used.
export const ambientSoundEngine = new AmbientSoundEngine();
