// Texts of the main panel, the task card and the focus strip. Screen authors add their keys here.
export default {
  zh: {
    focusStripExpand: '展开并行专注列表',
    focusStripCollapse: '收起并行专注列表',
    focusStripTitle: (n) => `并行专注中（${n}/4）`,
    pause: '暂停',
    resume: '继续',
    complete: '完成',
    stateFocusing: '专注',
    jumpSourceTitle: (app) => `一键切回 ${app || '来源窗口'}`,
  },
  en: {
    focusStripExpand: 'Expand parallel focus list',
    focusStripCollapse: 'Collapse parallel focus list',
    focusStripTitle: (n) => `Parallel Focus (${n}/4)`,
    pause: 'Pause',
    resume: 'Resume',
    complete: 'Done',
    stateFocusing: 'Active',
    jumpSourceTitle: (app) => `Switch to ${app || 'source window'}`,
  },
};
