// Texts of the agent activity feed: a phrase for each kind of change (`who` is "AI" or "AI (app)"),
// and the titles the settings screen's simulated items take in turn.
export default {
  zh: {
    phrases: {
      created: (who, t) => `${who} 新增了「${t}」`,
      completed: (who, t) => `${who} 已完成「${t}」`,
      subtask_added: (who, t) => `${who} 为「${t}」拆解了步骤`,
      waiting: (who, t) => `${who} 正在后台处理「${t}」`,
      needs_attention: (who, t) => `${who} 请确认「${t}」`,
      other: (who, t) => `${who} 更新了「${t}」`,
    },
    simulatedTitles: ['整理本周接口变更说明', '复核设计稿暗色对比度', '同步下周版本发布清单'],
  },
  en: {
    phrases: {
      created: (who, t) => `${who} added "${t}"`,
      completed: (who, t) => `${who} completed "${t}"`,
      subtask_added: (who, t) => `${who} added steps to "${t}"`,
      waiting: (who, t) => `${who} is working on "${t}"`,
      needs_attention: (who, t) => `${who} needs your review on "${t}"`,
      other: (who, t) => `${who} updated "${t}"`,
    },
    simulatedTitles: ['Draft API changelog notes', 'Audit dark mode contrast tokens', 'Prepare next release checklist'],
  },
};
