// The capsule's agent badge and the pet's mood override, from the polled agent sessions.
const STATUS_RANK = { needs_approval: 0, failed: 1, completed: 2, running: 3, idle: 4 };
const rankOf = (s) => STATUS_RANK[s.status] ?? 5;

const TOOL_COLORS = {
  claude: '#d97706',
  cursor: '#4f46e5',
  codex: '#059669',
  opencode: '#0284c7',
  desktop: '#9333ea',
};

export function aiToolColor(tool) {
  const key = String(tool ?? '').toLowerCase();
  return Object.hasOwn(TOOL_COLORS, key) ? TOOL_COLORS[key] : '#0f766e';
}

export function sortAiSquadSessions(sessions) {
  return [...sessions].sort((a, b) => rankOf(a) - rankOf(b) || (b.elapsedSecs ?? 0) - (a.elapsedSecs ?? 0));
}

const EMPTY = Object.freeze({ primary: null, mood: null, activeCount: 0, pendingApprovals: 0, dots: [] });

export function summarizeAiSquad(sessions, prefs) {
  if (!prefs?.aiSquadEnabled) return EMPTY;
  const kept = (sessions ?? []).filter((s) => !prefs.aiSquadQuietFilter || s.promoted);
  const sorted = sortAiSquadSessions(kept);
  const first = (status) => sorted.find((s) => s.status === status) ?? null;
  const longDone = prefs.aiSquadLongTaskCelebrate
    ? (sorted.find((s) => s.status === 'completed' && (s.elapsedSecs ?? 0) >= 15) ?? null)
    : null;
  const primary = first('needs_approval') ?? first('failed') ?? longDone ?? first('running') ?? sorted[0] ?? null;
  const count = (status) => sorted.filter((s) => s.status === status).length;
  let mood = null;
  if (prefs.aiSquadPetSync && sorted.length > 0) {
    if (count('needs_approval') > 0 || count('failed') > 0) mood = 'reminder';
    else if (longDone) mood = 'celebrating';
    else if (count('running') > 0) mood = 'focusing';
  }
  return {
    primary,
    mood,
    activeCount: count('needs_approval') + count('failed') + count('running'),
    pendingApprovals: count('needs_approval'),
    dots: sorted.slice(0, 3).map((s) => aiToolColor(s.tool)),
  };
}
