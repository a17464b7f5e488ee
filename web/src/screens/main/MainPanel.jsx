// The expanded face of the main window: header, banners, tab row, focus board and the active tab.
import { Suspense, useEffect, useMemo, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { useAppearance } from '../../features/appearance/useAppearance.js';
import { ambientSoundEngine } from '../../features/ambient-sound/AmbientSoundEngine.js';
import { useExitTransition } from '../../components/motion.js';
import { useMinuteTick } from '../../components/useMinuteTick.js';
import { quitForTheDay } from '../../features/exit-ritual/exitRitualContent.js';
import { isRunningTask } from '../../lib/focusTime.js';
import { uiText } from '../../i18n/uiText.js';
import { remindersMutedNow } from '../../features/reminders/reminderRules.js';
import { panelLists, upcomingGroups, urgentTask } from '../../features/tasks/panelLists.js';
import { useTaskActions } from '../../features/tasks/useTaskActions.js';
import { StarterBanner } from '../../features/onboarding/StarterBanner.jsx';
import { hasPendingOnboardingTask } from '../../features/onboarding/seeding.js';
import { FocusBoard, FocusBoardToggle } from '../../features/focus/FocusBoard.jsx';
import { PANEL_SCREENS, preloadPanelChunks } from './lazyScreens.js';
import { AiRibbon, ModeBanners, PeriodicBanner, TaskAlertBanner } from './PanelBanners.jsx';
import { PanelHeader } from './PanelHeader.jsx';
import { PanelTabs } from './PanelTabs.jsx';
import { calendarTasks, journeyTasks } from './panelTasks.js';
import { TodayBody } from './TodayBody.jsx';
import { usePanelHistory } from './usePanelHistory.js';
import { useTodayPanel } from './useTodayPanel.js';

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

export default function MainPanel(p) {
  const { snapshot, locale } = p;
  const settings = snapshot.settings;
  const logicalToday = snapshot.logicalToday;
  const text = uiText(locale).panel;
  const mirror = useAppearance();
  // Overdue marks, the urgent banner and the order follow the clock, not only the next reload.
  const now = useMinuteTick();
  const muted = remindersMutedNow(settings, now);

  const [activeTab, setActiveTab] = useState('today');
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [guideOpen, setGuideOpen] = useState(false);
  const guide = useExitTransition(guideOpen);
  const [boardOpen, setBoardOpen] = useState(false);
  const [captureOpen, setCaptureOpen] = useState(false);
  const [ritualOpen, setRitualOpen] = useState(false);
  const captureDialog = useExitTransition(captureOpen);
  const ritualDialog = useExitTransition(ritualOpen);
  const { history, otherDayTasks, rememberOtherDay } = usePanelHistory(activeTab, snapshot);

  const lists = useMemo(() => panelLists(snapshot, now), [snapshot, now]);
  const groups = useMemo(() => upcomingGroups(snapshot, text, now), [snapshot, text, now]);
  const calendarList = useMemo(
    () => calendarTasks(otherDayTasks, history, snapshot),
    [otherDayTasks, history, snapshot],
  );
  const journeyList = useMemo(() => journeyTasks(history, snapshot), [history, snapshot]);
  const tasks = useTaskActions({ logicalToday, refresh: p.onRefresh, rememberOtherDay });
  const today = useTodayPanel(p, { lists, logicalToday, sortMode: settings.sortMode, tasks });
  const highlighted = useMemo(
    () => new Set([...p.aiHighlightedTaskIds, ...today.landing]),
    [p.aiHighlightedTaskIds, today.landing],
  );
  const urgent = p.activeTaskAlert ? null : urgentTask(lists.pending, settings, now);
  const focusedMinutes = Math.max(0, Math.round(p.todayFocusedSec / 60));

  useQuickCaptureKey(setCaptureOpen);
  useEffect(() => preloadPanelChunks(), []);

  const captureTask = async (capture) => {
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
    if (created.ok && capture.focusImmediately && task?.scheduledDate === logicalToday) await p.onToggleFocus(task.id);
    return created;
  };

  const quit = () => quitForTheDay(lists.focused, () => ambientSoundEngine.setKind('off'));

  return (
    <div className="qm-panel-frame">
      <div
        id="qm-main-panel-card"
        className="glass-surface qm-panel-card"
        data-settings-open={settingsOpen ? 'true' : undefined}
      >
        <PanelHeader
          p={p}
          text={text}
          mirror={mirror}
          muted={muted}
          onQuickCapture={() => setCaptureOpen(true)}
          onQuit={() => setRitualOpen(true)}
          onOpenSettings={() => setSettingsOpen(true)}
          onOpenQuickGuide={() => setGuideOpen(true)}
        />
        <ModeBanners p={p} text={text} />
        {settingsOpen ? (
          <Suspense fallback={null}>
            <PANEL_SCREENS.SettingsDrawer
              locale={locale}
              settings={settings}
              backupStatus={snapshot.backupStatus}
              logicalToday={logicalToday}
              onSaveSettings={p.onSaveSettings}
              onClose={() => setSettingsOpen(false)}
              onImported={p.onRefresh}
              onPreviewPeriodic={p.onPreviewPeriodic}
              onPreviewTaskAlert={p.onPreviewTaskAlert}
              onSimulateAiActivity={p.onSimulateAiActivity}
              onOpenQuickGuide={() => setGuideOpen(true)}
            />
          </Suspense>
        ) : null}
        <PanelTabs
          text={text}
          locale={locale}
          active={activeTab}
          settingsOpen={settingsOpen}
          sortMode={settings.sortMode}
          onSelect={setActiveTab}
          onToggleSort={() =>
            runAction(ON_FAILURE.STOP, () =>
              p.onSaveSettings({ ...settings, sortMode: settings.sortMode === 'smart' ? 'manual' : 'smart' }),
            )
          }
        >
          <FocusBoardToggle
            text={text}
            minutes={focusedMinutes}
            completed={lists.completed}
            open={boardOpen}
            onToggle={() => setBoardOpen(!boardOpen)}
          />
        </PanelTabs>
        {boardOpen ? (
          <FocusBoard text={text} minutes={focusedMinutes} completed={lists.completed} onRestore={today.complete} />
        ) : null}
        <PeriodicBanner
          reminder={p.activePeriodicReminder}
          text={text}
          onDismiss={p.onDismissPeriodic}
          onSnooze={p.onSnoozePeriodic}
        />
        <AiRibbon
          item={p.activeAiRibbon}
          text={text}
          onPause={p.onPauseAiRibbon}
          onUndo={p.onUndoAiActivity}
          onDismiss={p.onDismissAiRibbon}
        />
        <TaskAlertBanner
          alert={p.activeTaskAlert}
          text={text}
          onFocus={p.onFocusAlertTask}
          onDefer={(taskId) => runAction(ON_FAILURE.STOP, () => p.onDeferAlertTask(taskId))}
          onDismiss={p.onDismissTaskAlert}
        />
        {activeTab === 'today' && hasPendingOnboardingTask(snapshot.todayTasks) ? (
          <StarterBanner locale={locale} onOpenGuide={() => setGuideOpen(true)} onClear={p.onClearOnboardingTasks} />
        ) : null}
        <div key={activeTab} className="qm-tab-body" data-tab-body={activeTab}>
          {activeTab === 'today' ? (
            <TodayBody
              p={p}
              text={text}
              now={now}
              lists={lists}
              groups={groups}
              urgent={urgent}
              highlighted={highlighted}
              showFocusStateBadges={mirror.prefs.showFocusStateBadges}
              today={today}
              tasks={tasks}
              onOpenGuide={() => setGuideOpen(true)}
              onOpenJourney={() => setActiveTab('trajectory')}
            />
          ) : null}
          <Suspense fallback={null}>
            {activeTab === 'calendar' ? (
              <PANEL_SCREENS.CalendarView
                tasks={calendarList}
                logicalToday={logicalToday}
                locale={locale}
                onToggleComplete={p.onToggleCompleteWithUndo}
                onRestoreTask={tasks.reopenTask}
                onToggleFocus={p.onToggleFocus}
                onQuickAddForDate={tasks.createForDate}
              />
            ) : null}
            {activeTab === 'trajectory' ? (
              <PANEL_SCREENS.TrajectoryView
                tasks={journeyList}
                logicalToday={logicalToday}
                rolloverHour={settings.rolloverHour}
                locale={locale}
                aiActivityCount={p.aiActivities.length}
                aiActivities={p.aiActivities}
              />
            ) : null}
          </Suspense>
        </div>
        <Suspense fallback={null}>
          {captureDialog.mounted ? (
            <PANEL_SCREENS.QuickCaptureModal
              open={captureOpen}
              exiting={captureDialog.exiting}
              locale={locale}
              rolloverHour={settings.rolloverHour}
              logicalToday={logicalToday}
              shortcutLabel={settings.shortcutQuickCapture}
              onClose={() => setCaptureOpen(false)}
              onCapture={captureTask}
            />
          ) : null}
          {ritualDialog.mounted ? (
            <PANEL_SCREENS.ExitRitualModal
              exiting={ritualDialog.exiting}
              locale={locale}
              completedCount={lists.completed.length}
              pendingCount={lists.pending.length}
              todayFocusedSec={p.todayFocusedSec}
              hasRunningFocus={lists.focused.some(isRunningTask)}
              onStay={() => setRitualOpen(false)}
              onSwitchToCapsule={() => {
                setRitualOpen(false);
                p.onCollapseCapsule();
              }}
              onConfirmQuit={quit}
            />
          ) : null}
        </Suspense>
        {guide.mounted ? (
          <Suspense fallback={null}>
            <PANEL_SCREENS.QuickGuideModal
              open
              exiting={guide.exiting}
              locale={locale}
              shortcutQuickCapture={settings.shortcutQuickCapture}
              shortcutToggleMode={settings.shortcutToggleMode}
              onClose={() => setGuideOpen(false)}
              onReplayOnboarding={p.onReplayOnboardingTasks}
            />
          </Suspense>
        ) : null}
      </div>
    </div>
  );
}
