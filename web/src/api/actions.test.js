import { describe, expect, it, vi } from 'vitest';
import { ON_FAILURE, runAction } from './actions.js';

const fail = () => Promise.reject('最多同时专注 4 项任务');

describe('runAction', () => {
  it('resolves the value of a call that succeeds, whatever the policy', async () => {
    for (const policy of Object.values(ON_FAILURE)) {
      const showError = vi.fn();
      await expect(runAction(policy, async () => 7, { showError })).resolves.toEqual({ ok: true, value: 7 });
      expect(showError).not.toHaveBeenCalled();
    }
  });

  it.each([
    [ON_FAILURE.STOP, false, false],
    [ON_FAILURE.TOAST, true, false],
    [ON_FAILURE.ROLL_BACK, true, true],
  ])('a failure under %s shows the text: %s, rolls back: %s', async (policy, shows, rollsBack) => {
    const showError = vi.fn();
    const rollBack = vi.fn();
    const result = await runAction(policy, fail, { showError, rollBack });
    expect(result.ok).toBe(false);
    expect(showError.mock.calls).toEqual(shows ? [['最多同时专注 4 项任务']] : []);
    expect(rollBack).toHaveBeenCalledTimes(rollsBack ? 1 : 0);
  });

  it('returns the failure to the caller under RETURN, showing nothing', async () => {
    const showError = vi.fn();
    await expect(runAction(ON_FAILURE.RETURN, fail, { showError })).rejects.toBe('最多同时专注 4 项任务');
    expect(showError).not.toHaveBeenCalled();
  });

  it('rolls back before the text shows, so the toast never sits over the optimistic state', async () => {
    const order = [];
    await runAction(ON_FAILURE.ROLL_BACK, fail, {
      rollBack: () => order.push('roll back'),
      showError: () => order.push('toast'),
    });
    expect(order).toEqual(['roll back', 'toast']);
  });
});
