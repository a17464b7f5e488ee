// The screens' one data-access object: a native command inside the desktop shell, the
// preview store in a plain browser. Screens never branch on where they run.
import { logicalDate } from '../lib/dates.js';
import { blobToBase64, downloadBlob, readBrowserClipboard } from './browserFiles.js';
import { invokeCommand, isInsideShell } from './shell.js';

// The preview store answers in a plain browser only: the shell's pages never load its chunk.
const loadPreview = () => import('./previewStore.js');
let preview = null;
function previewStore() {
  preview ??= loadPreview().then((module) => module.createPreviewStore());
  return preview;
}

// A preview answer made from the store.
const withStore =
  (use) =>
  (...args) =>
    previewStore().then((store) => use(store, ...args));

// Picks the native command or the preview answer afresh on every call.
function either(native, browser) {
  return (...args) => (isInsideShell() ? native(...args) : Promise.resolve().then(() => browser(...args)));
}

const command =
  (name, argsOf = () => undefined) =>
  (...args) =>
    invokeCommand(name, argsOf(...args));

function exportInBrowser(store, format, d) {
  const text =
    format === 'md'
      ? `# Quillmere (${d})\n`
      : JSON.stringify(
          {
            version: 1,
            exportedAt: new Date().toISOString(),
            settings: store.readSettings(),
            tasks: store.listTasks(),
          },
          null,
          2,
        );
  const fileName = `Quillmere-${d}.${format}`;
  downloadBlob(new Blob([text], { type: format === 'md' ? 'text/markdown' : 'application/json' }), fileName);
  return fileName;
}

// Schemes are case-insensitive but the native side accepts only "http" and "https" as written.
export function withLowerCaseScheme(url) {
  return String(url ?? '').replace(
    /^(\s*)([a-z][a-z0-9+.-]*)(?=:\/\/)/i,
    (_, blank, scheme) => blank + scheme.toLowerCase(),
  );
}

export const backendApi = {
  getSnapshot: either(
    command('get_snapshot', (logicalToday) => ({ logicalToday })),
    withStore((store, d) => store.getSnapshot(d)),
  ),
  getHistoryTasks: either(
    (days = 30) => invokeCommand('list_recent_tasks', { days }).catch(() => []),
    withStore((store) => store.listTasks()),
  ),
  createTask: either(
    command('create_task', (input) => ({ input })),
    withStore((store, input) => store.createTask(input)),
  ),
  updateTask: either(
    command('update_task', (input) => ({ input })),
    withStore((store, input) => store.updateTask(input)),
  ),
  toggleComplete: either(
    command('toggle_complete', (id) => ({ id })),
    withStore((store, id) => store.toggleComplete(id)),
  ),
  setTaskCompleted: either(
    command('set_task_completed', (id, completed) => ({ id, completed })),
    withStore((store, id, completed) => store.setTaskCompleted(id, completed)),
  ),
  toggleFocus: either(
    command('toggle_focus', (id) => ({ id })),
    withStore((store, id) => store.toggleFocus(id)),
  ),
  stopFocus: either(
    command('stop_focus', (id) => ({ id })),
    withStore((store, id) => store.stopFocus(id)),
  ),
  setFocusState: either(
    command('set_focus_state', (id, focusState, attentionMessage) => ({
      id,
      focusState,
      attentionMessage: attentionMessage ?? null,
    })),
    withStore((store, id, focusState, attentionMessage) => store.setFocusState(id, focusState, attentionMessage)),
  ),
  softDeleteTask: either(
    command('soft_delete_task', (id) => ({ id })),
    withStore((store, id) => store.softDeleteTask(id)),
  ),
  restoreTask: either(
    command('restore_task', (id) => ({ id })),
    withStore((store, id) => store.restoreTask(id)),
  ),
  deferTask: either(
    command('defer_task', (id, mode, logicalToday) => ({ id, mode, logicalToday })),
    withStore((store, id, mode, d) => store.deferTask(id, mode, d)),
  ),
  rolloverTasks: either(
    command('rollover_tasks', (action, ids, logicalToday) => ({ action, ids, logicalToday })),
    withStore((store, action, ids, d) => store.rolloverTasks(action, ids, d)),
  ),
  reorderTasks: either(
    command('reorder_tasks', (orderedIds) => ({ orderedIds })),
    withStore((store, ids) => store.reorderTasks(ids)),
  ),
  addSubtask: either(
    command('add_subtask', (taskId, title) => ({ taskId, title })),
    withStore((store, taskId, title) => store.addSubtask(taskId, title)),
  ),
  toggleSubtask: either(
    async (subtaskId) => {
      await invokeCommand('toggle_subtask', { subtaskId });
    },
    withStore((store, subtaskId) => {
      store.toggleSubtask(subtaskId);
    }),
  ),
  deleteSubtask: either(
    command('delete_subtask', (subtaskId) => ({ subtaskId })),
    withStore((store, id) => store.deleteSubtask(id)),
  ),
  reorderSubtasks: either(
    command('reorder_subtasks', (taskId, orderedIds) => ({ taskId, orderedIds })),
    withStore((store, taskId, ids) => store.reorderSubtasks(taskId, ids)),
  ),
  saveSettings: either(
    command('save_settings', (settings) => ({ settings })),
    withStore((store, s) => store.saveSettings(s)),
  ),
  getAiIntegrationInfo: either(
    command('get_ai_integration_info'),
    withStore(async (store) => (await loadPreview()).previewIntegrationInfo(store.readSettings())),
  ),
  regenerateAiApiToken: either(
    command('regenerate_ai_api_token'),
    withStore(async (store) => {
      const { previewIntegrationInfo, randomHexToken } = await loadPreview();
      return previewIntegrationInfo(store.patchSettings({ aiApiToken: randomHexToken() }));
    }),
  ),
  setWindowMode: either(
    command('set_window_mode', (mode) => ({ mode })),
    withStore((store, mode) => {
      store.patchSettings({ windowMode: mode });
      return mode;
    }),
  ),
  setClickThrough: either(
    command('set_click_through', (enabled) => ({ enabled })),
    (enabled) => enabled,
  ),
  resetPanelSize: either(
    command('reset_panel_size'),
    withStore((store) => store.patchSettings({ panelWidth: null, panelHeight: null })),
  ),
  setCapsuleLayout: either(
    async (topExtra, bottomExtra, width) => {
      const answer = await invokeCommand('set_capsule_layout', { width: width ?? null, topExtra, bottomExtra });
      return answer === 'bottom' ? 'bottom' : 'top';
    },
    () => 'top',
  ),
  setCapsuleCollapsed: either(
    command('set_capsule_collapsed', (collapsed, passivePeek = false) => ({ collapsed, passivePeek })),
    (collapsed) => collapsed,
  ),
  finishCapsuleDrag: either(command('finish_capsule_drag'), () => null),
  startWindowDrag: either(command('shell:start_dragging'), () => undefined),
  showReminderPopup: either(
    command('show_reminder_popup', (payload) => ({ payload })),
    () => undefined,
  ),
  getReminderPopup: either(command('get_reminder_popup'), () => null),
  hideReminderPopup: either(command('hide_reminder_popup'), () => undefined),
  saveReminderPopupPosition: either(command('save_reminder_popup_position'), () => null),
  handleReminderPopupAction: either(
    command('handle_reminder_popup_action', (action, popup, logicalToday) => ({
      action,
      kind: popup?.kind,
      id: popup?.id,
      taskId: popup?.taskId ?? null,
      isPreview: Boolean(popup?.isPreview),
      logicalToday,
    })),
    () => undefined,
  ),
  showCapsulePreview: either(
    command('show_capsule_preview', (payload) => ({ payload })),
    (payload) => payload,
  ),
  getCapsulePreviewData: either(command('get_capsule_preview'), () => null),
  hideCapsulePreview: either(command('hide_capsule_preview'), () => undefined),
  toggleQuickCapture: either(command('toggle_quick_capture'), () => undefined),
  hideQuickCapture: either(command('hide_quick_capture'), () => undefined),
  setQuickCaptureExpanded: either(
    command('set_quick_capture_expanded', (expanded) => ({ expanded })),
    () => undefined,
  ),
  updateShortcuts: either(
    command('update_shortcuts', (quickCapture, clickThrough, toggleMode) => ({
      quickCapture,
      clickThrough,
      toggleMode,
    })),
    withStore((store, a, b, c) => store.updateShortcuts(a, b, c)),
  ),
  // Lets go of our shortcuts' key grabs while one is recorded (true), or grabs them again.
  suspendShortcuts: either(
    command('suspend_shortcuts', (suspended) => ({ suspended })),
    () => null,
  ),
  // Per shortcut: null while it is registered, else the native refusal. The preview registers all.
  getShortcutStatus: either(command('get_shortcut_status'), () => ({
    quickCapture: null,
    clickThrough: null,
    toggleMode: null,
  })),
  setPresentationDnd: either(
    command('set_presentation_dnd', (enabled) => ({ enabled })),
    () => undefined,
  ),
  jumpToSourceWindow: either(
    command('jump_to_source_window', (id) => ({ id })),
    () => 'Preview',
  ),
  readClipboardText: either(
    async () => {
      try {
        return await invokeCommand('read_clipboard_text');
      } catch {
        return readBrowserClipboard();
      }
    },
    () => readBrowserClipboard(),
  ),
  openExternalUrl: either(
    command('open_external_url', (url) => ({ url: withLowerCaseScheme(url) })),
    (url) => {
      window.open(url, '_blank', 'noopener,noreferrer');
    },
  ),
  exportToFile: either(
    command('export_to_file', (format, logicalToday) => ({ format, logicalToday })),
    withStore(exportInBrowser),
  ),
  importFromFile: either(command('import_from_file'), () => 0),
  saveShareImage: either(
    async (blob, defaultName) => {
      const bytesBase64 = await blobToBase64(blob);
      return invokeCommand('save_share_image', { bytesBase64, defaultName });
    },
    (blob, name) => {
      downloadBlob(blob, name, 1000);
      return name;
    },
  ),
  quitApp: either(command('quit_app'), () => {
    window.close();
  }),
  getDefaultLogicalToday: () => logicalDate(new Date(), 4),
};

// For tests: a fresh preview store over the current storage.
export function resetPreviewStoreForTests() {
  preview = null;
}
