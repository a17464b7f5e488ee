// The main window's capsule face: a slim pill with the focused task, its toolbar and drawers.
import { useRef } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { useMinuteTick } from '../../components/useMinuteTick.js';
import { sortTasks } from '../../lib/ordering.js';
import { defaultPetMood } from '../pet/petRules.js';
import {
  CaptureDrawer,
  CapsuleError,
  FirstHint,
  FocusList,
  PeekBubble,
  PickDrawer,
  QuickSwitch,
  SubtasksPopover,
} from './CapsuleDrawers.jsx';
import { CelebrationPill, EdgeHandle, FocusedPill, IdlePill, ReminderPill, TaskAlertPill } from './CapsulePills.jsx';
import { FocusedToolbar, IdleToolbar } from './CapsuleToolbar.jsx';
import { useCapsuleController } from './useCapsuleController.js';
import './capsule.css';

// What the idle pill offers: the day's pending tasks in order, and whether all are done.
function idleDay(props, now) {
  const pending = props.todayPendingTasks ?? [];
  const completedCount = props.todayCompletedCount ?? 0;
  const ordered = sortTasks(pending, props.settings?.sortMode ?? 'smart', now);
  return { ordered, nextTask: ordered[0] ?? null, completedCount, allDone: pending.length === 0 && completedCount > 0 };
}

// A failed defer comes back to its caller and is shown nowhere; it must not escape either.
const deferAlertTask = (props, taskId) => runAction(ON_FAILURE.STOP, () => props.onDeferAlertTask?.(taskId));

// The pill of the face on screen.
function pillFor(capsule, props, day, now) {
  const { locale } = props;
  const { size, prefs } = capsule;
  const pet = { show: prefs.petMode === 'both', variant: prefs.petVariant };
  switch (capsule.face) {
    case 'task-alert':
      return (
        <TaskAlertPill
          alert={props.activeTaskAlert}
          locale={locale}
          onFocusAlertTask={props.onFocusAlertTask}
          onDeferAlertTask={(taskId) => deferAlertTask(props, taskId)}
          onDismiss={props.onDismissTaskAlert}
        />
      );
    case 'reminder':
      return (
        <ReminderPill
          reminder={props.activePeriodicReminder}
          locale={locale}
          pet={pet}
          onDismiss={props.onDismissPeriodic}
          onSnooze={props.onSnoozePeriodic}
        />
      );
    case 'celebration':
      return (
        <CelebrationPill
          celebration={capsule.celebration}
          locale={locale}
          height={size.height}
          onUndo={capsule.undoCelebration}
        />
      );
    case 'idle':
      return (
        <IdlePill
          locale={locale}
          height={size.height}
          nextTask={day.nextTask}
          allDone={day.allDone}
          completedCount={day.completedCount}
          pet={pet}
          petMood={capsule.squad.mood ?? defaultPetMood(false, false, false, day.allDone, now)}
          onToggleDrawer={capsule.idle.toggle}
          onStart={capsule.idle.start}
          titleClicks={capsule.titleClicks}
          pillDrag={capsule.pillDrag}
        />
      );
    default:
      return (
        <FocusedPill
          task={capsule.currentTask}
          locale={locale}
          now={now}
          size={size}
          tasks={capsule.slots}
          direction={capsule.carousel.direction}
          hovered={capsule.hovered}
          peeking={capsule.collapse.peeking}
          pet={pet}
          squad={capsule.squad}
          showSquadBadge={Boolean(prefs.aiSquadEnabled && prefs.aiSquadCapsuleHud)}
          todayFocusedSec={props.todayFocusedSec}
          subtasksOpen={capsule.subtasks.open}
          onToggleSubtasks={capsule.subtasks.toggle}
          onCloseSubtasks={capsule.subtasks.close}
          onToggleQuickSwitch={capsule.quickSwitch.toggle}
          onCloseQuickSwitch={capsule.quickSwitch.close}
          onStep={capsule.carousel.step}
          onSelect={capsule.carousel.selectAndStart}
          onJumpToSource={props.onJumpToSource}
          titleClicks={capsule.titleClicks}
          pillDrag={capsule.pillDrag}
        />
      );
  }
}

// The hover toolbar of the focused or the idle pill.
function toolbarFor(capsule, props, day) {
  const { locale } = props;
  const dock = {
    docked: capsule.docked,
    pinned: capsule.collapse.pinned,
    onTogglePin: capsule.collapse.togglePin,
    onCollapse: capsule.collapse.startCollapse,
    onExpand: capsule.expandToPanel,
  };
  if (capsule.face === 'idle')
    return (
      <IdleToolbar
        locale={locale}
        sizeName={capsule.size.name}
        todayFocusedSec={props.todayFocusedSec}
        allDone={day.allDone}
        onToggleCapture={() => capsule.idle.toggle('capture')}
        dock={dock}
      />
    );
  return (
    <FocusedToolbar
      task={capsule.currentTask}
      locale={locale}
      size={capsule.size}
      carousel={capsule.slots.length > 1}
      showStateBadges={capsule.prefs.showFocusStateBadges}
      aiPulse={capsule.aiPulse}
      latestAiActivity={props.latestAiActivity}
      todayFocusedSec={props.todayFocusedSec}
      onStep={capsule.carousel.step}
      onToggleFocus={props.onToggleFocus}
      onComplete={capsule.completeTask}
      onToggleSubtasks={capsule.subtasks.toggle}
      onSetFocusState={props.onSetFocusState}
      onJumpToSource={props.onJumpToSource}
      onOpenLink={capsule.openLink}
      dock={dock}
    />
  );
}

// The one drawer under the pill, if any: capsule.drawer names it (the peek bubble, or the
// face's drawer; one that closed stays a moment, while the window still has its room).
function drawerFor(capsule, props, day) {
  const { locale } = props;
  const task = capsule.currentTask;
  const { idle } = capsule;
  switch (capsule.drawer) {
    case 'peek':
      return <PeekBubble text={capsule.collapse.peekText} locale={locale} />;
    case 'quick-switch':
      return task ? (
        <QuickSwitch
          current={task}
          candidates={capsule.candidates}
          locale={locale}
          onToggleSubtask={props.onToggleSubtask}
          onPick={capsule.quickSwitch.pick}
          onManageSteps={capsule.quickSwitch.manageSteps}
          onClose={capsule.quickSwitch.close}
          onExpand={capsule.expandToPanel}
        />
      ) : null;
    case 'focus-list':
      return task ? (
        <FocusList
          tasks={capsule.slots}
          currentId={task.id}
          locale={locale}
          onSelect={capsule.carousel.selectAndStart}
          onToggleFocus={props.onToggleFocus}
          onComplete={capsule.completeTask}
          onStopFocus={props.onStopFocus}
          onJumpToSource={props.onJumpToSource}
        />
      ) : null;
    case 'subtasks':
      return task ? (
        <SubtasksPopover
          task={task}
          locale={locale}
          closing={capsule.subtasks.closing}
          draft={capsule.subtasks.draft}
          onDraftChange={capsule.subtasks.setDraft}
          onAdd={() => capsule.subtasks.add(task.id)}
          onToggleSubtask={props.onToggleSubtask}
          onClose={capsule.subtasks.close}
          onFinishTask={() => capsule.completeTask(task)}
        />
      ) : null;
    case 'pick':
      return (
        <PickDrawer
          tasks={day.ordered}
          locale={locale}
          onStart={idle.start}
          onClose={idle.close}
          onNewTask={() => idle.open('capture')}
          onExpand={() => {
            idle.close();
            capsule.expandToPanel();
          }}
        />
      );
    case 'capture':
      return (
        <CaptureDrawer
          locale={locale}
          text={idle.captureText}
          onTextChange={idle.setCaptureText}
          submitting={idle.submitting}
          onSubmit={idle.submitCapture}
          onClose={idle.close}
          onComposingChange={idle.setComposing}
        />
      );
    default:
      return null;
  }
}

export default function CapsuleView(props) {
  const rootRef = useRef(null);
  const capsule = useCapsuleController(props, rootRef);
  const { locale } = props;
  const now = useMinuteTick();
  const { size, face } = capsule;

  if (face === 'handle') {
    return (
      <div
        ref={rootRef}
        className="qm-capsule-root is-handle"
        data-capsule-face="handle"
        data-dock-edge={capsule.dockEdge}
        {...capsule.rootEvents}
      >
        <EdgeHandle
          dockEdge={capsule.dockEdge}
          tasks={capsule.slots}
          aiPulse={capsule.aiPulse}
          locale={locale}
          now={now}
          onRestore={capsule.collapse.restoreFromHandle}
        />
      </div>
    );
  }

  const day = idleDay(props, now);
  const withToolbar = capsule.toolbarShown && (face === 'focused' || face === 'idle');
  const toolbar = withToolbar ? <div className="qm-capsule-band">{toolbarFor(capsule, props, day)}</div> : null;
  const drawer = drawerFor(capsule, props, day);
  const hint =
    !drawer && capsule.hintVisible && (face === 'focused' || face === 'idle') ? (
      <FirstHint locale={locale} onDismiss={capsule.dismissHint} />
    ) : null;
  const error = !drawer && !hint && props.errorMessage ? <CapsuleError message={props.errorMessage} /> : null;

  const { dockingOut, undockSpring } = capsule.collapse;
  const motion = dockingOut ? 'qm-dock-out' : undockSpring ? 'qm-undock-spring' : '';
  const motionEdge = capsule.dockEdge === 'none' ? (undockSpring ? 'center' : 'left') : capsule.dockEdge;
  return (
    <div
      ref={rootRef}
      className={`qm-capsule-root${capsule.aiPulse ? ' qm-capsule-ai-pulse' : ''}`}
      style={{
        width: size.width,
        '--capsule-pad-x': `${size.padX}px`,
        '--capsule-meta': `${size.meta}px`,
        fontSize: size.title,
      }}
      data-capsule-face={face}
      data-capsule-size={size.name}
      data-layout-dir={capsule.layoutDir}
      data-collapsed={capsule.collapse.collapsed ? 'true' : 'false'}
      {...capsule.rootEvents}
    >
      {capsule.layoutDir === 'top' ? toolbar : null}
      <div className={`qm-capsule-pill-slot ${motion}`} data-dock-edge={motionEdge}>
        {pillFor(capsule, props, day, now)}
      </div>
      {capsule.layoutDir === 'bottom' ? toolbar : null}
      {drawer}
      {hint}
      {error}
    </div>
  );
}
