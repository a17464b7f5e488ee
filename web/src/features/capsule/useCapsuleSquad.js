// The agent-squad badge and the AI pulse: the polled sessions, their summary, and a short glow
// when a fresh AI activity arrives.
import { useEffect, useRef, useState } from 'react';
import { summarizeAiSquad } from './aiSquadSummary.js';
import { CAPSULE_TIMING as T } from './capsuleTiming.js';
import { aiActivityPulses } from './capsuleRules.js';
import { useAiSquadSessions } from './useAiSquadSessions.js';
import { useLatest } from '../../components/useTimers.js';

export function useCapsuleSquad(prefs, latestAiActivity, timers) {
  const sessions = useAiSquadSessions(prefs);
  const [aiPulse, setAiPulse] = useState(false);
  const [mountedAt] = useState(() => Date.now());
  const seenActivity = useRef(null);
  const live = useLatest(latestAiActivity);

  const activityId = latestAiActivity?.id ?? null;
  useEffect(() => {
    if (!activityId || activityId === seenActivity.current) return;
    seenActivity.current = activityId;
    if (!aiActivityPulses(live.current, mountedAt, Date.now())) return;
    setAiPulse(true);
    timers.set('aiPulse', () => setAiPulse(false), T.aiPulseMs);
  }, [activityId, timers, live, mountedAt]);

  return { squad: summarizeAiSquad(sessions, prefs), aiPulse };
}
