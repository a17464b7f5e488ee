// The 40 px pill of the reminder popup: one reminder and its actions.
import { Coffee, TriangleAlert, X } from 'lucide-react';
import { uiText } from '../../i18n/uiText.js';
import { entryClassOf, pillActions, pillTooltip } from './popupRules.js';
import './reminderPopup.css';

// Label, tooltip and look of each action button, by action.
function actionLook(action, isTask, text) {
  const gotIt = text.gotIt;
  switch (action) {
    case 'focus_task':
      return { label: text.popupFocus, className: 'qm-pill-button is-rose' };
    case 'defer_1h':
      return { label: '+1h', title: text.popupDefer1hTitle, className: 'qm-pill-button' };
    case 'snooze_10m':
      return { label: '+10m', title: text.snooze10mTitle, className: 'qm-pill-button' };
    default:
      return isTask
        ? { label: <X size={12} />, title: gotIt, ariaLabel: gotIt, className: 'qm-pill-round' }
        : { label: gotIt, className: 'qm-pill-button is-accent' };
  }
}

export function ReminderPill({ payload, locale, exiting, entryKey, railKey, onAction, onPointerDown }) {
  const text = uiText(locale).capsule;
  const isTask = payload.kind === 'task';
  const actions = pillActions(payload);
  const classes = [
    'glass-capsule',
    'qm-pill',
    isTask ? 'is-task' : 'is-periodic',
    payload.isPreview ? 'is-preview' : '',
    exiting ? 'qm-preview-exit' : entryClassOf(payload),
  ];
  return (
    <div className="qm-pill-window">
      <div
        key={entryKey}
        className={classes.filter(Boolean).join(' ')}
        data-dock-edge={payload.dockEdge ?? 'none'}
        data-reminder-pill={payload.kind}
        title={pillTooltip(payload)}
        onMouseDown={onPointerDown}
      >
        {isTask ? (
          <TriangleAlert size={15} className="qm-pill-icon is-pulsing" />
        ) : (
          <Coffee size={15} className="qm-pill-icon" />
        )}
        {payload.isPreview ? <span className="qm-pill-chip">{text.previewChip}</span> : null}
        <span className="qm-pill-title">{payload.title}</span>
        <span className="qm-pill-actions">
          {actions.map((action) => {
            const look = actionLook(action, isTask, text);
            return (
              <button
                key={action}
                type="button"
                className={look.className}
                title={look.title}
                aria-label={look.ariaLabel}
                onClick={() => onAction(action)}
              >
                {look.label}
              </button>
            );
          })}
        </span>
        {payload.isPreview ? <span key={railKey} className="qm-pill-rail qm-toast-rail" data-pill-rail="" /> : null}
      </div>
    </div>
  );
}
