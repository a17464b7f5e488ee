// The day snapshot the shell's start-up script asked for before this script loaded (main window
// only, see page_bootstrap.cpp): mostly answered by the first render, which then draws the panel.
import { logicalDate } from '../../lib/dates.js';

// { snapshot } when answered, { reply } (a promise of it) while the answer is on its way, or null
// when there is none to use: outside the shell, another day, or an answer that does not read.
export function firstSnapshotAtStart(win = typeof window === 'undefined' ? undefined : window, now = new Date()) {
  const first = win?.__quillmere?.firstSnapshot;
  // Asked for with the default rollover hour, as the page's own first load is.
  if (!first || first.logicalToday !== logicalDate(now, 4) || !first.reply) return null;
  if (typeof first.text === 'string') {
    try {
      return { snapshot: JSON.parse(first.text) };
    } catch {
      return null;
    }
  }
  const reply = first.reply.then((text) => JSON.parse(text));
  reply.catch(() => {}); // read by the first load, or dropped with it: never an unhandled rejection
  return { reply };
}
