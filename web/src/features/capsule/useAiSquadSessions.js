// Polls the agent sessions every 5 s while the squad is enabled, inside the shell only.
import { useEffect, useState } from 'react';
import { listAiSquadSessions } from '../../api/aiSquad.js';
import { isInsideShell } from '../../api/shell.js';

const POLL_MS = 5000;

export function useAiSquadSessions(prefs) {
  const [sessions, setSessions] = useState([]);
  const enabled = Boolean(prefs.aiSquadEnabled) && isInsideShell();
  const quiet = prefs.aiSquadQuietFilter !== false;
  useEffect(() => {
    if (!enabled) {
      setSessions([]);
      return undefined;
    }
    let mounted = true;
    const poll = () =>
      listAiSquadSessions(quiet)
        .then((snap) => {
          if (mounted) setSessions(Array.isArray(snap?.sessions) ? snap.sessions : []);
        })
        .catch(() => {});
    poll();
    const id = setInterval(poll, POLL_MS);
    return () => {
      mounted = false;
      clearInterval(id);
    };
  }, [enabled, quiet]);
  return sessions;
}
