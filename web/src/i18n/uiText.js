// The two-language dictionary: one section file per screen area, merged here. Section and key
// names are shared by the screens, so new texts join an existing section, or a section named
// after the area they belong to.
import aiActivity from './sections/aiActivity.js';
import ambient from './sections/ambient.js';
import app from './sections/app.js';
import appearance from './sections/appearance.js';
import calendar from './sections/calendar.js';
import capsule from './sections/capsule.js';
import dates from './sections/dates.js';
import onboarding from './sections/onboarding.js';
import panel from './sections/panel.js';
import pet from './sections/pet.js';
import priorities from './sections/priorities.js';
import quickCapture from './sections/quickCapture.js';
import reminders from './sections/reminders.js';
import settings from './sections/settings.js';
import settingsDrawer from './sections/settingsDrawer.js';
import timeRange from './sections/timeRange.js';

export const UI_TEXT_SECTIONS = {
  app,
  panel,
  capsule,
  quickCapture,
  timeRange,
  settings,
  calendar,
  settingsDrawer,
  dates,
  priorities,
  reminders,
  aiActivity,
  ambient,
  appearance,
  onboarding,
  pet,
};

function dictionaryFor(language) {
  return Object.fromEntries(Object.entries(UI_TEXT_SECTIONS).map(([name, table]) => [name, table[language]]));
}

const DICTIONARIES = { en: dictionaryFor('en'), zh: dictionaryFor('zh') };

// "en" gives English; any other value gives Chinese.
export function uiText(locale) {
  return locale === 'en' ? DICTIONARIES.en : DICTIONARIES.zh;
}
