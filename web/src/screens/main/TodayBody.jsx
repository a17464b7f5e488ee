// The today tab: urgent and rollover banners, focus strip, relay, add line and the task lists.
import { useRef } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { SailIllustration } from '../../components/marks.jsx';
import { useProgressiveCount } from '../../components/useProgressiveCount.js';
import { FocusStrip } from '../../features/focus/FocusStrip.jsx';
import { AddLine } from '../../features/tasks/AddLine.jsx';
import { RolloverBanner } from '../../features/tasks/RolloverBanner.jsx';
import { TaskCard } from '../../features/tasks/TaskCard.jsx';
import { EmptyTodayStarter } from '../../features/onboarding/StarterBanner.jsx';
import { RelayBanner, UrgentBanner } from './PanelBanners.jsx';
import { CompletedSection, DeletedSection, UpcomingSection } from './PanelSections.jsx';

// Fills the add line as if typed, so its own parse and state follow.
function typeIntoInput(input, line) {
  if (!input) return;
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  setter.call(input, line);
  input.dispatchEvent(new Event('input', { bubbles: true }));
  input.focus();
}

function EmptyStates({ lists, text, locale, addInputRef, onReplayOnboardingTasks, onOpenGuide, onOpenJourney }) {
  if (lists.pending.length > 0) {
    return lists.next.length === 0 ? <div className="qm-all-focused">{text.allFocused}</div> : null;
  }
  if (lists.completed.length > 0) {
    return (
      <div className="qm-empty" data-empty="all-clear">
        <SailIllustration />
        <span className="qm-pill is-emerald">{text.allClear(lists.completed.length)}</span>
        <button type="button" className="qm-chip" data-open-journey="" onClick={onOpenJourney}>
          {text.allClearJourney}
        </button>
      </div>
    );
  }
  return (
    <div className="qm-empty" data-empty="nothing">
      <div style={{ transform: 'scale(0.9)' }}>
        <SailIllustration />
      </div>
      <div className="qm-empty-heading">{text.emptyHeading}</div>
      <div className="qm-muted">{text.emptySub}</div>
      <div className="qm-examples">
        {text.examples.map((line) => (
          <button
            key={line}
            type="button"
            className="qm-example"
            onClick={() => typeIntoInput(addInputRef.current, line)}
          >
            <span className="qm-grow">{line}</span>
            <span className="qm-example-tag">{text.exampleTag}</span>
          </button>
        ))}
      </div>
      <EmptyTodayStarter locale={locale} onLoad={onReplayOnboardingTasks} onOpenGuide={onOpenGuide} />
    </div>
  );
}

// `ops` are the main window controller's operations, `tasks` the panel's task actions.
export function TodayBody({
  snapshot,
  locale,
  text,
  now,
  lists,
  groups,
  urgent,
  highlighted,
  aiHighlightedTaskIds,
  recentDeletedTasks,
  showFocusStateBadges,
  today,
  tasks,
  ops,
  onOpenGuide,
  onOpenJourney,
}) {
  const settings = snapshot.settings;
  const logicalToday = snapshot.logicalToday;
  const addInputRef = useRef(null);
  const [nextShown, nextEndRef] = useProgressiveCount(lists.next.length);
  const rollover = (action) =>
    tasks.rolloverTasks(
      action,
      snapshot.rolloverTasks.map((t) => t.id),
    );

  return (
    <div className="qm-today">
      <UrgentBanner task={urgent} now={now} text={text} onFocus={today.toggleFocus} onDefer={today.defer1h} />
      <RolloverBanner
        rolloverTasks={snapshot.rolloverTasks}
        locale={locale}
        onMoveAll={() => rollover('move_all')}
        onAbandonAll={() => rollover('abandon_all')}
      />
      <FocusStrip
        focusedTasks={lists.focused}
        locale={locale}
        collapsed={today.strip.collapsed}
        showFocusStateBadges={showFocusStateBadges}
        highlightedTaskIds={highlighted}
        onToggleCollapse={today.strip.toggle}
        onToggleFocus={today.toggleFocus}
        onToggleComplete={today.complete}
        onStopFocus={(id) => {
          today.addLanding(id);
          return ops.onStopFocus(id);
        }}
        onSetFocusState={ops.onSetFocusState}
        onJumpToSource={ops.onJumpToSource}
        onToggleSubtask={ops.onToggleSubtask}
        onAddSubtask={tasks.addSubtask}
      />
      <RelayBanner
        task={today.relay.task}
        text={text}
        onHover={today.relay.hover}
        onStart={today.toggleFocus}
        onDismiss={today.relay.dismiss}
      />
      <AddLine
        ref={addInputRef}
        locale={locale}
        logicalToday={logicalToday}
        rolloverHour={settings.rolloverHour}
        onCreate={tasks.createTask}
      />
      <div className="qm-scroll qm-today-lists">
        {lists.focused.length > 0 && lists.next.length > 0 ? (
          <div className="qm-list-heading">{text.nextHeading(lists.next.length)}</div>
        ) : null}
        {lists.next.slice(0, nextShown).map((task) => (
          <TaskCard
            key={task.id}
            task={task}
            locale={locale}
            logicalToday={logicalToday}
            now={now}
            sortMode={settings.sortMode}
            isEditing={today.card.editingId === task.id}
            editDraft={today.card.editDraft}
            isSubtasksExpanded={today.card.expanded.has(task.id)}
            subtaskDraft={today.card.subtaskDrafts[task.id] ?? ''}
            copied={today.card.copiedId === task.id}
            aiHighlighted={aiHighlightedTaskIds.has(task.id)}
            landingHighlighted={today.landing.has(task.id)}
            {...today.cardCallbacks}
          />
        ))}
        {nextShown < lists.next.length ? <div ref={nextEndRef} className="qm-list-end" data-list-end="" /> : null}
        <EmptyStates
          lists={lists}
          text={text}
          locale={locale}
          addInputRef={addInputRef}
          onReplayOnboardingTasks={ops.onReplayOnboardingTasks}
          onOpenGuide={onOpenGuide}
          onOpenJourney={onOpenJourney}
        />
        <UpcomingSection
          groups={groups}
          text={text}
          locale={locale}
          open={today.sections.upcomingOpen}
          onToggle={today.sections.toggleUpcoming}
          onComplete={today.complete}
          onMoveToday={tasks.moveToToday}
        />
        <CompletedSection
          completed={lists.completed}
          text={text}
          open={today.sections.completedOpen}
          onToggle={today.sections.toggleCompleted}
          onRestore={today.complete}
        />
        <DeletedSection
          entries={recentDeletedTasks}
          text={text}
          open={today.sections.deletedOpen}
          onToggle={today.sections.toggleDeleted}
          onRestore={(entry) =>
            runAction(ON_FAILURE.STOP, () => ops.onRestoreDeletedTask(entry.id).then(() => today.addLanding(entry.id)))
          }
        />
      </div>
    </div>
  );
}
