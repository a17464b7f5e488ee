// Texts of the capsule face, the reminder popup and the capsule preview.
export default {
  zh: {
    expandPanelTitle: '展开面板',
    gotIt: '知道了',
    snooze10mTitle: '延后 10 分钟',
    popupFocus: '专注',
    popupDefer1hTitle: '顺延 1 小时',
    previewChip: '预览',
    previewFocusing: '正在专注当前任务',
    previewCapsulePrefix: 'Quillmere时间胶囊 · ',
    previewSizes: { compact: '小巧 · 240×30', standard: '标准 · 280×34', large: '舒适 · 340×40' },
    previewPeekChip: '探个头',
    previewPeekText: '探个头看看你，喝口水歇歇眼～',
  },
  en: {
    expandPanelTitle: 'Expand panel',
    gotIt: 'Got it',
    snooze10mTitle: 'Snooze 10 minutes',
    popupFocus: 'Focus',
    popupDefer1hTitle: 'Defer 1 hour',
    previewChip: 'Preview',
    previewFocusing: 'Focusing current task',
    previewCapsulePrefix: 'Quillmere Capsule · ',
    previewSizes: { compact: 'Compact · 240×30', standard: 'Standard · 280×34', large: 'Large · 340×40' },
    previewPeekChip: 'Peek',
    previewPeekText: 'Just peeking in — hydrate & rest your eyes',
  },
};
