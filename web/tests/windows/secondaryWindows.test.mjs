// The three on-demand window screens, built, in headless Chromium against a recording bridge
// under a fixed clock (Wednesday 2026-03-11 10:00 in Asia/Shanghai).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { clearCalls, dispatchNative, installRecordingBridge, recordedCalls } from '../main-window/recordingBridge.mjs';
import { TODAY, settle, snapshotOf, usePageSession } from '../main-window/pageSession.mjs';

const NOW = new Date('2026-03-11T10:00:00+08:00');
const FOCUS_LIMIT_TEXT = '最多同时专注 4 项任务，请先移出或完成其中一项';
const session = usePageSession();

const VIEWPORTS = {
  'quick-capture': { width: 520, height: 180 },
  'reminder-popup': { width: 348, height: 54 },
  'capsule-preview': { width: 280, height: 74 },
};

// The paused clock moves only as far as its timers let it: a page whose timers keep asking for
// no time at all holds a move (and every later call) forever, so each move and page call has a
// bound in real time and fails naming what it waited for.
const PAGE_CALL_LIMIT_MS = 30_000;

function withinLimit(promise, what) {
  let timer;
  const limit = new Promise((_, fail) => {
    timer = setTimeout(
      () => fail(new Error(`${what} did not return within ${PAGE_CALL_LIMIT_MS} ms`)),
      PAGE_CALL_LIMIT_MS,
    );
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

function boundPageCalls(page) {
  const runFor = page.clock.runFor.bind(page.clock);
  page.clock.runFor = (ms) => withinLimit(runFor(ms), `moving the page's clock on by ${ms} ms`);
  const evaluate = page.evaluate.bind(page);
  page.evaluate = (fn, arg) => withinLimit(evaluate(fn, arg), `the page call ${String(fn).slice(0, 60)}`);
}

async function openWindow(view, fixture, { locale = 'zh-CN', now = NOW, viewport = VIEWPORTS[view] } = {}) {
  const context = await session.browser.newContext({ timezoneId: 'Asia/Shanghai', locale, viewport });
  const page = await context.newPage();
  boundPageCalls(page);
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.clock.install({ time: new Date(now.getTime() - 60_000) });
  await page.clock.pauseAt(now);
  await page.addInitScript(installRecordingBridge, { snapshot: snapshotOf(), ...fixture });
  await page.goto(`${session.origin}/index.html?view=${view}`);
  await page.clock.runFor(50);
  // The screen's chunk arrives in real time; React reveals it on the paused clock's timers.
  await settle(page, (cmd) => window.__qmBridge.calls.some((c) => c.cmd === cmd), READY_CALL[view]);
  return { page, errors, close: () => context.close() };
}

// The first command each screen sends once it is mounted.
const READY_CALL = {
  'quick-capture': 'read_clipboard_text',
  'reminder-popup': 'get_reminder_popup',
  'capsule-preview': 'get_capsule_preview',
};

const callsOf = async (page, cmd) => (await recordedCalls(page)).filter((c) => c.cmd === cmd);

// A run's times count from its own start on the page's clock, which a wait for the page may
// already have moved on: the native event starts the run, and the clock is moved to a point of it.
const startRun = (page, name, payload) =>
  page.evaluate(
    ([n, p]) => {
      window.__quillmere.dispatch(n, p);
      return Date.now();
    },
    [name, payload],
  );

async function runTo(page, started, ms) {
  const left = started + ms - (await page.evaluate(() => Date.now()));
  assert.ok(left >= 0, `the page's clock is already past ${ms} ms of the run`);
  await page.clock.runFor(left);
}

describe('quick-capture window', () => {
  const LINE = '[data-capture-line]';

  it('Tab attaches the clipboard address as the note of the created task', async () => {
    const fixture = { replies: { read_clipboard_text: 'https://example.com/issues/42' } };
    const { page, errors, close } = await openWindow('quick-capture', fixture);
    await settle(page, '[data-clipboard-suggestion]');
    assert.equal(
      await page.textContent('[data-clipboard-suggestion]'),
      '剪贴板链接：https://example.com/issues/42 · 按 Tab 附带为备注',
    );
    await page.fill(LINE, '看一下这个问题 P1');
    await page.press(LINE, 'Tab');
    await settle(page, '[data-attached-note]');
    assert.equal(await page.evaluate(() => document.activeElement?.hasAttribute('data-capture-line')), true);
    await clearCalls(page);
    await page.press(LINE, 'Enter');
    await page.clock.runFor(50);
    assert.deepEqual(await recordedCalls(page), [
      {
        cmd: 'create_task',
        args: {
          input: {
            title: '看一下这个问题',
            priority: 'P1',
            estimatedMin: null,
            startAt: null,
            dueAt: null,
            notes: 'https://example.com/issues/42',
            scheduledDate: TODAY,
            recurrence: null,
          },
        },
      },
      { cmd: 'set_quick_capture_expanded', args: { expanded: false } },
      { cmd: 'hide_quick_capture', args: {} },
    ]);
    assert.deepEqual(errors, []);
    await close();
  });

  it('the same title within 3 s is refused with the notice and no second create', async () => {
    const { page, close } = await openWindow('quick-capture', {});
    await page.fill(LINE, '写周报');
    await page.press(LINE, 'Enter');
    await page.clock.runFor(1_000);
    await page.fill(LINE, '写周报');
    await page.press(LINE, 'Enter');
    await page.clock.runFor(50);
    assert.equal(await page.textContent('[data-capture-notice]'), '3 秒内请勿重复提交相同任务');
    assert.equal((await callsOf(page, 'create_task')).length, 1);
    await page.clock.runFor(2_000);
    await page.press(LINE, 'Enter');
    await page.clock.runFor(50);
    assert.equal((await callsOf(page, 'create_task')).length, 2, 'after 3 s the same title saves again');
    await close();
  });

  it('a refused focus after a successful create says so and keeps the window open', async () => {
    const running = { id: 'a', status: 'pending', isFocused: true, focusStartedAt: '2026-03-11T01:00:00.000Z' };
    const fixture = { snapshot: snapshotOf([running]), failures: { toggle_focus: [null, FOCUS_LIMIT_TEXT] } }; // the pause goes through
    const { page, close } = await openWindow('quick-capture', fixture);
    await page.fill(LINE, '修登录页');
    await clearCalls(page);
    await page.press(LINE, 'Control+Enter');
    await page.clock.runFor(50);
    const sent = (await recordedCalls(page)).map((c) => (c.cmd === 'toggle_focus' ? `toggle ${c.args.id}` : c.cmd));
    assert.deepEqual(sent, ['create_task', 'get_snapshot', 'toggle a', 'toggle created-1']);
    assert.equal(await page.textContent('[data-capture-notice]'), '任务已保存，但并行专注槽位已满 (4/4)');
    assert.equal(await page.inputValue(LINE), '');
    assert.equal((await callsOf(page, 'hide_quick_capture')).length, 0, 'the window stays');
    await close();
  });

  it('Shift+Enter keeps the run going; Escape hides and the next opening starts afresh', async () => {
    const { page, close } = await openWindow('quick-capture', {}, { locale: 'en' });
    await page.click('[data-focus-after]');
    await page.fill(LINE, 'one');
    await page.press(LINE, 'Shift+Enter');
    await page.clock.runFor(20);
    await page.fill(LINE, 'two');
    await page.press(LINE, 'Shift+Enter');
    await page.clock.runFor(20);
    assert.equal(await page.textContent('[data-capture-added]'), '+2');
    assert.equal(await page.getAttribute('[data-focus-after]', 'aria-pressed'), 'true');
    assert.equal((await callsOf(page, 'hide_quick_capture')).length, 0);
    await page.press(LINE, 'Escape');
    assert.equal((await callsOf(page, 'hide_quick_capture')).length, 1);
    await dispatchNative(page, 'quick-capture-opened', null);
    await page.clock.runFor(50);
    assert.equal(await page.locator('[data-capture-added]').count(), 0);
    assert.equal(await page.getAttribute('[data-focus-after]', 'aria-pressed'), 'false');
    assert.equal(await page.evaluate(() => document.activeElement?.hasAttribute('data-capture-line')), true);
    await close();
  });

  it('Backspace at the end keeps the last piece as plain text', async () => {
    const { page, close } = await openWindow('quick-capture', {});
    await page.fill(LINE, '写周报 每天');
    assert.equal(await page.locator('[data-token-kind="recurrence"]').count(), 1);
    await page.press(LINE, 'Backspace');
    assert.equal(await page.locator('[data-token-kind="recurrence"]').count(), 0);
    assert.equal(await page.inputValue(LINE), '写周报 每天', 'the text stays');
    await clearCalls(page);
    await page.press(LINE, 'Enter');
    await page.clock.runFor(50);
    const [create] = await callsOf(page, 'create_task');
    assert.equal(create.args.input.title, '写周报 每天');
    assert.equal(create.args.input.recurrence, null);
    await close();
  });
});

const popupPayload = (over) => ({
  kind: 'periodic',
  id: 'rest-default',
  title: '久坐休息，起来活动一下',
  subtitle: '每 60 分钟',
  taskId: null,
  isPreview: true,
  dockEdge: 'none',
  ...over,
});

describe('reminder popup', () => {
  it('two copies 10 ms apart give one pill and one hide after the preview delay', async () => {
    const { page, errors, close } = await openWindow('reminder-popup', {});
    const started = await startRun(page, 'reminder-popup-data', popupPayload());
    await runTo(page, started, 10);
    await dispatchNative(page, 'reminder-popup-data', popupPayload());
    await page.locator('[data-reminder-pill="periodic"]').waitFor();
    assert.equal(await page.locator('[data-reminder-pill]').count(), 1);
    assert.equal(await page.locator('[data-pill-rail]').count(), 1);
    assert.equal(
      await page.evaluate(() => getComputedStyle(document.querySelector('[data-reminder-pill]')).pointerEvents),
      'none',
    );
    await runTo(page, started, 5_110);
    assert.equal((await callsOf(page, 'hide_reminder_popup')).length, 0, 'the exit plays first');
    await runTo(page, started, 5_310);
    assert.equal((await callsOf(page, 'hide_reminder_popup')).length, 1);
    await runTo(page, started, 11_310);
    assert.equal((await callsOf(page, 'hide_reminder_popup')).length, 1, 'one hide, not one per copy');
    assert.deepEqual(errors, []);
    await close();
  });

  it('a task reminder plays its exit before it sends the action, once', async () => {
    const live = popupPayload({ kind: 'task', id: 'due-t1', title: '交报告', taskId: 't1', isPreview: false });
    const { page, close } = await openWindow(
      'reminder-popup',
      { replies: { get_reminder_popup: live } },
      { locale: 'en' },
    );
    await settle(page, '[data-reminder-pill="task"]');
    await page.clock.runFor(6_000);
    assert.equal((await callsOf(page, 'hide_reminder_popup')).length, 0, 'a live reminder stays');
    await page.getByRole('button', { name: 'Focus' }).click();
    await page.keyboard.press('Escape');
    await page.clock.runFor(100);
    assert.equal((await callsOf(page, 'handle_reminder_popup_action')).length, 0);
    await page.clock.runFor(100);
    assert.deepEqual(await callsOf(page, 'handle_reminder_popup_action'), [
      {
        cmd: 'handle_reminder_popup_action',
        args: { action: 'focus_task', kind: 'task', id: 'due-t1', taskId: 't1', isPreview: false, logicalToday: TODAY },
      },
    ]);
    assert.equal((await callsOf(page, 'hide_reminder_popup')).length, 0);
    await close();
  });
});

describe('capsule preview', () => {
  const peek = { kind: 'edge_peek', capsuleSize: 'standard', dockEdge: 'right', opacity: 0.9, locale: 'en', runId: 7 };
  const shape = (page) => page.getAttribute('[data-capsule-preview]', 'data-capsule-preview');

  it('an edge peek docks, peeks, retracts and hides at 6.25 s and not before', async () => {
    const { page, errors, close } = await openWindow('capsule-preview', {});
    const started = await startRun(page, 'capsule-preview-data', peek);
    await page.locator('[data-capsule-preview]').waitFor();
    assert.equal(await shape(page), 'strip');
    await runTo(page, started, 500);
    assert.equal(await shape(page), 'peek');
    assert.match(await page.textContent('[data-capsule-preview]'), /Focusing current task.*Preview.*Just peeking in/);
    assert.equal(
      await page.evaluate(() => getComputedStyle(document.querySelector('[data-capsule-preview]')).pointerEvents),
      'none',
    );
    await runTo(page, started, 5_500);
    assert.equal(await shape(page), 'strip');
    await runTo(page, started, 6_200);
    assert.equal((await callsOf(page, 'hide_capsule_preview')).length, 0);
    // A hidden window comes back with its last frame: the run ends on an empty one, hidden once painted.
    await runTo(page, started, 6_260);
    assert.equal(await page.locator('[data-capsule-preview]').count(), 0);
    assert.equal((await callsOf(page, 'hide_capsule_preview')).length, 0);
    await runTo(page, started, 6_300);
    assert.equal((await callsOf(page, 'hide_capsule_preview')).length, 1);
    assert.deepEqual(errors, []);
    await close();
  });

  it('a new run restarts the timeline; a size preview speaks its payload language', async () => {
    const { page, close } = await openWindow('capsule-preview', {}, { locale: 'en' });
    const size = { kind: 'size', capsuleSize: 'huge', dockEdge: 'none', opacity: 0, locale: 'zh-CN', runId: 1 };
    await dispatchNative(page, 'capsule-preview-data', size);
    await page.clock.runFor(3_000);
    await dispatchNative(page, 'capsule-preview-data', { ...size, runId: 2 });
    await page.clock.runFor(3_000);
    assert.equal((await callsOf(page, 'hide_capsule_preview')).length, 0, 'the second run started over');
    assert.match(await page.textContent('[data-capsule-preview]'), /Quillmere时间胶囊 · 标准 · 280×34/);
    await page.clock.runFor(500);
    assert.equal((await callsOf(page, 'hide_capsule_preview')).length, 1);
    await close();
  });
});

describe('the size preview', () => {
  const SIZES = { compact: [240, 30], standard: [280, 34], large: [340, 40] };
  for (const locale of ['zh-CN', 'en']) {
    for (const [capsuleSize, [width, height]] of Object.entries(SIZES)) {
      it(`${locale} ${capsuleSize}: the label that names the size is whole`, async () => {
        const payload = { kind: 'size', capsuleSize, dockEdge: 'none', opacity: 0.9, locale, runId: 1 };
        const { page, close } = await openWindow(
          'capsule-preview',
          { replies: { get_capsule_preview: payload } },
          { viewport: { width, height } },
        );
        await settle(page, '.qm-cp-title');
        // Only the name before the label may give way: the title itself never overflows.
        const title = await page.locator('.qm-cp-title').evaluate((el) => ({
          text: el.textContent,
          overflows: el.scrollWidth > el.clientWidth,
        }));
        assert.match(title.text, new RegExp(`${width}×${height}$`));
        assert.equal(title.overflows, false);
        await close();
      });
    }
  }
});

describe('an opaque window (no compositor)', () => {
  const size = { kind: 'size', capsuleSize: 'standard', dockEdge: 'none', opacity: 0.9, locale: 'en', runId: 1 };
  const cases = [
    ['quick-capture', {}, '.qm-qc-card'],
    ['reminder-popup', { replies: { get_reminder_popup: popupPayload() } }, '.qm-pill'],
    ['capsule-preview', { replies: { get_capsule_preview: size } }, '.qm-cp-pill'],
  ];
  for (const [view, fixture, card] of cases) {
    it(`${view}: the card's corners are square only when the shell says the window is opaque`, async () => {
      const { page, close } = await openWindow(view, fixture);
      await settle(page, card);
      const radius = () => page.locator(card).evaluate((el) => getComputedStyle(el).borderTopLeftRadius);
      assert.notEqual(await radius(), '0px');
      await page.evaluate(() => document.documentElement.setAttribute('data-window-surface', 'opaque'));
      assert.equal(await radius(), '0px');
      await close();
    });
  }
});
