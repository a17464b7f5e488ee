import { describe, expect, it } from 'vitest';
import { playLoops, poseAt, poseStarts } from './loopPlayer.js';

const frame = (computedOffset, easing, values) => ({ offset: computedOffset, computedOffset, easing, ...values });

describe('poseStarts', () => {
  it.each([
    [
      'steps(1) holds each keyframe until the next',
      [
        frame(0, 'steps(1)', { transform: 'none' }),
        frame(0.92, 'steps(1)', { transform: 'none' }),
        frame(0.95, 'steps(1)', { transform: 'scaleY(0.1)' }),
        frame(1, 'steps(1)', { transform: 'none' }),
      ],
      [0, 0.92, 0.95],
    ],
    [
      'steps(2) splits each segment in two',
      [
        frame(0, 'steps(2)', { opacity: '1' }),
        frame(0.5, 'steps(2)', { opacity: '0.5' }),
        frame(1, 'steps(2)', { opacity: '1' }),
      ],
      [0, 0.25, 0.5, 0.75],
    ],
    [
      'each property between the keyframes that name it (one keyframe names only the opacity)',
      [
        frame(0, 'steps(2)', { transform: 'none', opacity: '0' }),
        frame(0.3, 'steps(2)', { opacity: '1' }),
        frame(1, 'steps(2)', { transform: 'translateY(-6px)', opacity: '0' }),
      ],
      [0, 0.15, 0.3, 0.5, 0.65],
    ],
  ])('%s', (_, keyframes, starts) => {
    expect(poseStarts(keyframes).starts.map((s) => Number(s.toFixed(6)))).toEqual(starts);
  });

  it('names the properties as style sheets do', () => {
    const keyframes = [
      frame(0, 'steps(1)', { backgroundColor: 'red' }),
      frame(1, 'steps(1)', { backgroundColor: 'blue' }),
    ];
    expect(poseStarts(keyframes).properties).toEqual(['background-color']);
  });

  it('leaves a smooth loop to the engine', () => {
    const keyframes = [frame(0, 'ease-in-out', { opacity: '1' }), frame(1, 'ease-in-out', { opacity: '0' })];
    expect(poseStarts(keyframes)).toBeNull();
  });
});

describe('poseAt', () => {
  const loop = { delay: 200, duration: 1000, poses: [{ at: 0 }, { at: 0.5 }, { at: 0.9 }] };

  it.each([
    ['within the delay: no pose until it ends', 50, { index: -1, wait: 150 }],
    ['the first pose', 200, { index: 0, wait: 500 }],
    ['the second', 750, { index: 1, wait: 350 }],
    ['the last, until the round ends', 1150, { index: 2, wait: 50 }],
    ['a later round', 3300, { index: 0, wait: 400 }],
  ])('%s', (_, elapsed, expected) => {
    const pose = poseAt(loop, elapsed);
    expect({ index: pose.index, wait: Math.round(pose.wait) }).toEqual(expected);
  });

  // A rounding hair short of the delay once asked for a timer of 1e-13 ms, again and again.
  it.each([
    ['a hair before the delay ends', 200 - 1e-10],
    ['a hair before the next pose', 700 - 1e-10],
  ])('%s still waits a whole millisecond', (_, elapsed) => {
    expect(poseAt(loop, elapsed).wait).toBeGreaterThanOrEqual(1);
  });
});

// A page of stepped loops on a clock the test moves: each loop holds its keyframes' values
// (steps(1)), a loop started tells the player as the engine's animationstart does, and every
// style write is logged with the clock's time.
function fakePage() {
  let now = 0;
  let timers = [];
  const writes = [];
  const animations = [];
  const started = [];
  const page = {
    performance: { now: () => now },
    setTimeout: (fn, ms) => {
      const timer = { at: now + ms, fn };
      timers.push(timer);
      return timer;
    },
    MutationObserver: class {
      observe() {}
    },
    getComputedStyle: (el) => ({
      animationName: el.asked,
      getPropertyValue: () => {
        const a = animations.find((x) => x.effect.target === el);
        const share = (a.currentTime - a.delay) / a.duration;
        return a.keyframes.filter((k) => k.computedOffset <= share).at(-1).transform;
      },
    }),
    document: {
      documentElement: { hasAttribute: () => false },
      addEventListener: (type, fn) => type === 'animationstart' && started.push(fn),
      getAnimations: () => animations.filter((a) => a.playState === 'running'),
    },
  };
  globalThis.clearTimeout = (timer) => {
    timers = timers.filter((t) => t !== timer);
  };
  const el = (name) => ({
    name,
    asked: name,
    isConnected: true,
    style: {
      setProperty: (_, value) => writes.push([Math.round(now), name, value]),
      removeProperty: () => {},
    },
  });
  return {
    page,
    writes,
    // A loop of `duration` ms with a change at `change` (a share of the round), started now.
    start(name, duration, change, delay = 0) {
      const keyframes = [0, change, 1].map((at, i) => ({
        offset: at,
        computedOffset: at,
        easing: 'steps(1)',
        transform: i === 1 ? 'up' : 'none',
      }));
      animations.push({
        animationName: name,
        playState: 'running',
        currentTime: 0,
        duration,
        delay,
        keyframes,
        pause() {},
        cancel() {
          this.playState = 'idle';
        },
        effect: {
          target: el(name),
          getKeyframes: () => keyframes,
          getComputedTiming: () => ({ iterations: Infinity, duration, delay }),
        },
      });
      started.forEach((fn) => fn());
    },
    runFor(ms) {
      const end = now + ms;
      for (;;) {
        const due = timers.filter((t) => t.at <= end).sort((a, b) => a.at - b.at)[0];
        if (!due) break;
        timers = timers.filter((t) => t !== due);
        now = Math.max(now, due.at);
        due.fn();
      }
      now = end;
    },
  };
}

describe('playLoops', () => {
  const moments = (writes) => [...new Set(writes.map(([at]) => at))];

  it('counts rounds that start a few milliseconds apart from one start: their changes go out together', () => {
    const f = fakePage();
    f.start('float', 1000, 0.5);
    playLoops(f.page);
    f.runFor(20);
    f.start('twitch', 2000, 0.25);
    f.writes.length = 0;
    f.runFor(4000);
    // float changes at 500, 1000, 1500...; twitch at 500 and 2000 of its rounds: always with one.
    expect(moments(f.writes)).toEqual([500, 1000, 1500, 2000, 2500, 3000, 3500, 4000]);
  });

  it('writes a change due a few milliseconds after another in the same tick, never late', () => {
    const f = fakePage();
    f.start('a', 1000, 0.5);
    f.start('b', 1000, 0.5, 5);
    f.start('c', 1000, 0.3);
    playLoops(f.page);
    f.writes.length = 0;
    f.runFor(2000);
    expect(moments(f.writes)).toEqual([300, 500, 1000, 1300, 1500, 2000]);
    expect(f.writes.filter(([, name]) => name === 'b').map(([at]) => at)).toEqual([500, 1000, 1500, 2000]);
  });
});
