// Texts of the settings drawer. Screen authors add the flat entries here.
export default {
  zh: {
    tabs: { appearance: '外观', general: '通用' },
    capsuleSizes: [
      { value: 'compact', label: '紧凑' },
      { value: 'standard', label: '标准' },
      { value: 'large', label: '宽大' },
    ],
    shortcutLabels: { quickCapture: '极速录入浮窗', clickThrough: '鼠标穿透锁定', toggleMode: '切换面板 / 胶囊' },
    languageOptions: [
      { value: 'auto', label: '自动' },
      { value: 'zh-CN', label: '中文' },
      { value: 'en', label: 'English' },
    ],
  },
  en: {
    tabs: { appearance: 'Look', general: 'General' },
    capsuleSizes: [
      { value: 'compact', label: 'Compact' },
      { value: 'standard', label: 'Standard' },
      { value: 'large', label: 'Large' },
    ],
    shortcutLabels: {
      quickCapture: 'Quick Capture',
      clickThrough: 'Click-Through Lock',
      toggleMode: 'Panel / Capsule',
    },
    languageOptions: [
      { value: 'auto', label: 'Auto' },
      { value: 'zh-CN', label: '中文' },
      { value: 'en', label: 'English' },
    ],
  },
};
