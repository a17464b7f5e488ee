// The settings record the browser preview starts from: the native defaults, except a visible
// placeholder instead of an access token.
export const PREVIEW_TOKEN_PLACEHOLDER = 'ui-sample-keyword';

export const frontendDefaultSettings = Object.freeze({
  opacity: 0.92,
  dailyCapacityMin: 480,
  rolloverHour: 4,
  sortMode: 'smart',
  showCapsuleTimer: false,
  soundEnabled: true,
  autostartEnabled: false,
  windowMode: 'panel',
  periodicReminders: [
    {
      id: 'rest-default',
      title: '久坐休息，起来活动一下',
      intervalMin: 60,
      startTime: '09:00',
      endTime: '18:00',
      weekdaysOnly: true,
      enabled: true,
      quietRanges: [{ startTime: '12:00', endTime: '13:30' }],
    },
  ],
  shortcutQuickCapture: 'Alt+Space',
  shortcutClickThrough: 'Alt+L',
  shortcutToggleMode: 'Alt+M',
  remindersMuted: false,
  remindersMutedUntil: null,
  panelX: null,
  panelY: null,
  panelWidth: null,
  panelHeight: null,
  capsuleX: null,
  capsuleY: null,
  capsuleOpacity: 0.84,
  capsuleSize: 'standard',
  capsuleShowOverFullscreen: true,
  capsuleAutoHide: true,
  capsuleEdgePeek: true,
  capsuleEdgePeekIntervalMin: 15,
  capsuleDockEdge: 'none',
  reminderPosition: 'top-right',
  reminderX: null,
  reminderY: null,
  language: 'auto',
  aiApiEnabled: true,
  aiApiPort: 21740,
  aiApiToken: PREVIEW_TOKEN_PLACEHOLDER,
  autoCompleteOnSubtasksDone: true,
});

export function defaultSettingsCopy() {
  return structuredClone(frontendDefaultSettings);
}
