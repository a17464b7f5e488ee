// The main window's first-run decision: seed the starter tasks once per installation.
import { useEffect, useRef } from 'react';
import { backendApi } from '../../api/backendApi.js';
import { clearOnboardingTasks, createSampleTasks, readSeededFlag, seedOnboarding } from './seeding.js';

export function useOnboardingSeeding(snapshot, locale, reload) {
  const attempted = useRef(false);
  useEffect(() => {
    if (!snapshot || attempted.current || readSeededFlag()) return;
    attempted.current = true;
    seedOnboarding({ api: backendApi, snapshot, locale })
      .then((created) => created && reload())
      .catch(() => undefined);
  }, [snapshot, locale, reload]);
}

// The panel's starter-task buttons; a failure stops at that task and reloads nothing.
export function onboardingOps(snapshot, locale, reload) {
  const ignore = () => undefined;
  return {
    onClearOnboardingTasks: () =>
      clearOnboardingTasks(backendApi, snapshot?.todayTasks ?? [])
        .then(reload)
        .catch(ignore),
    onReplayOnboardingTasks: () =>
      createSampleTasks(backendApi, locale, snapshot?.logicalToday).then(reload).catch(ignore),
  };
}
