// The strip on the today list while a starter task is still open.
import { Sparkles } from 'lucide-react';
import { uiText } from '../../i18n/uiText.js';
// In the first style sheet: the banner is on the first screen, the quick guide's chunk comes later.
import './starterBanner.css';

export function StarterBanner({ locale, onOpenGuide, onClear }) {
  const t = uiText(locale).onboarding.starter;
  return (
    <div className="qm-starter-banner" data-testid="starter-banner">
      <Sparkles size={13} aria-hidden="true" />
      <span className="qm-starter-text">{t.text}</span>
      <button type="button" onClick={onOpenGuide}>
        {t.guide}
      </button>
      {onClear ? (
        <button type="button" onClick={onClear}>
          {t.clear}
        </button>
      ) : null}
    </div>
  );
}

export function EmptyTodayStarter({ locale, onLoad, onOpenGuide }) {
  const t = uiText(locale).onboarding.emptyStarter;
  return (
    <div className="qm-starter-empty">
      {onLoad ? (
        <button type="button" onClick={onLoad}>
          {t.load}
        </button>
      ) : null}
      <button type="button" onClick={onOpenGuide}>
        {t.guide}
      </button>
    </div>
  );
}
