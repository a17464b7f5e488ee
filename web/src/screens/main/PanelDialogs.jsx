// The panel's three dialogs, quick capture, exit ritual and quick guide: their open flags and exit
// transitions, Command/Control+K, and the dialogs themselves from their chunks.
import { Suspense, useEffect, useState } from 'react';
import { ErrorBoundary } from '../../components/ErrorBoundary.jsx';
import { useExitTransition } from '../../components/motion.js';
import { ambientSoundEngine } from '../../features/ambient-sound/AmbientSoundEngine.js';
import { quitForTheDay } from '../../features/exit-ritual/exitRitualContent.js';
import { isRunningTask } from '../../lib/focusTime.js';
import { PANEL_SCREENS } from './lazyScreens.js';

function useQuickCaptureKey(setOpen) {
  useEffect(() => {
    const onKey = (e) => {
      if ((e.metaKey || e.ctrlKey) && String(e.key).toLowerCase() === 'k') {
        e.preventDefault();
        setOpen((open) => !open);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [setOpen]);
}

export function usePanelDialogs() {
  const [captureOpen, setCaptureOpen] = useState(false);
  const [ritualOpen, setRitualOpen] = useState(false);
  const [guideOpen, setGuideOpen] = useState(false);
  const capture = useExitTransition(captureOpen);
  const ritual = useExitTransition(ritualOpen);
  const guide = useExitTransition(guideOpen);
  useQuickCaptureKey(setCaptureOpen);
  return {
    capture: { ...capture, open: captureOpen, setOpen: setCaptureOpen },
    ritual: { ...ritual, open: ritualOpen, setOpen: setRitualOpen },
    guide: { ...guide, open: guideOpen, setOpen: setGuideOpen },
  };
}

// A captured task for the logical date is focused at once when the dialog asks for it.
function captureWithFocus(tasks, logicalToday, onToggleFocus) {
  return async (capture) => {
    const created = await tasks.createTask({
      title: capture.title,
      priority: capture.priority,
      estimatedMin: capture.estimatedMin ?? null,
      startAt: capture.startAt ?? null,
      dueAt: capture.dueAt ?? null,
      scheduledDate: capture.scheduledDate,
      recurrence: capture.recurrence ?? null,
    });
    const task = created.value;
    if (created.ok && capture.focusImmediately && task?.scheduledDate === logicalToday) await onToggleFocus(task.id);
    return created;
  };
}

export function PanelDialogs({
  dialogs,
  locale,
  settings,
  logicalToday,
  lists,
  todayFocusedSec,
  tasks,
  onToggleFocus,
  onCollapseCapsule,
  onReplayOnboarding,
}) {
  const { capture, ritual, guide } = dialogs;
  return (
    <>
      <Suspense fallback={null}>
        {capture.mounted ? (
          <ErrorBoundary where="quick-capture-dialog" locale={locale}>
            <PANEL_SCREENS.QuickCaptureModal
              open={capture.open}
              exiting={capture.exiting}
              locale={locale}
              rolloverHour={settings.rolloverHour}
              logicalToday={logicalToday}
              shortcutLabel={settings.shortcutQuickCapture}
              onClose={() => capture.setOpen(false)}
              onCapture={captureWithFocus(tasks, logicalToday, onToggleFocus)}
            />
          </ErrorBoundary>
        ) : null}
        {ritual.mounted ? (
          <ErrorBoundary where="exit-ritual" locale={locale}>
            <PANEL_SCREENS.ExitRitualModal
              exiting={ritual.exiting}
              locale={locale}
              completedCount={lists.completed.length}
              pendingCount={lists.pending.length}
              todayFocusedSec={todayFocusedSec}
              hasRunningFocus={lists.focused.some(isRunningTask)}
              onStay={() => ritual.setOpen(false)}
              onSwitchToCapsule={() => {
                ritual.setOpen(false);
                onCollapseCapsule();
              }}
              onConfirmQuit={() => quitForTheDay(lists.focused, () => ambientSoundEngine.setKind('off'))}
            />
          </ErrorBoundary>
        ) : null}
      </Suspense>
      {guide.mounted ? (
        <ErrorBoundary where="quick-guide" locale={locale}>
          <Suspense fallback={null}>
            <PANEL_SCREENS.QuickGuideModal
              open
              exiting={guide.exiting}
              locale={locale}
              shortcutQuickCapture={settings.shortcutQuickCapture}
              shortcutToggleMode={settings.shortcutToggleMode}
              onClose={() => guide.setOpen(false)}
              onReplayOnboarding={onReplayOnboarding}
            />
          </Suspense>
        </ErrorBoundary>
      ) : null}
    </>
  );
}
