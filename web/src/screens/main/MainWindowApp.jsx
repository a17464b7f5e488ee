// The main window: loading and failure screens, the face chosen by the window mode, the toasts.
import { RotateCcw, TriangleAlert } from 'lucide-react';
import CapsuleView from '../../features/capsule/CapsuleView.jsx';
import { isUnreadableSettingsError } from '../../features/day-snapshot/useDaySnapshot.js';
import { uiText } from '../../i18n/uiText.js';
import MainPanel from './MainPanel.jsx';
import { ErrorToast, UndoToast } from '../../features/toasts/Toasts.jsx';
import { useMainController } from './useMainController.js';
import { onboardingOps, useOnboardingSeeding } from '../../features/onboarding/useOnboardingSeeding.js';
import './mainWindow.css';

function LoadingScreen({ text, error, onRetry, onRestoreDefaults }) {
  return (
    <div className="glass-surface qm-main-status" data-main-status={error ? 'failed' : 'loading'}>
      {error ? (
        <div className="qm-main-failure">
          <div className="qm-main-failure-title">
            <TriangleAlert size={14} />
            <span>{text.loadFailed}</span>
          </div>
          <div className="qm-main-failure-message" data-load-error="">
            {error}
          </div>
          <button type="button" className="qm-accent-button" onClick={onRetry}>
            <RotateCcw size={12} />
            <span>{text.retry}</span>
          </button>
          {isUnreadableSettingsError(error) ? (
            <button type="button" className="qm-accent-button" onClick={onRestoreDefaults}>
              <span>{text.restoreDefaults}</span>
            </button>
          ) : null}
        </div>
      ) : (
        <span>{text.loading}</span>
      )}
    </div>
  );
}

// What the capsule receives from the controller: today's focus, the banners and the task actions.
function capsuleProps(c) {
  const today = c.snapshot.todayTasks ?? [];
  const pending = today.filter((t) => t.status === 'pending');
  return {
    focusedTasks: pending.filter((t) => t.isFocused),
    todayPendingTasks: pending,
    todayCompletedCount: today.filter((t) => t.status === 'completed').length,
    todayFocusedSec: c.todayFocusedSec,
    settings: c.snapshot.settings,
    locale: c.locale,
    activeTaskAlert: c.activeTaskAlert,
    activePeriodicReminder: c.activePeriodic,
    latestAiActivity: c.aiFeed[0] ?? null,
    errorMessage: c.errorToast,
    ...c.ops,
  };
}

export default function MainWindowApp() {
  const c = useMainController();
  useOnboardingSeeding(c.snapshot, c.locale, c.ops.onRefresh);
  const text = uiText(c.locale).app;
  if (!c.snapshot) {
    return (
      <LoadingScreen
        text={text}
        error={c.loadError}
        onRetry={c.retryLoad}
        onRestoreDefaults={c.restoreDefaultSettings}
      />
    );
  }

  const capsule = c.snapshot.settings?.windowMode === 'capsule';
  const transitionClass = c.modeTransition ? `qm-mode-exit-${c.modeTransition}` : '';
  return (
    <div className={`qm-main-root ${transitionClass}`} data-face={capsule ? 'capsule' : 'panel'}>
      {capsule ? (
        <CapsuleView {...capsuleProps(c)} />
      ) : (
        <>
          <MainPanel
            snapshot={c.snapshot}
            todayFocusedSec={c.todayFocusedSec}
            locale={c.locale}
            clickThrough={c.clickThrough}
            activePeriodicReminder={c.activePeriodic}
            activeTaskAlert={c.activeTaskAlert}
            aiActivities={c.aiFeed}
            activeAiRibbon={c.activeAiRibbon}
            aiHighlightedTaskIds={c.aiHighlightedTaskIds}
            presentationDnd={c.presentationDnd}
            modeSwitchOffered={c.modeSwitchOffered}
            recentDeletedTasks={c.recentDeleted}
            {...c.ops}
            {...onboardingOps(c.snapshot, c.locale, c.ops.onRefresh)}
          />
          {c.errorToast ? (
            <ErrorToast message={c.errorToast} />
          ) : c.undoToast ? (
            <UndoToast
              toast={c.undoToast}
              hovered={c.undoToastHovered}
              locale={c.locale}
              onHover={c.hoverUndoToast}
              onUndo={c.runUndo}
            />
          ) : null}
        </>
      )}
    </div>
  );
}
