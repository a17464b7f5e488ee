// Test records in the backend's shape: a whole task (every field the snapshot carries) and a day snapshot.
import { frontendDefaultSettings } from '../api/defaults.js';

export const TODAY = '2026-03-11';

export function task(id, over = {}) {
  return {
    id,
    title: `Task ${id}`,
    priority: 'P2',
    estimatedMin: null,
    startAt: null,
    dueAt: null,
    notes: null,
    scheduledDate: TODAY,
    recurrence: null,
    status: 'pending',
    isFocused: false,
    focusStartedAt: null,
    focusState: 'focusing',
    attentionMessage: null,
    sourceApp: null,
    sourceBundleId: null,
    sourceWindowTitle: null,
    sourcePid: null,
    sourceCwd: null,
    actualSec: 0,
    manualOrder: 0,
    createdAt: '2026-03-10T01:00:00.000Z',
    updatedAt: '2026-03-10T01:00:00.000Z',
    completedAt: null,
    deletedAt: null,
    subtasks: [],
    ...over,
  };
}

export function snapshotOf(todayTasks = [], settings = {}) {
  return {
    logicalToday: TODAY,
    todayTasks,
    rolloverTasks: [],
    upcomingTasks: [],
    todayFocusedSec: 0,
    settings: { ...frontendDefaultSettings, periodicReminders: [], soundEnabled: false, ...settings },
    backupStatus: null,
  };
}
