// The five-card quick guide with the user's own shortcuts.
import { BookOpen, Headphones, MonitorOff, Repeat, RotateCcw, Sparkles, Timer, X, Zap } from 'lucide-react';
import { useRef } from 'react';
import { useDialogEscape } from '../../components/useDialogEscape.js';
import { isShortcutRegistered, useShortcutStatus } from '../../api/useShortcutStatus.js';
import { formatShortcut } from '../../lib/shortcutText.js';
import { uiText } from '../../i18n/uiText.js';
import { quickGuideCards } from './quickGuideCards.js';
import './quickGuide.css';

const ICONS = { zap: Zap, timer: Timer, repeat: Repeat, headphones: Headphones, sparkles: Sparkles };

export default function QuickGuideModal({
  open,
  exiting = false,
  locale,
  shortcutQuickCapture,
  shortcutToggleMode,
  onClose,
  onReplayOnboarding,
}) {
  const dialogRef = useRef(null);
  const status = useShortcutStatus();
  useDialogEscape(open, dialogRef, onClose);
  if (!open) return null;

  const t = uiText(locale).onboarding.guide;
  // A shortcut the desktop did not register gets no badge: it would name keys that do nothing.
  const cards = quickGuideCards(locale, {
    capture: isShortcutRegistered(status, 'quickCapture') ? formatShortcut(shortcutQuickCapture || 'Alt+Space') : null,
    switch: isShortcutRegistered(status, 'toggleMode') ? formatShortcut(shortcutToggleMode || 'Alt+M') : null,
  });
  return (
    <div
      className={`qm-guide-overlay ${exiting ? 'qm-backdrop-exit' : 'qm-backdrop-enter'}`}
      data-no-drag="true"
      onMouseDown={(event) => {
        event.stopPropagation();
        if (!dialogRef.current?.contains(event.target)) onClose();
      }}
    >
      <div
        ref={dialogRef}
        className={`qm-guide-card${exiting ? ' qm-modal-exit' : ''}`}
        role="dialog"
        aria-modal="true"
        aria-label={t.label}
        tabIndex={-1}
      >
        <header className="qm-guide-head">
          <span className="qm-guide-tile">
            <BookOpen size={15} aria-hidden="true" />
          </span>
          <div className="qm-guide-heading">
            <h2>{t.title}</h2>
            <p>{t.subtitle}</p>
          </div>
          <button type="button" className="qm-guide-close" title={t.close} aria-label={t.close} onClick={onClose}>
            <X size={14} aria-hidden="true" />
          </button>
        </header>
        <div className="qm-guide-body qm-scroll">
          {cards.map((card) => {
            const Icon = ICONS[card.icon];
            return (
              <article key={card.icon} className={`qm-guide-item is-${card.tone}`}>
                <div className="qm-guide-item-head">
                  <span className="qm-guide-item-icon">
                    <Icon size={13} aria-hidden="true" />
                  </span>
                  <h3>{card.title}</h3>
                  {card.badge ? <span className="qm-guide-badge">{card.badge}</span> : null}
                </div>
                <p>{card.body}</p>
              </article>
            );
          })}
          <p className="qm-guide-tip">
            <MonitorOff size={13} aria-hidden="true" /> {t.tip}
          </p>
        </div>
        <footer className="qm-guide-foot">
          {onReplayOnboarding ? (
            <button
              type="button"
              className="qm-guide-replay"
              onClick={() => {
                onReplayOnboarding();
                onClose();
              }}
            >
              <RotateCcw size={12} aria-hidden="true" /> {t.replay}
            </button>
          ) : null}
          <button type="button" className="qm-guide-done" onClick={onClose}>
            {t.done}
          </button>
        </footer>
      </div>
    </div>
  );
}
