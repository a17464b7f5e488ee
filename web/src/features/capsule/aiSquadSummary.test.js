import { describe, expect, it } from 'vitest';
import { aiToolColor, summarizeAiSquad } from './aiSquadSummary.js';

const prefs = {
  aiSquadEnabled: true,
  aiSquadPetSync: true,
  aiSquadQuietFilter: true,
  aiSquadLongTaskCelebrate: true,
};
const s = (id, status, elapsedSecs, over = {}) => ({
  sessionId: id,
  tool: 'claude',
  repo: id,
  stage: 'edit',
  status,
  elapsedSecs,
  promoted: true,
  ...over,
});

describe('summarizeAiSquad', () => {
  it('waiting approvals lead, count as active and make the pet reminded', () => {
    const sum = summarizeAiSquad([s('r', 'running', 90), s('w', 'needs_approval', 10), s('f', 'failed', 5)], prefs);
    expect(sum).toMatchObject({ activeCount: 3, pendingApprovals: 1, mood: 'reminder' });
    expect(sum.primary.sessionId).toBe('w');
  });

  it('a long finished session is celebrated; a short one is not', () => {
    const long = summarizeAiSquad([s('r', 'running', 30), s('c', 'completed', 15)], prefs);
    expect(long).toMatchObject({ mood: 'celebrating', activeCount: 1 });
    expect(long.primary.sessionId).toBe('c');
    const short = summarizeAiSquad([s('r', 'running', 30), s('c', 'completed', 14)], prefs);
    expect(short).toMatchObject({ mood: 'focusing' });
    expect(short.primary.sessionId).toBe('r');
  });

  it('the quiet filter keeps promoted sessions only', () => {
    const list = [s('a', 'running', 3, { promoted: false })];
    expect(summarizeAiSquad(list, prefs)).toMatchObject({ activeCount: 0, mood: null, primary: null });
    expect(summarizeAiSquad(list, { ...prefs, aiSquadQuietFilter: false }).activeCount).toBe(1);
  });

  it('switched off, or without pet sync, gives no mood', () => {
    const list = [s('a', 'failed', 3)];
    expect(summarizeAiSquad(list, { ...prefs, aiSquadEnabled: false })).toMatchObject({ activeCount: 0, dots: [] });
    expect(summarizeAiSquad(list, { ...prefs, aiSquadPetSync: false })).toMatchObject({ activeCount: 1, mood: null });
  });

  it('dots are the tool colours of the first three sorted sessions; unknown tools are teal', () => {
    const list = [
      s('a', 'idle', 1, { tool: 'Mystery' }),
      s('b', 'running', 9, { tool: 'Cursor' }),
      s('c', 'running', 20, { tool: 'codex' }),
      s('d', 'failed', 1),
    ];
    expect(summarizeAiSquad(list, prefs).dots).toEqual(['#d97706', '#059669', '#4f46e5']);
    expect(aiToolColor('Mystery')).toBe('#0f766e');
    expect(aiToolColor('opencode')).toBe('#0284c7');
  });
});
