// The main window's capsule face: a slim pill with the focused task, its toolbar and drawers.
import { useRef } from 'react';
import { useMinuteTick } from '../../components/useMinuteTick.js';
import { sortTasks } from '../../lib/ordering.js';
import { defaultPetMood } from '../pet/petRules.js';
import { summarizeAiSquad } from './aiSquadSummary.js';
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

export default function CapsuleView(props) {
  const rootRef = useRef(null);
  const composingRef = useRef(false);
  const c = useCapsuleController(props, rootRef, composingRef);
  const { locale, settings } = props;
  const now = useMinuteTick();
  const height = c.size.height;
  const canUndo = typeof props.onUndoComplete === 'function';

  const pending = props.todayPendingTasks ?? [];
  const completedCount = props.todayCompletedCount ?? 0;
  const ordered = sortTasks(pending, settings?.sortMode ?? 'smart', now);
  const nextTask = ordered[0] ?? null;
  const allDone = pending.length === 0 && completedCount > 0;
  const squad = summarizeAiSquad(c.aiSessions, c.prefs);
  const idleMood = squad.mood ?? defaultPetMood(false, false, false, allDone, now);
  const startIdle = (task) => {
    c.set.setIdleDrawer('none');
    props.onToggleFocus?.(task.id);
  };

  const rootEvents = {
    onMouseEnter: c.actions.onPointerEnter,
    onMouseLeave: c.actions.onPointerLeave,
    onMouseMove: c.actions.onPointerMove,
  };

  if (c.face === 'handle') {
    return (
      <div
        ref={rootRef}
        className="qm-capsule-root is-handle"
        data-capsule-face="handle"
        data-dock-edge={c.dockEdge}
        {...rootEvents}
      >
        <EdgeHandle c={c} locale={locale} now={now} />
      </div>
    );
  }

  const task = c.currentTask;
  let pill;
  if (c.face === 'task-alert') pill = <TaskAlertPill c={c} alert={props.activeTaskAlert} {...props} />;
  else if (c.face === 'reminder') pill = <ReminderPill c={c} reminder={props.activePeriodicReminder} {...props} />;
  else if (c.face === 'celebration') pill = <CelebrationPill c={c} locale={locale} height={height} canUndo={canUndo} />;
  else if (c.face === 'idle')
    pill = (
      <IdlePill
        c={c}
        locale={locale}
        nextTask={nextTask}
        allDone={allDone}
        completedCount={completedCount}
        petMood={idleMood}
        onStart={startIdle}
        height={height}
      />
    );
  else pill = <FocusedPill c={c} task={task} locale={locale} now={now} height={height} {...props} />;

  let toolbar = null;
  if (c.toolbarShown && (c.face === 'focused' || c.face === 'idle')) {
    toolbar =
      c.face === 'focused' ? (
        <FocusedToolbar c={c} task={task} {...props} />
      ) : (
        <IdleToolbar c={c} locale={locale} todayFocusedSec={props.todayFocusedSec} allDone={allDone} />
      );
    toolbar = <div className="qm-capsule-band">{toolbar}</div>;
  }

  let drawer = null;
  if (c.peeking && !props.activeTaskAlert && !props.activePeriodicReminder && !c.celebration)
    drawer = <PeekBubble c={c} locale={locale} />;
  else if (c.face === 'focused') {
    if (c.quickSwitchOpen) drawer = <QuickSwitch c={c} current={task} {...props} />;
    else if (c.focusListShown) drawer = <FocusList c={c} current={task} {...props} />;
    else if (c.subtasksOpen) drawer = <SubtasksPopover c={c} current={task} {...props} />;
  } else if (c.face === 'idle') {
    if (c.idleDrawer === 'pick') drawer = <PickDrawer c={c} locale={locale} ordered={ordered} onStart={startIdle} />;
    else if (c.idleDrawer === 'capture')
      drawer = (
        <CaptureDrawer
          c={c}
          locale={locale}
          composingRef={composingRef}
          onQuickCreateAndFocus={props.onQuickCreateAndFocus}
        />
      );
  }
  const hint =
    !drawer && c.hintVisible && (c.face === 'focused' || c.face === 'idle') ? (
      <FirstHint c={c} locale={locale} />
    ) : null;
  const error = !drawer && !hint && props.errorMessage ? <CapsuleError message={props.errorMessage} /> : null;

  const motion = c.dockingOut ? 'qm-dock-out' : c.undockSpring ? 'qm-undock-spring' : '';
  const motionEdge = c.dockEdge === 'none' ? (c.undockSpring ? 'center' : 'left') : c.dockEdge;
  return (
    <div
      ref={rootRef}
      className={`qm-capsule-root${c.aiPulse ? ' qm-capsule-ai-pulse' : ''}`}
      style={{
        width: c.size.width,
        '--capsule-pad-x': `${c.size.padX}px`,
        '--capsule-meta': `${c.size.meta}px`,
        fontSize: c.size.title,
      }}
      data-capsule-face={c.face}
      data-capsule-size={c.size.name}
      data-layout-dir={c.layoutDir}
      data-collapsed={c.collapsed ? 'true' : 'false'}
      {...rootEvents}
    >
      {c.layoutDir === 'top' ? toolbar : null}
      <div className={`qm-capsule-pill-slot ${motion}`} data-dock-edge={motionEdge}>
        {pill}
      </div>
      {c.layoutDir === 'bottom' ? toolbar : null}
      {drawer}
      {hint}
      {error}
    </div>
  );
}
