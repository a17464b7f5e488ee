// Look-and-feel preferences in web storage, applied to the document of every window.
import { DOM_EVENTS, STORAGE_KEYS, readJson, storageOf } from '../../api/storageKeys.js';
import { resolveFontStacks } from './fonts.js';

export const DEFAULT_APPEARANCE_PREFS = Object.freeze({
  mode: 'light',
  preferredLight: 'apple-light',
  preferredDark: 'forest',
  fontPreset: 'apple',
  customSystemFont: '',
  capsuleAutoCarousel: true,
  enableClickThroughLock: false,
  showFocusStateBadges: false,
  aiAmbientFeedback: true,
  priorityDisplayStyle: 'code',
  petMode: 'both',
  petVariant: 'dewdrop',
  aiSquadEnabled: true,
  aiSquadCapsuleHud: true,
  aiSquadGroupByRepo: true,
  aiSquadPetSync: true,
  aiSquadQuietFilter: true,
  aiSquadForegroundSuppress: true,
  aiSquadLongTaskCelebrate: true,
});

const DARK_QUERY = '(prefers-color-scheme: dark)';

export function readAppearancePrefs(storage = storageOf()) {
  const stored = readJson(STORAGE_KEYS.appearance, storage);
  const base = stored && typeof stored === 'object' && !Array.isArray(stored) ? stored : {};
  return { ...DEFAULT_APPEARANCE_PREFS, ...base, priorityDisplayStyle: 'code' };
}

function darkQuery() {
  try {
    return typeof window !== 'undefined' && window.matchMedia ? window.matchMedia(DARK_QUERY) : null;
  } catch {
    return null;
  }
}

// Taken as dark when the page cannot ask.
export function systemPrefersDark() {
  const query = darkQuery();
  return query ? query.matches : true;
}

export function resolveTheme(prefs, systemDark = systemPrefersDark()) {
  const isDark = prefs.mode === 'dark' || (prefs.mode === 'system' && systemDark);
  return { themeId: isDark ? prefs.preferredDark : prefs.preferredLight, isDark };
}

export function applyAppearance(prefs, doc = typeof document === 'undefined' ? undefined : document) {
  const theme = resolveTheme(prefs);
  const root = doc?.documentElement;
  if (!root) return theme;
  root.setAttribute('data-theme', theme.themeId);
  root.setAttribute('data-theme-mode', theme.isDark ? 'dark' : 'light');
  root.setAttribute('data-font', prefs.fontPreset);
  root.style.colorScheme = theme.isDark ? 'dark' : 'light';
  const stacks = resolveFontStacks(prefs);
  root.style.setProperty('--qm-font-sans', stacks.sans);
  root.style.setProperty('--qm-font-display', stacks.display);
  return theme;
}

// The only writer. A failed write still applies here and still tells the other screens.
export function saveAppearancePrefs(partial) {
  const prefs = { ...readAppearancePrefs(), ...partial, priorityDisplayStyle: 'code' };
  try {
    storageOf()?.setItem(STORAGE_KEYS.appearance, JSON.stringify(prefs));
  } catch {
    // ignored on purpose
  }
  applyAppearance(prefs);
  window.dispatchEvent(new CustomEvent(DOM_EVENTS.appearanceUpdated, { detail: prefs }));
  return prefs;
}

// Re-reads storage on every notice (the event's detail is ignored).
export function subscribeAppearance(callback) {
  const refresh = () => {
    const prefs = readAppearancePrefs();
    callback(prefs, applyAppearance(prefs));
  };
  const onStorage = (event) => {
    if (event.key === STORAGE_KEYS.appearance) refresh();
  };
  const query = darkQuery();
  refresh();
  window.addEventListener(DOM_EVENTS.appearanceUpdated, refresh);
  window.addEventListener('storage', onStorage);
  query?.addEventListener?.('change', refresh);
  return () => {
    window.removeEventListener(DOM_EVENTS.appearanceUpdated, refresh);
    window.removeEventListener('storage', onStorage);
    query?.removeEventListener?.('change', refresh);
  };
}
