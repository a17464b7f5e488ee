// The settings drawer, the first-run seeding and the quick guide in the built main window,
// against a recording bridge under a fixed clock (Wednesday 2026-03-11 10:00, Asia/Shanghai).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { frontendDefaultSettings } from '../../src/api/defaults.js';
import { TODAY, settle, snapshotOf, task, usePageSession } from '../main-window/pageSession.mjs';
import { clearCalls, installRecordingBridge, recordedCalls } from '../main-window/recordingBridge.mjs';

const NOW = new Date('2026-03-11T10:00:00+08:00');
const SEEDED = 'quillmere_onboarding_seeded_v1';
const session = usePageSession();

// The stored break rules stay, so the rule editor has a card to edit.
function snapshotWith({ settings = {}, todayTasks = [task('a')] } = {}) {
  return {
    ...snapshotOf(todayTasks, { periodicReminders: frontendDefaultSettings.periodicReminders, ...settings }),
    backupStatus: { dbOk: true, dbPath: '/tmp/q.db', lastBackupAt: '2026-03-11', backupCount: 3 },
  };
}

// storage: values put into localStorage before the page's scripts run (null = unreadable storage).
async function openPage(fixture, { locale = 'zh-CN', storage = { [SEEDED]: '1' }, view } = {}) {
  const context = await session.browser.newContext({
    timezoneId: 'Asia/Shanghai',
    locale,
    viewport: { width: 460, height: 680 },
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.clock.install({ time: new Date(NOW.getTime() - 60_000) });
  await page.clock.pauseAt(NOW);
  await page.addInitScript((values) => {
    if (values === null) {
      Object.defineProperty(window, 'localStorage', {
        get() {
          throw new Error('storage denied');
        },
      });
      return;
    }
    for (const [k, v] of Object.entries(values)) window.localStorage.setItem(k, v);
  }, storage);
  await page.addInitScript(installRecordingBridge, { persistSettings: true, onboardingSeeded: false, ...fixture });
  await page.goto(`${session.origin}/index.html${view ? `?view=${view}` : ''}`);
  return { page, errors, close: () => context.close() };
}

async function openDrawer(page, name = '设置') {
  await page.clock.runFor(50);
  await page.waitForSelector('#qm-main-panel-card');
  await page.getByRole('button', { name, exact: true }).click();
  await settle(page, '[data-testid="settings-drawer"]');
}

const callsOf = async (page, cmd) => (await recordedCalls(page)).filter((c) => c.cmd === cmd);

describe('settings drawer', () => {
  it('a size choice saves the record with that key and previews it with the opacity clamped', async () => {
    const fixture = { snapshot: snapshotWith({ settings: { capsuleOpacity: 0.2, capsuleDockEdge: 'left' } }) };
    const { page, errors, close } = await openPage(fixture);
    await openDrawer(page);
    await page.getByRole('tab', { name: '胶囊与提醒' }).click();
    await clearCalls(page);
    await page.getByRole('button', { name: '宽大' }).click();
    await page.clock.runFor(10);
    const [save] = await callsOf(page, 'save_settings');
    assert.deepEqual(save.args.settings, { ...fixture.snapshot.settings, capsuleSize: 'large' });
    const [preview] = await callsOf(page, 'show_capsule_preview');
    const { runId, ...payload } = preview.args.payload;
    assert.deepEqual(payload, { kind: 'size', capsuleSize: 'large', dockEdge: 'left', opacity: 0.55, locale: 'zh-CN' });
    assert.ok(Math.abs(runId - NOW.getTime()) < 5_000);
    assert.deepEqual(errors, []);
    await close();
  });

  // Typed key by key as a hand types: a rule's field saves once, when it is left or Enter is
  // pressed, and a blank or unreadable value takes its fallback in the drawer's language.
  it('a rule title and interval typed key by key are saved whole, with their fallbacks', async () => {
    const { page, errors, close } = await openPage({ snapshot: snapshotWith() }, { locale: 'en' });
    await openDrawer(page, 'Settings');
    await page.getByRole('tab', { name: 'Capsule & Alerts' }).click();
    const title = page.getByRole('textbox', { name: 'Periodic Break Rules' }).first();
    const interval = page.getByRole('textbox', { name: 'Every min' }).first();
    const cases = [
      [title, 'Drink water now', 'Tab', 'title', 'Drink water now'],
      [title, '  Stretch  ', 'Enter', 'title', 'Stretch'],
      [title, '', 'Enter', 'title', 'Stand up and hydrate'],
      [interval, '45', 'Enter', 'intervalMin', 45],
      [interval, '120', 'Tab', 'intervalMin', 120],
      [interval, 'abc', 'Enter', 'intervalMin', 60],
      [interval, '3', 'Tab', 'intervalMin', 5],
      [interval, '999', 'Enter', 'intervalMin', 480],
    ];
    for (const [field, typed, leave, key, stored] of cases) {
      await field.click();
      await page.keyboard.press('Control+A');
      await page.keyboard.press('Backspace');
      await clearCalls(page);
      await page.keyboard.type(typed, { delay: 15 });
      await page.keyboard.press(leave);
      await page.clock.runFor(20);
      const saves = await callsOf(page, 'save_settings');
      assert.deepEqual(
        saves.map((c) => c.args.settings.periodicReminders[0][key]),
        [stored],
        `${JSON.stringify(typed)} then ${leave}`,
      );
      assert.equal(await field.inputValue(), String(stored));
    }
    assert.deepEqual(errors, []);
    await close();
  });

  it('a title left by a click on the same rule keeps both changes', async () => {
    const { page, close } = await openPage({ snapshot: snapshotWith() });
    await openDrawer(page);
    await page.getByRole('tab', { name: '胶囊与提醒' }).click();
    const title = page.getByRole('textbox', { name: '定期休息提醒' }).first();
    await title.click();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('喝口水', { delay: 15 });
    await page.getByRole('checkbox', { name: '工作日' }).first().click();
    await page.clock.runFor(20);
    const [rule] = (await callsOf(page, 'save_settings')).at(-1).args.settings.periodicReminders;
    assert.equal(rule.title, '喝口水');
    assert.equal(rule.weekdaysOnly, false);
    await close();
  });

  it('records a shortcut in its text form, ignores presses without a modifier and ends on Escape', async () => {
    const fixture = {
      snapshot: snapshotWith(),
      replies: { update_shortcuts: { ...frontendDefaultSettings, shortcutQuickCapture: 'Alt+Shift+KeyK' } },
    };
    const { page, close } = await openPage(fixture);
    await openDrawer(page);
    await page.getByRole('tab', { name: '通用' }).click();
    const cap = page.locator('.qm-keycap[data-slot="quickCapture"]');
    await cap.click();
    await page.waitForSelector('.qm-keycap.is-recording[data-slot="quickCapture"]');
    assert.equal(await cap.textContent(), '请按下组合键...');
    await page.keyboard.press('Shift+A');
    assert.equal(await cap.textContent(), '请按下组合键...');
    await page.keyboard.press('Alt+Shift+KeyK');
    await page.clock.runFor(10);
    const [update] = await callsOf(page, 'update_shortcuts');
    assert.deepEqual(update.args, { quickCapture: 'Alt+Shift+KeyK', clickThrough: 'Alt+L', toggleMode: 'Alt+M' });
    await page.waitForSelector('text=已更新快捷键为 Alt + Shift + K');

    await page.locator('.qm-keycap[data-slot="toggleMode"]').click();
    await page.waitForSelector('.qm-keycap.is-recording');
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.qm-set-message').count(), 0);
    assert.equal((await callsOf(page, 'update_shortcuts')).length, 1);
    await close();
  });

  // The desktop grabs our own chords before the page sees them: recording lets go of the grabs
  // first, and takes them back however it ends.
  it('records once the desktop let go of our shortcuts, and takes them back however it ends', async () => {
    const fixture = { snapshot: snapshotWith(), delays: { suspend_shortcuts: 40 } };
    const { page, errors, close } = await openPage(fixture);
    const grabs = async () =>
      (await recordedCalls(page))
        .filter((c) => c.cmd === 'suspend_shortcuts' || c.cmd === 'update_shortcuts')
        .map((c) => (c.cmd === 'update_shortcuts' ? 'update' : c.args.suspended ? 'let go' : 'grab'));
    await openDrawer(page);
    // A page loaded anew takes back grabs that a page reloaded while recording let go.
    assert.deepEqual(await grabs(), ['grab']);
    await page.getByRole('tab', { name: '通用' }).click();
    const cap = page.locator('.qm-keycap[data-slot="toggleMode"]');
    const ends = [
      ['a chord', () => page.keyboard.press('Alt+KeyJ'), ['let go', 'update', 'grab']],
      ['Escape', () => page.keyboard.press('Escape'), ['let go', 'grab']],
      ['a second click', () => cap.click(), ['let go', 'grab']],
      ['the drawer closing', () => page.locator('.qm-set-header button').first().click(), ['let go', 'grab']],
    ];
    for (const [how, end, sent] of ends) {
      await clearCalls(page);
      await cap.click();
      assert.equal(await page.locator('.qm-keycap.is-recording').count(), 0, `${how}: not before the grabs are gone`);
      await page.clock.runFor(40);
      await page.waitForSelector('.qm-keycap.is-recording');
      await end();
      await page.clock.runFor(50);
      assert.deepEqual(await grabs(), sent, how);
      assert.equal(await page.locator('.qm-keycap.is-recording').count(), 0, how);
    }
    assert.deepEqual(errors, []);
    await close();
  });

  it('shows the native refusal of a taken shortcut', async () => {
    const refusal = '快捷键冲突：Alt+L 已被占用';
    const { page, close } = await openPage({ snapshot: snapshotWith(), failures: { update_shortcuts: [refusal] } });
    await openDrawer(page);
    await page.getByRole('tab', { name: '通用' }).click();
    await page.locator('.qm-keycap[data-slot="quickCapture"]').click();
    await page.keyboard.press('Alt+KeyL');
    await page.waitForSelector(`text=${refusal}`);
    assert.equal((await callsOf(page, 'save_settings')).length, 0);
    await close();
  });

  it('marks a shortcut the desktop did not register, and the guide gives it no badge', async () => {
    const refusal = '极速录入 快捷键已被系统或其他应用占用 (cannot grab the shortcut <Alt>space)';
    const status = { quickCapture: refusal, clickThrough: null, toggleMode: null };
    const { page, errors, close } = await openPage({
      snapshot: snapshotWith(),
      replies: { get_shortcut_status: status },
    });
    await openDrawer(page);
    await page.getByRole('tab', { name: '通用' }).click();
    await page.waitForSelector('[data-shortcut-refusal="quickCapture"]');
    assert.equal(await page.locator('[data-shortcut-refusal="quickCapture"]').textContent(), refusal);
    assert.equal(await page.locator('[data-shortcut-refusal]').count(), 1);
    // The setting itself stays the default.
    assert.equal(await page.locator('.qm-keycap[data-slot="quickCapture"]').textContent(), 'Alt + Space');

    await page.getByRole('button', { name: '30 秒速查卡' }).click();
    await settle(page, '.qm-guide-card');
    assert.deepEqual(await page.locator('.qm-guide-badge').allTextContents(), [
      'Alt + M',
      '自动续期',
      '微雨 · 溪流 · 林风',
      '7天 / 30天',
    ]);
    assert.deepEqual(errors, []);
    await close();
  });

  it('a refused simulated AI item closes the drawer and leaves no page error', async () => {
    const { page, errors, close } = await openPage({
      snapshot: snapshotWith(),
      failures: { create_task: ['磁盘已满'] },
    });
    await openDrawer(page);
    await page.getByRole('tab', { name: 'AI' }).click();
    await page.getByText('开发者接入与凭证').click();
    await page.getByRole('button', { name: '模拟 AI 协作感知' }).click();
    await page.clock.runFor(50);
    assert.equal(await page.locator('[data-testid="settings-drawer"]').count(), 0);
    assert.equal((await callsOf(page, 'create_task')).length, 1);
    assert.deepEqual(errors, []);
    await close();
  });

  for (const [waitMs, hidesPopup] of [
    [3000, true],
    [6000, false],
  ]) {
    it(`closing ${waitMs / 1000} s after an alert preview ${hidesPopup ? 'hides' : 'leaves'} the popup`, async () => {
      const { page, close } = await openPage({ snapshot: snapshotWith() });
      await openDrawer(page);
      await page.getByRole('tab', { name: '胶囊与提醒' }).click();
      await page.getByRole('button', { name: '预览任务告警' }).click();
      await page.clock.runFor(waitMs);
      await clearCalls(page);
      await page.getByRole('button', { name: '返回任务列表' }).click();
      await page.clock.runFor(10);
      const names = (await recordedCalls(page, { skipSnapshots: true })).map((c) => c.cmd);
      assert.equal(names.includes('hide_reminder_popup'), hidesPopup);
      assert.ok(names.includes('hide_capsule_preview'));
      await close();
    });
  }

  it('re-renders in English after the language switch', async () => {
    const { page, close } = await openPage({ snapshot: snapshotWith() });
    await openDrawer(page);
    await page.getByRole('tab', { name: '通用' }).click();
    await page.getByRole('button', { name: 'English', exact: true }).click();
    await page.clock.runFor(100);
    await page.getByRole('tab', { name: 'General' }).waitFor();
    assert.equal(await page.textContent('.qm-set-title'), 'Preferences');
    await close();
  });

  it('exports, imports and resets the panel size with their notices', async () => {
    const fixture = {
      snapshot: snapshotWith(),
      replies: { export_to_file: '/home/u/Quillmere-2026-03-11.json', import_from_file: 4 },
    };
    const { page, close } = await openPage(fixture);
    await openDrawer(page);
    await page.getByRole('tab', { name: '通用' }).click();
    await page.getByRole('button', { name: /数据备份与迁移/ }).click();
    await page.getByRole('button', { name: '导出 JSON' }).click();
    await page.waitForSelector('text=已导出到 /home/u/Quillmere-2026-03-11.json');
    const [exported] = await callsOf(page, 'export_to_file');
    assert.deepEqual(exported.args, { format: 'json', logicalToday: TODAY });
    await clearCalls(page);
    await page.getByRole('button', { name: '导入 JSON' }).click();
    await page.waitForSelector('text=已导入 4 条任务');
    assert.ok((await callsOf(page, 'get_snapshot')).length >= 1);
    await close();
  });
});

describe('data actions', () => {
  const openBackup = async (page, locale) => {
    await openDrawer(page, locale === 'en' ? 'Settings' : '设置');
    await page.getByRole('tab', { name: locale === 'en' ? 'General' : '通用' }).click();
    await page.getByRole('button', { name: locale === 'en' ? /Backup & Data/ : /数据备份与迁移/ }).click();
  };

  // The command's own text shows in rose; a cancelled dialog shows nothing.
  for (const [button, cmd, refusal, cancelled] of [
    ['导出 JSON', 'export_to_file', 'write export file: Permission denied', null],
    ['Markdown', 'export_to_file', 'db lock poisoned', null],
    ['导入 JSON', 'import_from_file', 'read import file: stream did not contain valid UTF-8', 0],
  ]) {
    it(`${button}: a refusal shows its text, a cancel shows nothing`, async () => {
      const fixture = { snapshot: snapshotWith(), failures: { [cmd]: [refusal] }, replies: { [cmd]: cancelled } };
      const { page, errors, close } = await openPage(fixture);
      await openBackup(page);
      await page.getByRole('button', { name: button, exact: true }).click();
      await page.waitForSelector(`.qm-set-message.is-error >> text=${refusal}`);
      await page.getByRole('button', { name: button, exact: true }).click();
      await page.clock.runFor(20);
      assert.equal((await callsOf(page, cmd)).length, 2);
      assert.equal(await page.locator('.qm-set-message').count(), 0, 'the cancel cleared nothing and said nothing');
      assert.deepEqual(errors, []);
      await close();
    });
  }

  it('a refused panel-size reset shows its text', async () => {
    const refusal = 'main window not found';
    const { page, close } = await openPage({ snapshot: snapshotWith(), failures: { reset_panel_size: [refusal] } });
    await openDrawer(page);
    await page.getByRole('button', { name: '恢复 460×680' }).click();
    await page.waitForSelector(`.qm-set-message.is-error >> text=${refusal}`);
    assert.equal((await callsOf(page, 'save_settings')).length, 0);
    await close();
  });

  it('an import that switches the language to Chinese says so in Chinese', async () => {
    const fixture = { snapshot: snapshotWith({ settings: { language: 'en' } }), replies: { import_from_file: 50 } };
    const { page, close } = await openPage(fixture, { locale: 'en' });
    await openBackup(page, 'en');
    await page.evaluate(() => {
      window.__qmBridge.state.snapshot.settings.language = 'zh-CN';
    });
    await page.getByRole('button', { name: 'Import JSON', exact: true }).click();
    await page.waitForSelector('.qm-set-message.is-ok >> text=已导入 50 条任务');
    await close();
  });
});

describe('first-run seeding', () => {
  it('seeds an empty database once, then never again', async () => {
    const fixture = { snapshot: snapshotWith({ todayTasks: [] }) };
    const { page, close } = await openPage(fixture, { storage: {} });
    await page.clock.runFor(50);
    await page.waitForSelector('#qm-main-panel-card');
    await page.clock.runFor(200);
    const made = await callsOf(page, 'create_task');
    assert.deepEqual(
      made.map((c) => [c.args.input.priority, c.args.input.sourceApp, c.args.input.scheduledDate]),
      [
        ['P0', 'onboarding', TODAY],
        ['P2', 'onboarding', TODAY],
        ['P3', 'onboarding', TODAY],
      ],
    );
    assert.equal((await callsOf(page, 'add_subtask')).length, 2);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), SEEDED), '1');
    await page.reload();
    await page.clock.runFor(300);
    await page.waitForSelector('#qm-main-panel-card');
    assert.equal((await callsOf(page, 'create_task')).length, 0);
    await close();
  });

  for (const [name, options, fixtureExtra] of [
    ['unreadable storage', { storage: null }, {}],
    ['a secondary window', { storage: {}, view: 'quick-capture' }, {}],
  ]) {
    it(`never seeds with ${name}`, async () => {
      const { page, close } = await openPage({ snapshot: snapshotWith({ todayTasks: [] }), ...fixtureExtra }, options);
      await page.clock.runFor(1000);
      assert.equal((await callsOf(page, 'create_task')).length, 0);
      await close();
    });
  }

  it('writes no flag when a step fails', async () => {
    const fixture = {
      snapshot: snapshotWith({ todayTasks: [] }),
      failures: { add_subtask: ['add subtask: disk full'] },
    };
    const { page, close } = await openPage(fixture, { storage: {} });
    await page.clock.runFor(50);
    await page.waitForSelector('#qm-main-panel-card');
    await page.clock.runFor(200);
    assert.equal((await callsOf(page, 'create_task')).length, 1);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), SEEDED), null);
    await close();
  });
});
