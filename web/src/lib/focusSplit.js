// Splits a running focus interval over the logical days it touches.
import { logicalDate, parseDateAtNoon } from './dates.js';

function clampHour(hour) {
  const h = Number.isFinite(hour) ? Math.trunc(hour) : 4;
  return Math.min(6, Math.max(0, h));
}

// The instant at which the logical day `date` ends: the next calendar day at hour:00 local.
function endOfLogicalDay(date, hour) {
  const noon = parseDateAtNoon(date);
  return new Date(noon.getFullYear(), noon.getMonth(), noon.getDate() + 1, hour, 0, 0, 0);
}

// Returns the whole interval's seconds and the seconds of each logical date it covers.
export function splitFocusInterval(startedAt, now, rolloverHour) {
  const start = startedAt ? Date.parse(startedAt) : Number.NaN;
  const end = now.getTime();
  if (Number.isNaN(start) || !(end > start)) return { seconds: 0, byDate: {} };
  const hour = clampHour(rolloverHour);
  const byDate = {};
  let cursor = start;
  while (cursor < end) {
    const date = logicalDate(new Date(cursor), hour);
    const boundary = endOfLogicalDay(date, hour).getTime();
    const pieceEnd = boundary > cursor && boundary < end ? boundary : end;
    if (pieceEnd <= cursor) break;
    const seconds = Math.floor((pieceEnd - cursor) / 1000);
    if (seconds > 0) byDate[date] = (byDate[date] ?? 0) + seconds;
    cursor = pieceEnd;
  }
  return { seconds: Math.floor((end - start) / 1000), byDate };
}
