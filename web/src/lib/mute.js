// Whether reminders are muted now, and the two settings fields each mute choice writes.

function nowMs(now) {
  return now instanceof Date ? now.getTime() : Number(now);
}

export function remindersMutedNow(settings, now) {
  if (settings?.remindersMuted) return true;
  const until = settings?.remindersMutedUntil;
  if (!until) return false;
  const ms = Date.parse(until);
  return !Number.isNaN(ms) && ms > nowMs(now);
}

// The two fields the panel's mute menu writes, by choice.
export function muteFields(choice, now) {
  const t = nowMs(now);
  switch (choice) {
    case 'indefinitely':
      return { remindersMuted: true, remindersMutedUntil: null };
    case 'hour':
      return { remindersMuted: false, remindersMutedUntil: new Date(t + 3_600_000).toISOString() };
    case 'twoHours':
      return { remindersMuted: false, remindersMutedUntil: new Date(t + 7_200_000).toISOString() };
    case 'today': {
      const end = new Date(t);
      end.setHours(23, 59, 59, 0);
      return { remindersMuted: false, remindersMutedUntil: end.toISOString() };
    }
    default:
      return { remindersMuted: false, remindersMutedUntil: null };
  }
}
