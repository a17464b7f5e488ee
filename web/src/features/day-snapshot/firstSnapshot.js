// The day snapshot the shell's start-up script asked for before this script loaded (main window
// only, see page_bootstrap.cpp): mostly answered by the first render, which then draws the panel.
import { logicalDate } from '../../lib/dates.js';

// The answer read once per start: the entry reads the window mode from it before the first render
// and the snapshot hook starts on the same object (a large day is worth parsing only once).
const readAnswers = new WeakMap();

function parsedOrNull(text) {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

function readAnswer(first) {
  const known = readAnswers.get(first);
  if (known && 'snapshot' in known) return known;
  if (typeof first.text === 'string') {
    const read = { snapshot: parsedOrNull(first.text) };
    readAnswers.set(first, read);
    return read;
  }
  if (known) return known;
  const reply = first.reply.then((text) => {
    const now = readAnswers.get(first);
    if (now && 'snapshot' in now && now.snapshot) return now.snapshot;
    const snapshot = JSON.parse(text);
    readAnswers.set(first, { snapshot });
    return snapshot;
  });
  reply.catch(() => {}); // read by the first load, or dropped with it: never an unhandled rejection
  const pending = { reply };
  readAnswers.set(first, pending);
  return pending;
}

// { snapshot } when answered, { reply } (a promise of it) while the answer is on its way, or null
// when there is none to use: outside the shell, another day, or an answer that does not read.
export function firstSnapshotAtStart(win = typeof window === 'undefined' ? undefined : window, now = new Date()) {
  const first = win?.__quillmere?.firstSnapshot;
  // Asked for with the default rollover hour, as the page's own first load is.
  if (!first || first.logicalToday !== logicalDate(now, 4) || !first.reply) return null;
  const answer = readAnswer(first);
  if ('snapshot' in answer) return answer.snapshot ? { snapshot: answer.snapshot } : null;
  return answer;
}
