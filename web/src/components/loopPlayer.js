// The pages' endless animations are declared in the style sheets (their keyframes, a steps()
// easing for their poses, none under reduced motion) but played here: each loop's poses are
// written as inline styles at the moments they change, all on one timer. A running CSS animation
// keeps WebKit's display-refresh loop going for many frames after each of its steps, about three
// times the wake-ups of the same change written by script. Nothing is written while the window
// is unseen (the root's marks, motion.js), and a loop that smooth easing or a pseudo-element
// keeps out of reach stays a CSS animation.
//
// The loops share their ticks: rounds that start within a few milliseconds of each other count
// from one start, and a tick writes every change due within the next few milliseconds, of all
// loops at once, so changes that fall close together go out in one write and one repaint instead
// of one each.
import { UNSEEN_ATTRIBUTE_NAMES } from './motion.js';

const NOT_PROPERTIES = new Set(['offset', 'computedOffset', 'easing', 'composite']);
const kebab = (name) => name.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);

function isPlayable(animation) {
  const effect = animation.effect;
  return (
    typeof animation.animationName === 'string' &&
    Boolean(effect?.target) &&
    !effect.pseudoElement &&
    effect.getComputedTiming().iterations === Infinity &&
    animation.playState !== 'idle'
  );
}

// Where each pose of the loop begins, as shares of one round, or null for a smooth loop.
// steps(n) on a segment holds n poses, the first from the segment's start; a property's
// segments run between the keyframes that name it.
export function poseStarts(keyframes) {
  const starts = new Set([0]);
  const properties = new Set(keyframes.flatMap((k) => Object.keys(k).filter((p) => !NOT_PROPERTIES.has(p))));
  for (const property of properties) {
    const own = keyframes.filter((k) => property in k);
    for (let i = 0; i + 1 < own.length; i += 1) {
      const from = own[i].computedOffset;
      const to = own[i + 1].computedOffset;
      const steps = /^steps\((\d+)/.exec(own[i].easing ?? '');
      if (!steps) return null;
      const n = Number(steps[1]);
      for (let k = 0; k < n; k += 1) starts.add(from + ((to - from) * k) / n);
    }
  }
  return { starts: [...starts].sort((a, b) => a - b), properties: [...properties].map(kebab) };
}

// The loop's poses, read from the engine at each start, or null when it is not ours to play.
function readLoop(animation, win) {
  const keyframes = animation.effect.getKeyframes();
  const shape = poseStarts(keyframes);
  if (!shape) return null;
  const { duration, delay } = animation.effect.getComputedTiming();
  if (!(duration > 0)) return null;
  const el = animation.effect.target;
  const since = animation.currentTime ?? 0;
  animation.pause();
  const poses = [];
  for (const at of shape.starts) {
    animation.currentTime = delay + at * duration + Math.min(1, duration / 1000);
    const style = win.getComputedStyle(el);
    const values = shape.properties.map((p) => [p, style.getPropertyValue(p)]);
    // A keyframe that changes nothing is no pose of its own: no wake-up for it.
    if (JSON.stringify(values) !== JSON.stringify(poses.at(-1)?.values)) poses.push({ at, values });
  }
  animation.cancel();
  return { el, name: animation.animationName, delay, duration, poses, properties: shape.properties, since };
}

// The pose index at `elapsed` ms of the loop (-1 within its delay) and the ms until the next one.
// The wait is a whole millisecond at least: a rounding hair before a boundary would otherwise
// ask for a timer of almost nothing, again and again, on a clock that never gets past it.
export function poseAt(loop, elapsed) {
  if (elapsed < loop.delay) return { index: -1, wait: Math.max(1, loop.delay - elapsed) };
  const share = ((elapsed - loop.delay) % loop.duration) / loop.duration;
  let index = 0;
  while (index + 1 < loop.poses.length && loop.poses[index + 1].at <= share) index += 1;
  const nextAt = index + 1 < loop.poses.length ? loop.poses[index + 1].at : 1;
  return { index, wait: Math.max(1, (nextAt - share) * loop.duration) };
}

// How far ahead a tick looks: a change due that soon is written with the ones due now. Far below
// what a 24 px drawing shows, and well below the shortest pose the style sheets hold (~190 ms).
export const GATHER_MS = 50;

export function playLoops(win = window) {
  const doc = win.document;
  const root = doc.documentElement;
  const loops = new Map(); // element -> Map(name -> loop)
  let timer = null;

  const unseen = () => UNSEEN_ATTRIBUTE_NAMES.some((name) => root.hasAttribute(name));
  const clear = (loop) => loop.properties.forEach((p) => loop.el.style.removeProperty(p));

  function drop(loop) {
    clear(loop);
    const byName = loops.get(loop.el);
    byName?.delete(loop.name);
    if (byName?.size === 0) loops.delete(loop.el);
  }

  function stillAsked(loop) {
    if (!loop.el.isConnected) return false;
    return win.getComputedStyle(loop.el).animationName.split(/,\s*/).includes(loop.name);
  }

  function tick() {
    clearTimeout(timer);
    timer = null;
    if (unseen()) return;
    const now = win.performance.now();
    const at = now + GATHER_MS;
    let next = Infinity;
    // Every style read before the first write: a read after a write has the page restyled anew,
    // once a loop, on the very wakes where several loops step together.
    const all = [...loops.values()].flatMap((byName) => [...byName.values()]);
    const asked = all.filter(stillAsked);
    all.filter((loop) => !asked.includes(loop)).forEach(drop);
    for (const loop of asked) {
      const pose = poseAt(loop, at - loop.origin);
      if (pose.index !== loop.shown) {
        loop.shown = pose.index;
        if (pose.index < 0) clear(loop);
        else loop.poses[pose.index].values.forEach(([p, v]) => loop.el.style.setProperty(p, v));
      }
      next = Math.min(next, at + pose.wait);
    }
    // The first change after what this tick gathered: at least a gathering's length away, so the
    // wait is never short, and it is written on time.
    if (next < Infinity) timer = win.setTimeout(tick, next - now);
  }

  // Parts of one drawing start their rounds a frame or two apart: counted from one start, the
  // rounds that meet (a 3.2 s float and a 6.4 s twitch) change in the very same tick.
  function sharedOrigin(origin) {
    for (const byName of loops.values()) {
      for (const other of byName.values()) if (Math.abs(other.origin - origin) <= GATHER_MS) return other.origin;
    }
    return origin;
  }

  function adopt(animation) {
    if (!isPlayable(animation)) return;
    const loop = readLoop(animation, win);
    if (!loop) return;
    const byName = loops.get(loop.el) ?? new Map();
    const before = byName.get(loop.name);
    if (before) clear(before);
    loop.origin = sharedOrigin(win.performance.now() - loop.since);
    loop.shown = null;
    byName.set(loop.name, loop);
    loops.set(loop.el, byName);
  }

  function adoptAll() {
    doc.getAnimations().forEach(adopt);
    tick();
  }

  // A loop that starts brings along those still in their delay.
  doc.addEventListener('animationstart', adoptAll, true);
  new win.MutationObserver(() => (unseen() ? tick() : adoptAll())).observe(root, {
    attributes: true,
    attributeFilter: UNSEEN_ATTRIBUTE_NAMES,
  });
  win.matchMedia?.('(prefers-reduced-motion: reduce)').addEventListener?.('change', tick);
  adoptAll();
}
