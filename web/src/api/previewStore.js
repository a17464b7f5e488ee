// The browser preview's task store: the same rules as the native store as far as a page can
// keep them, with everything in web storage. Outside the desktop shell only.
import { addDaysToDate } from '../lib/dates.js';
import { PREVIEW_ERRORS, createPreviewRecords } from './previewRecords.js';
import { subtaskCommands } from './previewSubtasks.js';
import { focusCommands, taskCommands } from './previewTasks.js';
import { storageOf } from './storageKeys.js';

export { PREVIEW_ERRORS } from './previewRecords.js';

export function randomHexToken() {
  const bytes = globalThis.crypto.getRandomValues(new Uint8Array(16));
  return [...bytes].map((x) => x.toString(16).padStart(2, '0')).join('');
}

export function createPreviewStore({ storage = storageOf(), clock = () => new Date(), win } = {}) {
  const records = createPreviewRecords({ storage, clock, win });
  const { readTasks, readSettings, writeSettings, readFocusLog, splitFocusSeconds } = records;

  const store = {
    readTasks,
    readSettings,
    readFocusLog,
    splitFocusSeconds,

    getSnapshot(d) {
      const live = readTasks().filter((t) => !t.deletedAt);
      const horizon = addDaysToDate(d, 7);
      const upcoming = live
        .map((t, index) => ({ t, index }))
        .filter(({ t }) => t.status === 'pending' && t.scheduledDate > d && t.scheduledDate <= horizon)
        .sort(
          (a, b) =>
            a.t.scheduledDate.localeCompare(b.t.scheduledDate) ||
            (a.t.manualOrder ?? 0) - (b.t.manualOrder ?? 0) ||
            a.index - b.index,
        )
        .map(({ t }) => t);
      return {
        logicalToday: d,
        todayTasks: live.filter((t) => t.scheduledDate === d && t.status !== 'abandoned'),
        rolloverTasks: live.filter((t) => t.scheduledDate < d && t.status === 'pending'),
        upcomingTasks: upcoming,
        todayFocusedSec: readFocusLog()[d] ?? 0,
        settings: readSettings(),
        backupStatus: { dbOk: true, dbPath: 'localStorage (浏览器预览模式)', lastBackupAt: d, backupCount: 1 },
      };
    },

    listTasks() {
      return readTasks().filter((t) => !t.deletedAt);
    },

    ...taskCommands(records),
    ...focusCommands(records),
    ...subtaskCommands(records),

    saveSettings(settings) {
      writeSettings(settings);
      return settings;
    },

    patchSettings(patch) {
      const settings = { ...readSettings(), ...patch };
      writeSettings(settings);
      return settings;
    },

    updateShortcuts(quickCapture, clickThrough, toggleMode) {
      if (quickCapture === clickThrough || quickCapture === toggleMode || clickThrough === toggleMode) {
        throw new Error(PREVIEW_ERRORS.duplicateShortcuts);
      }
      return store.patchSettings({
        shortcutQuickCapture: quickCapture,
        shortcutClickThrough: clickThrough,
        shortcutToggleMode: toggleMode,
      });
    },
  };
  return store;
}

export const PREVIEW_BINARY_PATH = '/Applications/Quillmere.app/Contents/MacOS/Quillmere';

export function previewIntegrationInfo(settings) {
  const host = '127.0.0.1';
  const port = settings.aiApiPort ? settings.aiApiPort : 21740;
  const baseUrl = `http://${host}:${port}`;
  const token = String(settings.aiApiToken ?? '').trim() ? settings.aiApiToken : 'ui-sample-keyword';
  const binaryPath = PREVIEW_BINARY_PATH;
  return {
    enabled: settings.aiApiEnabled,
    running: settings.aiApiEnabled,
    host,
    port,
    baseUrl,
    token,
    binaryPath,
    mcpConfigJson: JSON.stringify({ mcpServers: { quillmere: { command: binaryPath, args: ['mcp'] } } }, null, 2),
    cliExample: `${binaryPath} cli summary`,
    curlExample: `curl -s ${baseUrl}/api/v1/summary -H "Authorization: Bearer ${token}"`,
  };
}
