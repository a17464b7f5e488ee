// The main window: loading and failure screens, the face chosen by the window mode, the toasts.
import { Maximize2, RotateCcw, TriangleAlert } from 'lucide-react';
import { uiText } from '../../i18n/uiText.js';
import MainPanel from './MainPanel.jsx';
import { ErrorToast, UndoToast } from '../../features/toasts/Toasts.jsx';
import { useMainController } from './useMainController.js';
import './mainWindow.css';

function LoadingScreen({ text, error, onRetry }) {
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
        </div>
      ) : (
        <span>{text.loading}</span>
      )}
    </div>
  );
}

// The capsule face belongs to its own screen; until it exists the window offers the way back.
function CapsuleFace({ locale, onExpandPanel }) {
  return (
    <div className="qm-capsule-stand-in" data-face="capsule">
      <button
        type="button"
        className="qm-icon-button"
        title={uiText(locale).capsule.expandPanelTitle}
        onClick={onExpandPanel}
      >
        <Maximize2 size={13} />
      </button>
    </div>
  );
}

export default function MainWindowApp() {
  const c = useMainController();
  const text = uiText(c.locale).app;
  if (!c.snapshot) return <LoadingScreen text={text} error={c.loadError} onRetry={c.retryLoad} />;

  const capsule = c.snapshot.settings?.windowMode === 'capsule';
  const transitionClass = c.modeTransition ? `qm-mode-exit-${c.modeTransition}` : '';
  return (
    <div className={`qm-main-root ${transitionClass}`} data-face={capsule ? 'capsule' : 'panel'}>
      {capsule ? (
        <CapsuleFace locale={c.locale} onExpandPanel={c.ops.onExpandPanel} />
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
