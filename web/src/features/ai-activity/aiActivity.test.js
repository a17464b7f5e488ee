import { describe, expect, it } from 'vitest';
import { activityFromEvent, describeAiActivity } from './aiActivity.js';

describe('AI activity items', () => {
  it.each([
    ['created', 'Codex', 'en', 'AI (Codex) added "T"'],
    ['subtask_added', null, 'zh-CN', 'AI 为「T」拆解了步骤'],
    ['needs_attention', '', 'en', 'AI needs your review on "T"'],
    ['renamed', 'MCP', 'zh-CN', 'AI (MCP) 更新了「T」'],
  ])('%s by %j (%s)', (kind, source, locale, text) => {
    expect(describeAiActivity(kind, 'T', source, locale)).toBe(text);
  });

  it('an event without a title adds no item', () => {
    expect(activityFromEvent({ kind: 'created', title: '' })).toBeNull();
    expect(activityFromEvent(null)).toBeNull();
    expect(activityFromEvent({ title: 'T' })).toEqual({
      kind: 'updated',
      taskId: null,
      title: 'T',
      sourceApp: null,
      detail: null,
    });
  });
});
