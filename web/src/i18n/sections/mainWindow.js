// Texts of the main window controller beyond the app section: previews and their fallbacks.
export default {
  zh: {
    periodicSubtitle: (n) => `定期提醒 · 每 ${n} 分钟`,
    popupFallback: (message) => `独立提醒窗暂不可用，已切至顶部预览：${message}`,
    completedNext: (title, day) => `已完成「${title}」· 已自动排入 ${day}`,
    capsuleExpand: '展开面板',
  },
  en: {
    periodicSubtitle: (n) => `Periodic · Every ${n}m`,
    popupFallback: (message) => `Popup preview fallback: ${message}`,
    completedNext: (title, day) => `Completed "${title}" · Next scheduled for ${day}`,
    capsuleExpand: 'Expand panel',
  },
};
