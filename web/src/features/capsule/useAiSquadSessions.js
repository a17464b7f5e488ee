// Polls the agent sessions every 5 s while the squad is enabled and the window can be seen (at
// once when it is seen again), inside the shell only.
import { useEffect, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { listAiSquadSessions } from '../../api/aiSquad.js';
import { isInsideShell } from '../../api/shell.js';
import { useWindowSeen } from '../../components/useWindowSeen.js';

const POLL_MS = 5000;

export function useAiSquadSessions(prefs) {
  const [sessions, setSessions] = useState([]);
  const enabled = Boolean(prefs.aiSquadEnabled) && isInsideShell();
  const quiet = prefs.aiSquadQuietFilter !== false;
  const seen = useWindowSeen();
  useEffect(() => {
    if (!enabled) {
      setSessions([]);
      return undefined;
    }
    if (!seen) return undefined;
    let mounted = true;
    // A failed poll keeps the last list; answers after unmount are dropped. An answer equal to
    // the last one sets nothing: even a state update that changes nothing has the capsule
    // rendered again, and its garbage collected, every 5 s.
    let shown = null;
    const poll = () =>
      runAction(ON_FAILURE.STOP, () => listAiSquadSessions(quiet)).then(({ ok, value }) => {
        if (!ok || !mounted) return;
        const next = Array.isArray(value?.sessions) ? value.sessions : [];
        const text = JSON.stringify(next);
        if (text === shown) return;
        shown = text;
        setSessions(next);
      });
    poll();
    const id = setInterval(poll, POLL_MS);
    return () => {
      mounted = false;
      clearInterval(id);
    };
  }, [enabled, quiet, seen]);
  return sessions;
}
