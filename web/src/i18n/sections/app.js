// Texts of the main window controller.
export default {
  zh: {
    loading: '正在加载Quillmere...',
    loadFailed: 'Quillmere加载失败',
    retry: '重试',
    undo: '撤销',
    completedUndo: (title) => `已完成「${title}」`,
    deletedUndo: (title) => `已删除「${title}」`,
    previewPeriodicTitle: '久坐休息，起来活动一下（交互预览）',
    previewDefaultTask: '完成Quillmere核心交互设计',
    previewTaskBannerSubtitle: '预览：紧急任务即将到期（10 分钟后截止）',
  },
  en: {
    loading: 'Loading Quillmere...',
    loadFailed: 'Quillmere failed to load',
    retry: 'Retry',
    undo: 'Undo',
    completedUndo: (title) => `Completed "${title}"`,
    deletedUndo: (title) => `Deleted "${title}"`,
    previewPeriodicTitle: 'Take a stretch & hydrate (Interactive Preview)',
    previewDefaultTask: 'Ship Quillmere parallel focus workflow',
    previewTaskBannerSubtitle: 'Preview: Urgent task due in 10 minutes',
  },
};
