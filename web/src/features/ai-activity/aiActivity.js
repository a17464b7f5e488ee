// Items of the AI activity feed: what agents changed through the local API.
export const AI_FEED_LIMIT = 12;

const PHRASES = {
  zh: {
    created: (who, t) => `${who} 新增了「${t}」`,
    completed: (who, t) => `${who} 已完成「${t}」`,
    subtask_added: (who, t) => `${who} 为「${t}」拆解了步骤`,
    waiting: (who, t) => `${who} 正在后台处理「${t}」`,
    needs_attention: (who, t) => `${who} 请确认「${t}」`,
    other: (who, t) => `${who} 更新了「${t}」`,
  },
  en: {
    created: (who, t) => `${who} added "${t}"`,
    completed: (who, t) => `${who} completed "${t}"`,
    subtask_added: (who, t) => `${who} added steps to "${t}"`,
    waiting: (who, t) => `${who} is working on "${t}"`,
    needs_attention: (who, t) => `${who} needs your review on "${t}"`,
    other: (who, t) => `${who} updated "${t}"`,
  },
};

export function describeAiActivity(kind, title, sourceApp, locale) {
  const table = locale === 'en' ? PHRASES.en : PHRASES.zh;
  const who = sourceApp ? `AI (${sourceApp})` : 'AI';
  const phrase = Object.hasOwn(table, kind) && kind !== 'other' ? table[kind] : table.other;
  return phrase(who, title);
}

function randomBase36(length) {
  let text = '';
  while (text.length < length) text += Math.random().toString(36).slice(2);
  return text.slice(0, length);
}

export function makeAiActivityItem({ kind, taskId, title, sourceApp, detail }, locale, nowMs = Date.now()) {
  const k = kind || 'updated';
  return {
    id: `${nowMs}-${randomBase36(5)}`,
    kind: k,
    taskId: taskId ?? null,
    title,
    sourceApp: sourceApp ?? null,
    detail: detail || describeAiActivity(k, title, sourceApp, locale),
    timestamp: nowMs,
  };
}

// The item an "ai-activity" event adds, or null when it carries no title.
export function activityFromEvent(payload) {
  const title = payload?.title;
  if (typeof title !== 'string' || title === '') return null;
  return {
    kind: payload.kind || 'updated',
    taskId: payload.taskId ?? null,
    title,
    sourceApp: payload.sourceApp ?? null,
    detail: payload.detail ?? null,
  };
}

export const SIMULATED_AI_TITLES = {
  en: ['Draft API changelog notes', 'Audit dark mode contrast tokens', 'Prepare next release checklist'],
  zh: ['整理本周接口变更说明', '复核设计稿暗色对比度', '同步下周版本发布清单'],
};

// Folds a batch of new items (oldest first) into the feed: newest first, the limit kept.
export function feedWithItems(feed, items) {
  const newest = items.slice(-AI_FEED_LIMIT).reverse();
  return [...newest, ...feed].slice(0, AI_FEED_LIMIT);
}
