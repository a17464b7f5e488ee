// The main window's first-run decision: seed the starter tasks once per installation.
import { useEffect, useRef } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { clearOnboardingTasks, createSampleTasks, readSeededFlag, seedOnboarding } from './seeding.js';

export function useOnboardingSeeding(snapshot, locale, reload) {
  const attempted = useRef(false);
  useEffect(() => {
    if (!snapshot || attempted.current || readSeededFlag()) return;
    attempted.current = true;
    runAction(ON_FAILURE.STOP, async () => {
      if (await seedOnboarding({ api: backendApi, snapshot, locale })) await reload();
    });
  }, [snapshot, locale, reload]);
}

// The panel's starter-task buttons; a failure stops at that task and reloads nothing.
export function onboardingOps(snapshot, locale, reload) {
  return {
    onClearOnboardingTasks: () =>
      runAction(ON_FAILURE.STOP, () => clearOnboardingTasks(backendApi, snapshot?.todayTasks ?? []).then(reload)),
    onReplayOnboardingTasks: () =>
      runAction(ON_FAILURE.STOP, () => createSampleTasks(backendApi, locale, snapshot?.logicalToday).then(reload)),
  };
}
