// Texts of the two capture faces that live beside the code as Chinese and English pairs.
export const CAPTURE_DIALOG_TEXTS = {
  zh: {
    placeholder: '快速录入…（支持 P0-P3 / 18:00 / 30m）',
    shortcutTitle: '全局快速录入快捷键（可在设置中修改）',
    today: '今天',
    tomorrow: '明天',
    repeat: '重复',
    repeatTitle: '点击切换重复周期（每日 / 工作日 / 每周）',
    focus: '立即专注',
    add: '录入',
    hintSave: '保存关闭',
    hintStay: '连续录入',
    hintClose: '关闭',
  },
  en: {
    placeholder: 'Quick capture… (try P0-P3 / 18:00 / 30m)',
    shortcutTitle: 'Global quick capture shortcut (editable in Settings)',
    today: 'Today',
    tomorrow: 'Tomorrow',
    repeat: 'Repeat',
    repeatTitle: 'Cycle repeat schedule',
    focus: 'Focus',
    add: 'Add',
    hintSave: 'Save',
    hintStay: 'Add another',
    hintClose: 'Close',
  },
};

export const captureDialogTexts = (locale) => (locale === 'en' ? CAPTURE_DIALOG_TEXTS.en : CAPTURE_DIALOG_TEXTS.zh);
