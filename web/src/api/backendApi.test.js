// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { backendApi, resetPreviewStoreForTests } from './backendApi.js';
import { installEventDispatcher, listen, listenWhileMounted } from './events.js';
import { detectLocalAiTools, listAiSquadSessions, upsertAiSquadEvent } from './aiSquad.js';
import { isInsideShell } from './shell.js';
import { installShell, removeShell } from '../testing/shellStandIn.js';

afterEach(() => {
  removeShell();
  localStorage.clear();
  resetPreviewStoreForTests();
});

describe('inside the shell', () => {
  it('sends each command by name with camelCase argument keys', async () => {
    const sent = installShell({ get_snapshot: { logicalToday: '2026-03-11' } });
    expect(isInsideShell()).toBe(true);
    await backendApi.getSnapshot('2026-03-11');
    await backendApi.setFocusState('t1', 'waiting');
    await backendApi.handleReminderPopupAction(
      'snooze',
      { kind: 'task', id: 'r1', taskId: 't1', isPreview: false },
      '2026-03-11',
    );
    await backendApi.setCapsuleLayout(4, 8);
    await backendApi.quitApp();
    expect(sent).toEqual([
      { cmd: 'get_snapshot', args: { logicalToday: '2026-03-11' } },
      { cmd: 'set_focus_state', args: { id: 't1', focusState: 'waiting', attentionMessage: null } },
      {
        cmd: 'handle_reminder_popup_action',
        args: { action: 'snooze', kind: 'task', id: 'r1', taskId: 't1', isPreview: false, logicalToday: '2026-03-11' },
      },
      { cmd: 'set_capsule_layout', args: { width: null, topExtra: 4, bottomExtra: 8 } },
      { cmd: 'quit_app', args: {} },
    ]);
  });

  it.each([
    ['HTTPS://Example.com/A?B=C', 'https://Example.com/A?B=C'],
    ['Http://x.test', 'http://x.test'],
    ['https://x.test/HTTP://', 'https://x.test/HTTP://'],
  ])('opens %s with its scheme in lower case', async (url, sentUrl) => {
    const sent = installShell({});
    await backendApi.openExternalUrl(url);
    expect(sent).toEqual([{ cmd: 'open_external_url', args: { url: sentUrl } }]);
  });

  it('passes error texts through unchanged, as plain text', async () => {
    installShell({ create_task: new Error('任务标题不能为空') });
    await expect(backendApi.createTask({ title: ' ' })).rejects.toBe('任务标题不能为空');
    // WebKit hands the reply's error over as an exception object
    window.webkit.messageHandlers.quillmere.postMessage = () =>
      Promise.reject(new DOMException('Command nope not found', 'UnknownError'));
    await expect(backendApi.stopFocus('x')).rejects.toBe('Command nope not found');
  });

  it.each([
    ['bottom', 'bottom'],
    ['top', 'top'],
    ['sideways', 'top'],
    [null, 'top'],
  ])('setCapsuleLayout answers %j as %s', async (answer, expected) => {
    installShell({ set_capsule_layout: answer });
    expect(await backendApi.setCapsuleLayout(0, 0, 280)).toBe(expected);
  });

  it('absorbs failures only where the wrapper says so', async () => {
    installShell({
      list_recent_tasks: new Error('db lock poisoned'),
      read_clipboard_text: new Error('clipboard task failed: x'),
      toggle_subtask: { id: 's' },
    });
    expect(await backendApi.getHistoryTasks()).toEqual([]);
    expect(await backendApi.readClipboardText()).toBe('');
    expect(await backendApi.toggleSubtask('s')).toBeUndefined();
  });

  it("parses the JSON handler's text replies and keeps its errors plain", async () => {
    const sent = installShell({});
    const texts = { get_snapshot: '{"logicalToday":"2026-03-11","todayTasks":[]}' };
    window.webkit.messageHandlers.quillmereJson = {
      postMessage(message) {
        sent.push(message);
        if (message.cmd === 'stop_focus') return Promise.reject(new DOMException('no such task', 'UnknownError'));
        return Promise.resolve(texts[message.cmd]);
      },
    };
    expect(await backendApi.getSnapshot('2026-03-11')).toMatchObject({ logicalToday: '2026-03-11', todayTasks: [] });
    await expect(backendApi.stopFocus('x')).rejects.toBe('no such task');
    expect(sent.map((m) => m.cmd)).toEqual(['get_snapshot', 'stop_focus']);
  });

  it('sends a share image as Base64 text', async () => {
    const sent = installShell({ save_share_image: '/tmp/x.png' });
    const path = await backendApi.saveShareImage(new Blob([new Uint8Array([137, 80, 78, 71])]), 'q.png');
    expect(path).toBe('/tmp/x.png');
    expect(sent[0]).toEqual({ cmd: 'save_share_image', args: { bytesBase64: 'iVBORw==', defaultName: 'q.png' } });
  });

  it('calls the agent-session commands directly', async () => {
    const sent = installShell({ list_ai_squad_sessions: { sessions: [], filteredShortChatCount: 2, totalTracked: 3 } });
    expect((await listAiSquadSessions(false)).totalTracked).toBe(3);
    await upsertAiSquadEvent({ sessionId: 's', tool: 'codex' });
    expect(sent.map((m) => m.args)).toEqual([{ quietFilter: false }, { event: { sessionId: 's', tool: 'codex' } }]);
  });
});

describe('events', () => {
  it('replaces the early dispatcher, drains its queue and stops on unlisten', async () => {
    window.__quillmere = {
      dispatch: () => {},
      queue: [['tasks-updated', null], { name: 'settings-updated', payload: { a: 1 } }],
    };
    const heard = [];
    const stop = await listen('settings-updated', (e) => heard.push(e));
    installEventDispatcher(window);
    expect(heard).toEqual([{ event: 'settings-updated', payload: { a: 1 } }]);
    window.__quillmere.dispatch('settings-updated', { a: 2 });
    stop();
    window.__quillmere.dispatch('settings-updated', { a: 3 });
    expect(heard.map((e) => e.payload.a)).toEqual([1, 2]);
  });

  it('keeps dispatching when one handler throws and undoes an early unsubscribe', async () => {
    window.__quillmere = { dispatch: () => {} };
    installEventDispatcher(window);
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const seen = [];
    const stopBad = await listen('tasks-updated', () => {
      throw new Error('bad');
    });
    const cleanup = listenWhileMounted('tasks-updated', (e) => seen.push(e.payload));
    cleanup(); // before listen resolved
    await Promise.resolve();
    const stopGood = await listen('tasks-updated', (e) => seen.push(e.payload));
    window.__quillmere.dispatch('tasks-updated');
    expect(seen).toEqual([null]);
    expect(errors).toHaveBeenCalledTimes(1);
    stopBad();
    stopGood();
    errors.mockRestore();
  });
});

describe('in a browser', () => {
  beforeEach(() => {
    localStorage.clear();
    resetPreviewStoreForTests();
  });

  it('answers from the preview store and tells the page about writes', async () => {
    expect(isInsideShell()).toBe(false);
    const updates = vi.fn();
    window.addEventListener('quillmere-dev-updated', updates);
    const task = await backendApi.createTask({ title: 'Draft', scheduledDate: '2026-03-11' });
    window.removeEventListener('quillmere-dev-updated', updates);
    expect(updates).toHaveBeenCalledTimes(1);
    expect((await backendApi.getSnapshot('2026-03-11')).todayTasks.map((t) => t.id)).toEqual([task.id]);
    await expect(backendApi.toggleFocus('missing')).rejects.toThrow('Task not found');
    expect(await backendApi.setCapsuleLayout(1, 2)).toBe('top');
    expect(await backendApi.jumpToSourceWindow(task.id)).toBe('Preview');
    expect(await backendApi.importFromFile()).toBe(0);
    expect((await listAiSquadSessions()).sessions).toEqual([]);
    expect((await detectLocalAiTools()).map((t) => [t.id, t.connected])).toEqual([
      ['claude-code', true],
      ['cursor', false],
    ]);
  });

  it('stores a new token on regeneration', async () => {
    const info = await backendApi.regenerateAiApiToken();
    expect(info.token).toMatch(/^[0-9a-f]{32}$/);
    expect((await backendApi.getAiIntegrationInfo()).token).toBe(info.token);
    expect((await backendApi.resetPanelSize()).panelWidth).toBeNull();
  });

  it('gives the default logical today with the hour 4', () => {
    expect(backendApi.getDefaultLogicalToday()).toMatch(/^\d{4}-\d{2}-\d{2}$/);
  });
});
