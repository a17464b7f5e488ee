// First-run seeding and the starter tasks' clear and replay operations.
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { STORAGE_KEYS, storageOf } from '../../api/storageKeys.js';
import { isShortcutRegistered } from '../../api/useShortcutStatus.js';
import { isOnboardingTask, sampleTasks } from './sampleTasks.js';

const SEEDED_KEY = STORAGE_KEYS.onboardingSeeded;

// Unreadable storage counts as seeded, so a broken store never fills the list again and again.
export function readSeededFlag(storage = storageOf()) {
  try {
    return storage ? storage.getItem(SEEDED_KEY) === '1' : true;
  } catch {
    return true;
  }
}

export function writeSeededFlag(storage = storageOf()) {
  try {
    storage?.setItem(SEEDED_KEY, '1');
  } catch {
    // the flag is best effort
  }
}

// Creates the samples in order, waiting for each step; a failure stops there.
export async function createSampleTasks(api, locale, logicalToday) {
  const status = await Promise.resolve(api.getShortcutStatus?.()).catch(() => null);
  const captureShortcutWorks = isShortcutRegistered(status, 'quickCapture');
  for (const sample of sampleTasks(locale, logicalToday, { captureShortcutWorks })) {
    const created = await api.createTask(sample.input);
    for (const title of sample.subtasks) await api.addSubtask(created.id, title);
  }
}

// Returns true when it created the samples (the caller then reloads the snapshot).
export async function seedOnboarding({ api, snapshot, locale, storage = storageOf() }) {
  if ((snapshot.todayTasks?.length ?? 0) > 0 || (snapshot.rolloverTasks?.length ?? 0) > 0) {
    writeSeededFlag(storage);
    return false;
  }
  const history = await runAction(ON_FAILURE.STOP, () => api.getHistoryTasks(365));
  if (history.ok && Array.isArray(history.value) && history.value.length > 0) {
    writeSeededFlag(storage);
    return false;
  }
  await createSampleTasks(api, locale, snapshot.logicalToday);
  writeSeededFlag(storage);
  return true;
}

export async function clearOnboardingTasks(api, todayTasks) {
  for (const task of todayTasks.filter(isOnboardingTask)) await api.softDeleteTask(task.id);
}

export function hasPendingOnboardingTask(todayTasks) {
  return todayTasks.some((t) => isOnboardingTask(t) && t.status === 'pending' && !t.deletedAt);
}
