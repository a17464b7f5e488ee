// The dialog behind the panel's quit button: the day in two figures, a sentence for the hour,
// and quit, capsule or stay.
import { Coffee, MoonStar, Minimize2, Power, Sparkles, Sun, Sunset, X } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { SproutMark } from '../../components/marks.jsx';
import { formatFocusMinutes } from '../../lib/timeFormat.js';
import { exitRitualContent, exitRitualTexts } from './exitRitualContent.js';
import './exitRitual.css';

const PHASE_ICONS = { night: MoonStar, evening: Sunset, day: Coffee };

export default function ExitRitualModal({
  exiting = false,
  locale,
  completedCount,
  pendingCount,
  todayFocusedSec,
  hasRunningFocus,
  onStay,
  onSwitchToCapsule,
  onConfirmQuit,
}) {
  const text = exitRitualTexts(locale);
  const content = useMemo(
    () => exitRitualContent({ hour: new Date().getHours(), completedCount, pendingCount, todayFocusedSec, locale }),
    [completedCount, pendingCount, todayFocusedSec, locale],
  );
  const [saving, setSaving] = useState(false);
  // The state alone lets a second click through before the re-render disables the button.
  const savingRef = useRef(false);

  useEffect(() => {
    const onKey = (event) => {
      if (event.key === 'Escape' && !exiting) onStay();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [exiting, onStay]);

  const confirm = async () => {
    if (savingRef.current) return;
    savingRef.current = true;
    setSaving(true);
    // A failed quit leaves the ritual open with its button enabled again.
    await runAction(ON_FAILURE.STOP, () => onConfirmQuit());
    savingRef.current = false;
    setSaving(false);
  };

  const PhaseIcon = PHASE_ICONS[content.phase];
  return (
    <div
      className={`qm-ritual-backdrop ${exiting ? 'qm-backdrop-exit' : 'qm-backdrop-enter'}`}
      data-no-drag="true"
      data-exit-ritual={content.phase}
      onClick={onStay}
    >
      <div
        className={`qm-ritual-dialog ${exiting ? 'qm-modal-exit' : 'qm-ritual-rise'}`}
        role="dialog"
        aria-modal="true"
        aria-label={content.headline}
        onClick={(event) => event.stopPropagation()}
      >
        <button type="button" className="qm-ritual-close" aria-label={text.close} title={text.close} onClick={onStay}>
          <X size={13} />
        </button>
        <div className="qm-ritual-header">
          <span className={`qm-ritual-tile is-${content.phase}`}>
            <PhaseIcon size={18} />
          </span>
          <div className="qm-ritual-heading">
            <div className="qm-ritual-headline" data-ritual-headline="">
              {content.headline}
            </div>
            <div className="qm-ritual-reassurance" data-ritual-reassurance="">
              {content.reassurance}
            </div>
          </div>
        </div>
        <div className="qm-ritual-figures">
          <div className="qm-ritual-cells">
            <div className="qm-ritual-cell">
              <span className="qm-ritual-cell-label">
                <SproutMark size={13} />
                {text.doneLabel}
              </span>
              <span className="qm-ritual-cell-value" data-ritual-done="">
                {text.doneValue(completedCount)}
              </span>
            </div>
            <div className="qm-ritual-cell">
              <span className="qm-ritual-cell-label">
                <Sun size={13} />
                {text.focusLabel}
              </span>
              <span className="qm-ritual-cell-value" data-ritual-focused="">
                {formatFocusMinutes(todayFocusedSec)}
              </span>
            </div>
          </div>
          <div className="qm-ritual-whisper" data-ritual-whisper="">
            <Sparkles size={12} />
            <span>{content.whisper}</span>
          </div>
        </div>
        {hasRunningFocus ? <div className="qm-ritual-running">{text.runningNote}</div> : null}
        <div className="qm-ritual-actions">
          <button type="button" className="qm-ritual-quit" disabled={saving} onClick={confirm} data-ritual-quit="">
            <Power size={14} />
            {saving ? text.saving : content.quitLabel}
          </button>
          <div className="qm-ritual-secondary">
            <button type="button" className="qm-ritual-soft" onClick={onSwitchToCapsule}>
              <Minimize2 size={13} />
              {text.keepCapsule}
            </button>
            <button type="button" className="qm-ritual-soft" onClick={onStay}>
              {text.stay}
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
