// The quick guide's five cards; a badge may show the user's own capture or switch shortcut.
import { uiText } from '../../i18n/uiText.js';

const CARD_LOOKS = [
  { tone: 'accent', icon: 'zap' },
  { tone: 'emerald', icon: 'timer' },
  { tone: 'amber', icon: 'repeat' },
  { tone: 'violet', icon: 'headphones' },
  { tone: 'rose', icon: 'sparkles' },
];

export function quickGuideCards(locale, shortcuts) {
  return uiText(locale).onboarding.guideCards.map((card, i) => ({
    ...CARD_LOOKS[i],
    title: card.title,
    badge: typeof card.badge === 'function' ? card.badge(shortcuts) : card.badge,
    body: card.body,
  }));
}
