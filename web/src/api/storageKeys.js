// Web-storage keys shared by every window of the origin.
export const STORAGE_KEYS = {
  appearance: 'quillmere_appearance_prefs_v1',
  ambientSound: 'quillmere_ambient_sound_v1',
  onboardingSeeded: 'quillmere_onboarding_seeded_v1',
  capsuleFirstHint: 'quillmere_capsule_first_hint_v1',
  recentDeleted: 'quillmere_recent_deleted_v1',
  devTasks: 'quillmere_dev_tasks',
  devSettings: 'quillmere_dev_settings',
  dailyFocus: 'quillmere_daily_focus_v1',
};

// DOM events dispatched on window.
export const DOM_EVENTS = {
  appearanceUpdated: 'quillmere-appearance-updated',
  devUpdated: 'quillmere-dev-updated',
};

export function storageOf(win = typeof window === 'undefined' ? undefined : window) {
  try {
    return win?.localStorage ?? null;
  } catch {
    return null;
  }
}

// Absent or unreadable JSON counts as absent.
export function readJson(key, storage = storageOf()) {
  try {
    const text = storage?.getItem(key);
    return text == null ? null : JSON.parse(text);
  } catch {
    return null;
  }
}

export function writeJson(key, value, storage = storageOf()) {
  if (!storage) throw new Error('web storage unavailable');
  storage.setItem(key, JSON.stringify(value));
}
