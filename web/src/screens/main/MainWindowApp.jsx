// The main window: loading and failure screens, the face chosen by the window mode, the toasts.
import { RotateCcw, TriangleAlert } from 'lucide-react';
import { ErrorBoundary } from '../../components/ErrorBoundary.jsx';
// Both faces' styles are in the first style sheet, in the order they had as one chunk: the face
// drawn first is styled in its first frame, and the other one is when the mode changes.
import '../../features/pet/pet.css';
import '../../features/capsule/capsule.css';
import '../../features/onboarding/starterBanner.css';
import '../../features/focus/focusBoard.css';
import '../../features/ambient-sound/ambient.css';
import '../../features/time-range/timeRange.css';
import '../../features/tasks/tasks.css';
import { isUnreadableSettingsError } from '../../features/day-snapshot/useDaySnapshot.js';
import { uiText } from '../../i18n/uiText.js';
import { faceOf, useFace } from './faces.js';
import { ErrorToast, UndoToast } from '../../features/toasts/Toasts.jsx';
import { useMainController } from './useMainController.js';
import { useShortcutGrabsOnLoad } from '../../features/settings/useShortcutRecorder.js';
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
function capsuleProps(controller) {
  const today = controller.snapshot.todayTasks ?? [];
  const pending = today.filter((t) => t.status === 'pending');
  return {
    focusedTasks: pending.filter((t) => t.isFocused),
    todayPendingTasks: pending,
    todayCompletedCount: today.filter((t) => t.status === 'completed').length,
    todayFocusedSec: controller.todayFocusedSec,
    settings: controller.snapshot.settings,
    locale: controller.locale,
    activeTaskAlert: controller.activeTaskAlert,
    activePeriodicReminder: controller.activePeriodic,
    latestAiActivity: controller.aiFeed[0] ?? null,
    errorMessage: controller.errorToast,
    ...controller.ops,
  };
}

export default function MainWindowApp() {
  const controller = useMainController();
  useShortcutGrabsOnLoad();
  useOnboardingSeeding(controller.snapshot, controller.locale, controller.ops.onRefresh);
  const text = uiText(controller.locale).app;
  const face = faceOf(controller.snapshot);
  const { Face, error: faceError, retry: retryFace } = useFace(face);
  if (!controller.snapshot || !Face) {
    return (
      <LoadingScreen
        text={text}
        error={controller.loadError ?? faceError}
        onRetry={controller.snapshot ? retryFace : controller.retryLoad}
        onRestoreDefaults={controller.restoreDefaultSettings}
      />
    );
  }

  const capsule = face === 'capsule';
  const transitionClass = controller.modeTransition ? `qm-mode-exit-${controller.modeTransition}` : '';
  return (
    <div className={`qm-main-root ${transitionClass}`} data-face={capsule ? 'capsule' : 'panel'}>
      {capsule ? (
        <ErrorBoundary where="capsule" locale={controller.locale}>
          <Face {...capsuleProps(controller)} />
        </ErrorBoundary>
      ) : (
        <>
          <ErrorBoundary where="panel" locale={controller.locale}>
            <Face
              snapshot={controller.snapshot}
              todayFocusedSec={controller.todayFocusedSec}
              locale={controller.locale}
              clickThrough={controller.clickThrough}
              activePeriodicReminder={controller.activePeriodic}
              activeTaskAlert={controller.activeTaskAlert}
              aiActivities={controller.aiFeed}
              activeAiRibbon={controller.activeAiRibbon}
              aiHighlightedTaskIds={controller.aiHighlightedTaskIds}
              presentationDnd={controller.presentationDnd}
              modeSwitchOffered={controller.modeSwitchOffered}
              recentDeletedTasks={controller.recentDeleted}
              {...controller.ops}
              {...onboardingOps(controller.snapshot, controller.locale, controller.ops.onRefresh)}
            />
          </ErrorBoundary>
          {controller.errorToast ? (
            <ErrorToast message={controller.errorToast} />
          ) : controller.undoToast ? (
            <UndoToast
              toast={controller.undoToast}
              hovered={controller.undoToastHovered}
              locale={controller.locale}
              onHover={controller.hoverUndoToast}
              onUndo={controller.runUndo}
            />
          ) : null}
        </>
      )}
    </div>
  );
}
