// The expanded face of the main window: header, banners, tab row, focus board and the active tab.
import { Suspense, useEffect, useMemo, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { ErrorBoundary } from '../../components/ErrorBoundary.jsx';
import { useAppearance } from '../../features/appearance/useAppearance.js';
import { useMinuteTick } from '../../components/useMinuteTick.js';
import { uiText } from '../../i18n/uiText.js';
import { remindersMutedNow } from '../../features/reminders/reminderRules.js';
import { panelLists, upcomingGroups, urgentTask } from '../../features/tasks/panelLists.js';
import { useTaskActions } from '../../features/tasks/useTaskActions.js';
import { StarterBanner } from '../../features/onboarding/StarterBanner.jsx';
import { hasPendingOnboardingTask } from '../../features/onboarding/seeding.js';
import { FocusBoard, FocusBoardToggle } from '../../features/focus/FocusBoard.jsx';
import { PANEL_SCREENS, preloadChunks } from './lazyScreens.js';
import { ModeBanners, StatusBanners } from './PanelBanners.jsx';
import { PanelDialogs, usePanelDialogs } from './PanelDialogs.jsx';
import { PanelHeader } from './PanelHeader.jsx';
import { PanelTabs } from './PanelTabs.jsx';
import { calendarTasks, journeyTasks } from './panelTasks.js';
import { TodayBody } from './TodayBody.jsx';
import { usePanelHistory } from './usePanelHistory.js';
import { useTodayPanel } from './useTodayPanel.js';

// The calendar and journey tabs, loaded from their chunks, with the lists they are given.
function OtherTab({ tab, snapshot, locale, history, otherDayTasks, aiActivities, tasks, ops }) {
  // Only the shown tab's list: each is a pass over the whole history.
  const calendarList = useMemo(
    () => (tab === 'calendar' ? calendarTasks(otherDayTasks, history, snapshot) : []),
    [tab, otherDayTasks, history, snapshot],
  );
  const journeyList = useMemo(
    () => (tab === 'trajectory' ? journeyTasks(history, snapshot) : []),
    [tab, history, snapshot],
  );
  return (
    <Suspense fallback={null}>
      {tab === 'calendar' ? (
        <PANEL_SCREENS.CalendarView
          tasks={calendarList}
          logicalToday={snapshot.logicalToday}
          locale={locale}
          onToggleComplete={ops.onToggleCompleteWithUndo}
          onRestoreTask={tasks.reopenTask}
          onToggleFocus={ops.onToggleFocus}
          onQuickAddForDate={tasks.createForDate}
        />
      ) : null}
      {tab === 'trajectory' ? (
        <PANEL_SCREENS.TrajectoryView
          tasks={journeyList}
          logicalToday={snapshot.logicalToday}
          rolloverHour={snapshot.settings.rolloverHour}
          locale={locale}
          aiActivityCount={aiActivities.length}
          aiActivities={aiActivities}
        />
      ) : null}
    </Suspense>
  );
}

// The settings drawer, from its chunk, over everything under the header.
function SettingsSlot({ snapshot, locale, ops, onClose, onOpenQuickGuide }) {
  return (
    <Suspense fallback={null}>
      <PANEL_SCREENS.SettingsDrawer
        locale={locale}
        settings={snapshot.settings}
        backupStatus={snapshot.backupStatus}
        logicalToday={snapshot.logicalToday}
        onSaveSettings={ops.onSaveSettings}
        onClose={onClose}
        onImported={ops.onRefresh}
        onPreviewPeriodic={ops.onPreviewPeriodic}
        onPreviewTaskAlert={ops.onPreviewTaskAlert}
        onSimulateAiActivity={ops.onSimulateAiActivity}
        onOpenQuickGuide={onOpenQuickGuide}
      />
    </Suspense>
  );
}

// The tab row with the focus board's toggle, and the board under it while open.
function TabRowAndBoard({ text, activeTab, settings, focusedMinutes, completed, onSelect, onSaveSettings, onRestore }) {
  const [boardOpen, setBoardOpen] = useState(false);
  return (
    <>
      <PanelTabs
        text={text}
        active={activeTab}
        sortMode={settings.sortMode}
        onSelect={onSelect}
        onToggleSort={() =>
          runAction(ON_FAILURE.STOP, () =>
            onSaveSettings({ ...settings, sortMode: settings.sortMode === 'smart' ? 'manual' : 'smart' }),
          )
        }
      >
        <FocusBoardToggle
          text={text}
          minutes={focusedMinutes}
          completed={completed}
          open={boardOpen}
          onToggle={() => setBoardOpen(!boardOpen)}
        />
      </PanelTabs>
      {boardOpen ? (
        <FocusBoard text={text} minutes={focusedMinutes} completed={completed} onRestore={onRestore} />
      ) : null}
    </>
  );
}

// The header and, under it, the click-through and presentation banners.
function PanelTop({
  snapshot,
  locale,
  text,
  mirror,
  now,
  todayFocusedSec,
  clickThrough,
  presentationDnd,
  modeSwitchOffered,
  alertActive,
  aiActivities,
  activeAiRibbon,
  dialogs,
  ops,
  onOpenSettings,
  onOpenGuide,
}) {
  const settings = snapshot.settings;
  return (
    <>
      <ErrorBoundary where="header" locale={locale}>
        <PanelHeader
          snapshot={snapshot}
          locale={locale}
          text={text}
          mirror={mirror}
          muted={remindersMutedNow(settings, now)}
          todayFocusedSec={todayFocusedSec}
          clickThrough={clickThrough}
          presentationDnd={presentationDnd}
          modeSwitchOffered={modeSwitchOffered}
          alertActive={alertActive}
          aiActivities={aiActivities}
          activeAiRibbon={activeAiRibbon}
          onUndoAiActivity={ops.onUndoAiActivity}
          onSaveSettings={ops.onSaveSettings}
          onCollapseCapsule={ops.onCollapseCapsule}
          onTogglePresentationDnd={ops.onTogglePresentationDnd}
          onQuickCapture={() => dialogs.capture.setOpen(true)}
          onQuit={() => dialogs.ritual.setOpen(true)}
          onOpenSettings={onOpenSettings}
          onOpenQuickGuide={onOpenGuide}
        />
      </ErrorBoundary>
      <ErrorBoundary where="mode-banners" locale={locale}>
        <ModeBanners
          text={text}
          settings={settings}
          clickThrough={clickThrough}
          presentationDnd={presentationDnd}
          onTogglePresentationDnd={ops.onTogglePresentationDnd}
        />
      </ErrorBoundary>
    </>
  );
}

// The open tab: today, or one of the others. `todayProps` go to the today tab as they are.
function TabBody({ activeTab, snapshot, locale, history, otherDayTasks, aiActivities, tasks, ops, ...todayProps }) {
  return (
    <div key={activeTab} className="qm-tab-body" data-tab-body={activeTab}>
      <ErrorBoundary where={activeTab} locale={locale}>
        {activeTab === 'today' ? (
          <TodayBody snapshot={snapshot} locale={locale} tasks={tasks} ops={ops} {...todayProps} />
        ) : (
          <OtherTab
            tab={activeTab}
            snapshot={snapshot}
            locale={locale}
            history={history}
            otherDayTasks={otherDayTasks}
            aiActivities={aiActivities}
            tasks={tasks}
            ops={ops}
          />
        )}
      </ErrorBoundary>
    </div>
  );
}

// `ops` are the main window controller's operations (the on… callbacks).
export default function MainPanel({
  snapshot,
  locale,
  todayFocusedSec,
  clickThrough,
  presentationDnd,
  modeSwitchOffered,
  activePeriodicReminder,
  activeTaskAlert,
  aiActivities,
  activeAiRibbon,
  aiHighlightedTaskIds,
  recentDeletedTasks,
  ...ops
}) {
  const settings = snapshot.settings;
  const logicalToday = snapshot.logicalToday;
  const text = uiText(locale).panel;
  const mirror = useAppearance();
  // Overdue marks, the urgent banner and the order follow the clock, not only the next reload.
  const now = useMinuteTick();

  const [activeTab, setActiveTab] = useState('today');
  const [settingsOpen, setSettingsOpen] = useState(false);
  const dialogs = usePanelDialogs();
  const openGuide = () => dialogs.guide.setOpen(true);
  const { history, otherDayTasks, rememberOtherDay } = usePanelHistory(activeTab, snapshot);

  const lists = useMemo(() => panelLists(snapshot, now), [snapshot, now]);
  const groups = useMemo(() => upcomingGroups(snapshot, text, now), [snapshot, text, now]);
  const tasks = useTaskActions({ logicalToday, refresh: ops.onRefresh, rememberOtherDay });
  const today = useTodayPanel(ops, { lists, logicalToday, sortMode: settings.sortMode, tasks });
  const highlighted = useMemo(
    () => new Set([...aiHighlightedTaskIds, ...today.landing]),
    [aiHighlightedTaskIds, today.landing],
  );

  useEffect(() => preloadChunks(), []);

  return (
    <div className="qm-panel-frame">
      <div
        id="qm-main-panel-card"
        className="glass-surface qm-panel-card"
        data-settings-open={settingsOpen ? 'true' : undefined}
      >
        <PanelTop
          snapshot={snapshot}
          locale={locale}
          text={text}
          mirror={mirror}
          now={now}
          todayFocusedSec={todayFocusedSec}
          clickThrough={clickThrough}
          presentationDnd={presentationDnd}
          modeSwitchOffered={modeSwitchOffered}
          alertActive={Boolean(activePeriodicReminder || activeTaskAlert)}
          aiActivities={aiActivities}
          activeAiRibbon={activeAiRibbon}
          dialogs={dialogs}
          ops={ops}
          onOpenSettings={() => setSettingsOpen(true)}
          onOpenGuide={openGuide}
        />
        {settingsOpen ? (
          <ErrorBoundary where="settings" locale={locale}>
            <SettingsSlot
              snapshot={snapshot}
              locale={locale}
              ops={ops}
              onClose={() => setSettingsOpen(false)}
              onOpenQuickGuide={openGuide}
            />
          </ErrorBoundary>
        ) : null}
        <ErrorBoundary where="tab-row" locale={locale}>
          <TabRowAndBoard
            text={text}
            activeTab={activeTab}
            settings={settings}
            focusedMinutes={Math.max(0, Math.round(todayFocusedSec / 60))}
            completed={lists.completed}
            onSelect={setActiveTab}
            onSaveSettings={ops.onSaveSettings}
            onRestore={today.complete}
          />
        </ErrorBoundary>
        <ErrorBoundary where="banners" locale={locale}>
          <StatusBanners
            text={text}
            periodic={activePeriodicReminder}
            aiRibbon={activeAiRibbon}
            taskAlert={activeTaskAlert}
            ops={ops}
          />
          {activeTab === 'today' && hasPendingOnboardingTask(snapshot.todayTasks) ? (
            <StarterBanner locale={locale} onOpenGuide={openGuide} onClear={ops.onClearOnboardingTasks} />
          ) : null}
        </ErrorBoundary>
        <TabBody
          activeTab={activeTab}
          snapshot={snapshot}
          locale={locale}
          history={history}
          otherDayTasks={otherDayTasks}
          aiActivities={aiActivities}
          tasks={tasks}
          ops={ops}
          text={text}
          now={now}
          lists={lists}
          groups={groups}
          urgent={activeTaskAlert ? null : urgentTask(lists.pending, settings, now)}
          highlighted={highlighted}
          aiHighlightedTaskIds={aiHighlightedTaskIds}
          recentDeletedTasks={recentDeletedTasks}
          showFocusStateBadges={mirror.prefs.showFocusStateBadges}
          today={today}
          onOpenGuide={openGuide}
          onOpenJourney={() => setActiveTab('trajectory')}
        />
        <PanelDialogs
          dialogs={dialogs}
          locale={locale}
          settings={settings}
          logicalToday={logicalToday}
          lists={lists}
          todayFocusedSec={todayFocusedSec}
          tasks={tasks}
          onToggleFocus={ops.onToggleFocus}
          onCollapseCapsule={ops.onCollapseCapsule}
          onReplayOnboarding={ops.onReplayOnboardingTasks}
        />
      </div>
    </div>
  );
}
