// Every page call to the native side goes through `runAction`, which names what its failure does.
import { errorText } from './shell.js';

export const ON_FAILURE = Object.freeze({
  // The step ends where it is; nothing is shown but what the caller makes of the failed result.
  STOP: 'stop',
  // The error text shows in the error toast.
  TOAST: 'toast',
  // The state held before the action comes back, and the error text shows.
  ROLL_BACK: 'roll-back',
  // The failure goes back to the caller, which decides.
  RETURN: 'return',
});

// Resolves {ok: true, value} or, unless the failure is returned, {ok: false, error}.
export async function runAction(onFailure, work, { showError, rollBack } = {}) {
  try {
    return { ok: true, value: await work() };
  } catch (error) {
    if (onFailure === ON_FAILURE.RETURN) throw error;
    if (onFailure === ON_FAILURE.ROLL_BACK) rollBack?.();
    if (onFailure === ON_FAILURE.TOAST || onFailure === ON_FAILURE.ROLL_BACK) showError?.(errorText(error));
    return { ok: false, error };
  }
}
