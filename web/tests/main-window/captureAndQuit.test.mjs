// The main panel's capture dialog and exit ritual, built, against the recording bridge under a
// fixed clock in Asia/Shanghai.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { clearCalls, recordedCalls } from './recordingBridge.mjs';
import { TODAY, openPage, settle, snapshotOf, task, usePageSession } from './pageSession.mjs';

const at = (clock) => new Date(`${TODAY}T${clock}:00+08:00`);
const session = usePageSession();

async function openPanel(fixture, { locale = 'zh-CN', now = at('10:00') } = {}) {
  const opened = await openPage(session, fixture, { locale, now });
  await opened.page.clock.runFor(50);
  await opened.page.waitForSelector('#qm-main-panel-card');
  return opened;
}

const DIALOG = '[data-quick-capture-dialog]';
const DIALOG_LINE = `${DIALOG} input`;
const creates = async (page) =>
  (await recordedCalls(page)).filter((c) => c.cmd === 'create_task').map((c) => c.args.input);

async function openDialog(page) {
  await page.keyboard.press('Control+k');
  await settle(page, DIALOG);
  await page.clock.runFor(30);
}

describe('quick-capture dialog', () => {
  it('the tomorrow toggle moves the times only when the text names no other day', async () => {
    const { page, errors, close } = await openPanel({ snapshot: snapshotOf() });
    await openDialog(page);
    await page.fill(DIALOG_LINE, '写周报 14:00-16:00');
    await page.click('[data-day-choice="tomorrow"]');
    await page.press(DIALOG_LINE, 'Enter');
    await page.clock.runFor(300);
    assert.equal(await page.locator(DIALOG).count(), 0, 'Enter closes the dialog');
    await openDialog(page);
    assert.equal(await page.getAttribute('[data-day-choice="today"]', 'aria-pressed'), 'true', 'closing reset the day');
    await page.fill(DIALOG_LINE, '后天 18:00 交报告');
    await page.click('[data-day-choice="tomorrow"]');
    await page.press(DIALOG_LINE, 'Enter');
    await page.clock.runFor(50);
    assert.deepEqual(await creates(page), [
      {
        title: '写周报',
        priority: 'P2',
        estimatedMin: 120,
        startAt: '2026-03-12T06:00:00.000Z',
        dueAt: '2026-03-12T08:00:00.000Z',
        scheduledDate: '2026-03-12',
        recurrence: null,
      },
      {
        title: '交报告',
        priority: 'P2',
        estimatedMin: null,
        startAt: null,
        dueAt: '2026-03-13T10:00:00.000Z',
        scheduledDate: '2026-03-13',
        recurrence: null,
      },
    ]);
    assert.deepEqual(errors, []);
    await close();
  });

  it('Shift+Enter saves and stays with "+n"; focus on a task for today toggles it after the refresh', async () => {
    const { page, close } = await openPanel({ snapshot: snapshotOf() }, { locale: 'en' });
    await openDialog(page);
    await page.click('[data-capture-focus]');
    await clearCalls(page);
    await page.fill(DIALOG_LINE, 'first');
    await page.press(DIALOG_LINE, 'Shift+Enter');
    await page.clock.runFor(50);
    await page.fill(DIALOG_LINE, 'second');
    await page.press(DIALOG_LINE, 'Shift+Enter');
    await page.clock.runFor(50);
    assert.equal(await page.textContent('[data-capture-added]'), '+2');
    assert.equal(await page.getAttribute('[data-capture-focus]', 'aria-pressed'), 'true');
    assert.equal(
      await page.evaluate(() => document.activeElement?.closest('[data-quick-capture-dialog]') !== null),
      true,
    );
    const sent = (await recordedCalls(page)).map((c) => c.cmd);
    assert.deepEqual(sent.slice(0, 3), ['create_task', 'get_snapshot', 'toggle_focus']);
    await page.press(DIALOG_LINE, 'Escape');
    await page.clock.runFor(300);
    assert.equal(await page.locator(DIALOG).count(), 0);
    await close();
  });

  // After a click on a toggle the toggle has the focus; the keys the hints name still act.
  for (const toggle of ['[data-day-choice="tomorrow"]', '[data-capture-repeat]', '[data-capture-focus]']) {
    it(`after a click on ${toggle}, Enter saves once and closes, Escape closes`, async () => {
      const { page, errors, close } = await openPanel({ snapshot: snapshotOf() });
      await openDialog(page);
      await page.locator(DIALOG_LINE).pressSequentially('写周报');
      await page.click(toggle);
      await page.keyboard.press('Enter');
      await page.clock.runFor(300);
      assert.equal(await page.locator(DIALOG).count(), 0, 'Enter closes the dialog');
      assert.deepEqual(
        (await creates(page)).map((c) => c.title),
        ['写周报'],
      );
      await openDialog(page);
      await page.click(toggle);
      await page.keyboard.press('Escape');
      await page.clock.runFor(300);
      assert.equal(await page.locator(DIALOG).count(), 0, 'Escape closes the dialog');
      assert.deepEqual(errors, []);
      await close();
    });
  }

  it('a second Enter while the save is on its way creates one task', async () => {
    const { page, close } = await openPanel({ snapshot: snapshotOf(), delays: { create_task: 400 } });
    await openDialog(page);
    await page.locator(DIALOG_LINE).pressSequentially('复盘');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Shift+Enter');
    await page.clock.runFor(600);
    assert.deepEqual(
      (await creates(page)).map((c) => c.title),
      ['复盘'],
    );
    await close();
  });
});

const RITUAL = '[data-exit-ritual]';

async function openRitual(page, quitName) {
  await page.getByRole('button', { name: quitName, exact: true }).click();
  await settle(page, RITUAL);
}

describe('exit ritual', () => {
  it('at 23:30 with everything done it says good night, all clear and all saved', async () => {
    const done = ['a', 'b', 'c'].map((id) =>
      task(id, { status: 'completed', completedAt: '2026-03-11T02:00:00.000Z' }),
    );
    const { page, close } = await openPanel({ snapshot: snapshotOf(done) }, { now: at('23:30') });
    await openRitual(page, '今日收工 / 退出Quillmere');
    assert.equal(await page.getAttribute(RITUAL, 'data-exit-ritual'), 'night');
    assert.equal(await page.textContent('[data-ritual-headline]'), '夜深了，今天就到这里吧');
    assert.equal(await page.textContent('[data-ritual-whisper]'), '今日事项已全部清空，你比想象中更从容笃定。');
    assert.equal(await page.textContent('[data-ritual-reassurance]'), '所有记录均已安稳保存在本地，下一次专注再会。');
    assert.equal(await page.textContent('[data-ritual-done]'), '3 项');
    assert.equal(await page.textContent('[data-ritual-quit]'), '晚安，安心退出');
    await page.keyboard.press('Escape');
    await page.clock.runFor(300);
    assert.equal(await page.locator(RITUAL).count(), 0, 'Escape stays');
    await close();
  });

  for (const [pending, sentence] of [
    [1, '1 remaining task is safely saved for when you return.'],
    [2, '2 remaining tasks are safely saved for when you return.'],
  ]) {
    it(`at 17:00 in English with ${pending} pending: ${sentence}`, async () => {
      const tasks = Array.from({ length: pending }, (_, i) => task(`p${i}`));
      const { page, close } = await openPanel({ snapshot: snapshotOf(tasks) }, { locale: 'en', now: at('17:00') });
      await openRitual(page, 'Wrap up & Quit');
      assert.equal(await page.getAttribute(RITUAL, 'data-exit-ritual'), 'evening');
      assert.equal(await page.textContent('[data-ritual-reassurance]'), sentence);
      assert.equal(await page.textContent('[data-ritual-quit]'), 'Wrap Up & Quit');
      await close();
    });
  }

  it('confirming twice quickly pauses the running timer and sends one quit_app', async () => {
    const running = task('r', { isFocused: true, focusStartedAt: '2026-03-11T01:50:00.000Z' });
    const fixture = { snapshot: snapshotOf([running, task('p', { isFocused: true })]), delays: { quit_app: 500 } };
    const { page, close } = await openPanel(fixture, { locale: 'en' });
    await openRitual(page, 'Wrap up & Quit');
    await clearCalls(page);
    await page.dblclick('[data-ritual-quit]');
    await page.clock.runFor(50);
    assert.equal(await page.textContent('[data-ritual-quit]'), 'Saving...');
    await page.clock.runFor(600);
    const sent = (await recordedCalls(page, { skipSnapshots: true })).map(
      (c) => `${c.cmd}${c.args?.id ? ` ${c.args.id}` : ''}`,
    );
    assert.deepEqual(sent, ['toggle_focus r', 'quit_app']);
    await close();
  });
});
