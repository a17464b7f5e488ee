// Items of the AI activity feed: what agents changed through the local API.
import { uiText } from '../../i18n/uiText.js';

export const AI_FEED_LIMIT = 12;

export function describeAiActivity(kind, title, sourceApp, locale) {
  const table = uiText(locale).aiActivity.phrases;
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

// Folds a batch of new items (oldest first) into the feed: newest first, the limit kept.
export function feedWithItems(feed, items) {
  const newest = items.slice(-AI_FEED_LIMIT).reverse();
  return [...newest, ...feed].slice(0, AI_FEED_LIMIT);
}
