import { describe, expect, it } from 'vitest';
import { poseAt, poseStarts } from './loopPlayer.js';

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
