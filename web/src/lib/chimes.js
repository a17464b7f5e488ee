// The two synthesised sounds: no sound files, one shared audio context made on first use.
let sharedContext = null;

function contextClass(win) {
  return win?.AudioContext ?? win?.webkitAudioContext ?? null;
}

function audioContext(win) {
  if (sharedContext && sharedContext.state !== 'closed') return sharedContext;
  const Ctor = contextClass(win);
  if (!Ctor) return null;
  sharedContext = new Ctor();
  return sharedContext;
}

function readyContext(win) {
  const ctx = audioContext(win);
  if (ctx?.state === 'suspended') ctx.resume()?.catch?.(() => {});
  return ctx;
}

// One sine note: frequency glide (optional) and an exponential gain fall, all relative to `at`.
function playNote(ctx, { at, from, to, glide, gain, fadeTo, stopAt }) {
  const osc = ctx.createOscillator();
  const amp = ctx.createGain();
  osc.type = 'sine';
  osc.frequency.setValueAtTime(from, at);
  if (to) osc.frequency.exponentialRampToValueAtTime(to, at + glide);
  amp.gain.setValueAtTime(gain, at);
  amp.gain.exponentialRampToValueAtTime(0.001, fadeTo);
  osc.connect(amp);
  amp.connect(ctx.destination);
  osc.start(at);
  osc.stop(stopAt);
}

function safely(play, win) {
  try {
    const ctx = readyContext(win);
    if (ctx) play(ctx, ctx.currentTime);
  } catch {
    // A sound is never worth an error.
  }
}

const defaultWindow = () => (typeof window === 'undefined' ? undefined : window);

export function playChime(win = defaultWindow()) {
  safely((ctx, t) => {
    playNote(ctx, { at: t, from: 660, to: 880, glide: 0.14, gain: 0.06, fadeTo: t + 0.35, stopAt: t + 0.36 });
  }, win);
}

export function playCompletionSound(win = defaultWindow()) {
  safely((ctx, t) => {
    playNote(ctx, { at: t, from: 784, to: 1046.5, glide: 0.08, gain: 0.045, fadeTo: t + 0.14, stopAt: t + 0.15 });
    const second = t + 0.065;
    playNote(ctx, { at: second, from: 1318.5, gain: 0.04, fadeTo: t + 0.24, stopAt: t + 0.25 });
  }, win);
}

// For tests: forget the shared context.
export function resetAudioForTests() {
  sharedContext = null;
}
