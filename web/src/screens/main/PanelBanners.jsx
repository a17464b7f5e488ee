// The status banners of the panel, one component per kind.
import { Coffee, Sparkles, TriangleAlert, X } from 'lucide-react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { formatShortcut } from '../../lib/shortcutText.js';

// Click-through and presentation banners stay visible over the settings drawer.
export function ModeBanners({ text, settings, clickThrough, presentationDnd, onTogglePresentationDnd }) {
  return (
    <>
      {clickThrough ? (
        <div className="qm-banner is-rose" data-keep-with-settings="">
          {text.clickThroughPrefix}
          <kbd className="qm-kbd">{formatShortcut(settings.shortcutClickThrough)}</kbd>
          {text.clickThroughSuffix}
        </div>
      ) : null}
      {presentationDnd ? (
        <div className="qm-banner is-amber" data-keep-with-settings="">
          <span className="qm-grow">{text.presentationBanner}</span>
          {onTogglePresentationDnd ? (
            <button type="button" className="qm-chip" onClick={onTogglePresentationDnd}>
              {text.exit}
            </button>
          ) : null}
        </div>
      ) : null}
    </>
  );
}

export function PeriodicBanner({ reminder, text, onDismiss, onSnooze }) {
  if (!reminder) return null;
  return (
    <div className="qm-banner is-accent" data-periodic-banner="">
      <Coffee size={13} />
      <div className="qm-grow">
        <div className="qm-banner-heading">{text.periodicLabel(reminder.intervalMin)}</div>
        <div>{reminder.title}</div>
      </div>
      <button type="button" className="qm-chip" onClick={onDismiss}>
        {text.gotIt}
      </button>
      <button type="button" className="qm-chip" onClick={onSnooze}>
        {text.snooze10m}
      </button>
    </div>
  );
}

export function AiRibbon({ item, text, onPause, onUndo, onDismiss }) {
  if (!item) return null;
  const undoable = item.taskId && (item.kind === 'created' || item.kind === 'completed');
  return (
    <div
      className="qm-banner is-accent qm-ai-ribbon"
      data-ai-ribbon=""
      onMouseEnter={() => onPause(true)}
      onMouseLeave={() => onPause(false)}
    >
      <Sparkles size={13} />
      <span className="qm-grow qm-ellipsis">{item.detail || item.title}</span>
      {undoable ? (
        <button type="button" className="qm-chip" onClick={() => onUndo(item)}>
          {text.undo}
        </button>
      ) : null}
      <button type="button" className="qm-icon-button" aria-label={text.dismissAi} onClick={onDismiss}>
        <X size={12} />
      </button>
    </div>
  );
}

export function TaskAlertBanner({ alert, text, onFocus, onDefer, onDismiss }) {
  if (!alert) return null;
  return (
    <div className="qm-banner is-rose" data-task-alert="">
      <TriangleAlert size={13} />
      <div className="qm-grow">
        <div className="qm-banner-heading">{alert.subtitle}</div>
        <div>{alert.title}</div>
      </div>
      {alert.taskId ? (
        <>
          <button type="button" className="qm-chip" onClick={() => onFocus(alert.taskId)}>
            {text.focusNow}
          </button>
          <button type="button" className="qm-chip" onClick={() => onDefer(alert.taskId)}>
            {text.defer1h}
          </button>
        </>
      ) : null}
      <button type="button" className="qm-chip" onClick={onDismiss}>
        {alert.isPreview ? text.closePreview : text.gotIt}
      </button>
    </div>
  );
}

export function UrgentBanner({ task, now, text, onFocus, onDefer }) {
  if (!task) return null;
  return (
    <div className="qm-banner is-rose" data-urgent-banner="">
      <TriangleAlert size={13} />
      <div className="qm-grow">
        <div className="qm-banner-heading">
          {task.dueAt && new Date(task.dueAt) < now ? text.taskOverdue : text.taskDueSoon}
        </div>
        <div className="qm-ellipsis">{task.title}</div>
      </div>
      <button type="button" className="qm-chip" onClick={() => onFocus(task.id)}>
        {text.focusNow}
      </button>
      <button type="button" className="qm-chip" onClick={() => onDefer(task.id)}>
        {text.defer1h}
      </button>
    </div>
  );
}

export function RelayBanner({ task, text, onHover, onStart, onDismiss }) {
  if (!task) return null;
  return (
    <div className="qm-banner is-emerald" onMouseEnter={() => onHover(true)} onMouseLeave={() => onHover(false)}>
      <span className="qm-grow">{text.relayText}</span>
      <button type="button" className="qm-chip is-emerald" onClick={() => onStart(task.id)}>
        {text.relayStart}
      </button>
      <button type="button" className="qm-icon-button" aria-label={text.dismissRelay} onClick={onDismiss}>
        <X size={12} />
      </button>
    </div>
  );
}

// Under the tab row: the periodic break, the agent ribbon and the task alert. `ops` are the main
// window controller's operations; a refused defer from the alert ends quietly.
export function StatusBanners({ text, periodic, aiRibbon, taskAlert, ops }) {
  return (
    <>
      <PeriodicBanner
        reminder={periodic}
        text={text}
        onDismiss={ops.onDismissPeriodic}
        onSnooze={ops.onSnoozePeriodic}
      />
      <AiRibbon
        item={aiRibbon}
        text={text}
        onPause={ops.onPauseAiRibbon}
        onUndo={ops.onUndoAiActivity}
        onDismiss={ops.onDismissAiRibbon}
      />
      <TaskAlertBanner
        alert={taskAlert}
        text={text}
        onFocus={ops.onFocusAlertTask}
        onDefer={(taskId) => runAction(ON_FAILURE.STOP, () => ops.onDeferAlertTask(taskId))}
        onDismiss={ops.onDismissTaskAlert}
      />
    </>
  );
}
