// The main window driven from the keyboard, and its layout at the panel's default 460 px width,
// built, against the recording bridge under a fixed clock in Asia/Shanghai.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { TODAY, openPage, snapshotOf, task, usePageSession } from './pageSession.mjs';
import { dispatchNative } from './recordingBridge.mjs';

const NOW = new Date(`${TODAY}T10:00:00+08:00`);
const session = usePageSession();

const steps = ['Outline', 'Draft'].map((title, i) => ({
  id: `s${i + 1}`,
  taskId: 'a',
  title,
  completed: false,
  sortOrder: i,
  createdAt: '2026-03-10T01:00:00.000Z',
}));
const timed = { startAt: '2026-03-11T06:00:00.000Z', dueAt: '2026-03-11T08:00:00.000Z' };

async function openPanel(snapshot, { locale = 'en', width = 460 } = {}) {
  const opened = await openPage(session, { snapshot }, { locale, now: NOW, viewport: { width, height: 680 } });
  await opened.page.clock.runFor(50);
  await opened.page.waitForSelector('#qm-main-panel-card');
  return opened;
}

const opacityOf = (page, selector) => page.locator(selector).evaluate((el) => Number(getComputedStyle(el).opacity));
const focusedMatches = (page, selector) =>
  page.evaluate((sel) => Boolean(document.activeElement?.closest(sel)), selector);

describe('keyboard', () => {
  it('the card queue/focus buttons and the step tools show while focus is inside, not only on hover', async () => {
    const { page, close } = await openPanel(snapshotOf([task('a', { subtasks: steps }), task('b')]));
    await page.click('[data-task-card="a"] .qm-card-title');
    await page.mouse.move(0, 0);
    const hidden = [
      ['[data-add-to-focus="b"]', 0.5],
      ['[data-focus="b"]', 0.55],
      ['[data-step="s1"] .qm-card-step-tools', 0],
    ];
    for (const [selector, resting] of hidden) assert.equal(await opacityOf(page, selector), resting, selector);

    await page.focus('[data-task-card="b"] .qm-card-title');
    assert.equal(await opacityOf(page, '[data-add-to-focus="b"]'), 1);
    assert.equal(await opacityOf(page, '[data-focus="b"]'), 1);
    await page.focus('[data-step-toggle="s1"]');
    assert.equal(await opacityOf(page, '[data-step="s1"] .qm-card-step-tools'), 1);
    assert.equal(await opacityOf(page, '[data-step="s2"] .qm-card-step-tools'), 0, 'only the focused step');
    await close();
  });

  // Each popover opens from a focused control with the keyboard, takes the focus in, and gives it
  // back to that control on Escape.
  const popovers = [
    {
      name: 'the AI activity popover (empty)',
      snapshot: snapshotOf([task('a')], { aiApiEnabled: true }),
      opener: '.qm-ai-button',
      open: (page) => page.keyboard.press('Enter'),
      popover: '.qm-ai-popover',
    },
    {
      name: 'the mute menu',
      snapshot: snapshotOf([task('a')]),
      opener: '[data-mute-button]',
      open: (page) => page.keyboard.press('Space'),
      popover: '.qm-mute-menu',
    },
    {
      name: 'the ambient sound card',
      snapshot: snapshotOf([task('a')]),
      opener: '[data-ambient-button]',
      open: (page) => page.keyboard.press('Enter'),
      popover: '[data-ambient-popover]',
    },
    {
      name: "the card's menu",
      snapshot: snapshotOf([task('a')]),
      opener: '[data-task-card="a"] .qm-card-title',
      open: (page) => page.locator('[data-task-card="a"] .qm-card-title').dispatchEvent('contextmenu'),
      popover: '[data-task-card="a"] [role="menu"]',
    },
    {
      name: "the time range's date picker",
      snapshot: snapshotOf([task('a', timed)]),
      prepare: async (page) => {
        await page.focus('[data-edit="a"]');
        await page.keyboard.press('Enter');
      },
      opener: '[data-card-editor] .qm-tr-date',
      open: (page) => page.keyboard.press('Enter'),
      popover: '[data-card-editor] [data-popover="date"]',
    },
  ];
  for (const { name, snapshot, prepare, opener, open, popover } of popovers) {
    it(`${name} takes the focus when opened and gives it back on Escape`, async () => {
      const { page, errors, close } = await openPanel(snapshot);
      await prepare?.(page);
      await page.focus(opener);
      await open(page);
      await page.waitForSelector(popover);
      assert.ok(await focusedMatches(page, popover), 'focus moved into the popover');
      if (await page.locator(opener).getAttribute('aria-haspopup')) {
        assert.equal(await page.getAttribute(opener, 'aria-expanded'), 'true');
      }
      await page.keyboard.press('Escape');
      assert.equal(await page.locator(popover).count(), 0, 'Escape closed it');
      assert.ok(await page.locator(opener).evaluate((el) => el === document.activeElement), 'focus is back');
      assert.deepEqual(errors, []);
      await close();
    });
  }

  it('a click elsewhere keeps the focus where the click put it', async () => {
    const { page, close } = await openPanel(snapshotOf([task('a')]));
    await page.focus('[data-ambient-button]');
    await page.keyboard.press('Enter');
    await page.waitForSelector('[data-ambient-popover]');
    await page.click('[data-add-input]');
    assert.equal(await page.locator('[data-ambient-popover]').count(), 0);
    assert.ok(await page.locator('[data-add-input]').evaluate((el) => el === document.activeElement));
    await close();
  });

  it("every field of the add line, the card's editor and its drawer has a label", async () => {
    const { page, close } = await openPanel(
      snapshotOf([task('a', { ...timed, recurrence: 'daily', subtasks: steps })]),
    );
    await page.click('[data-add-repeat]');
    await page.click('[data-task-card="a"] .qm-card-title');
    await page.hover('[data-task-card="a"]');
    await page.click('[data-edit="a"]');
    const unlabelled = await page.evaluate(() =>
      [...document.querySelectorAll('input, textarea, select')]
        .filter((el) => !el.getAttribute('aria-label')?.trim() && !el.labels?.[0]?.textContent.trim())
        .map((el) => el.outerHTML),
    );
    assert.ok((await page.locator('input').count()) >= 6, 'the fields are on screen');
    assert.deepEqual(unlabelled, []);
    await close();
  });
});

describe('the panel at 460 px', () => {
  // A wrapped row is at least two of its tallest boxes high.
  const isOneLine = (page, selector) =>
    page
      .locator(selector)
      .evaluate(
        (row) => row.getBoundingClientRect().height < 2 * Math.max(...[...row.children].map((c) => c.offsetHeight)),
      );

  for (const locale of ['en', 'zh-CN']) {
    it(`the time range's quick row stays one line with Clear shown (${locale})`, async () => {
      const { page, close } = await openPanel(snapshotOf([task('a', timed)]), { locale });
      await page.hover('[data-task-card="a"]');
      await page.click('[data-edit="a"]');
      assert.equal(await page.locator('[data-card-editor] .qm-tr-clear').count(), 1);
      assert.ok(await isOneLine(page, '[data-card-editor] .qm-tr-row >> nth=0'));
      const clear = await page.locator('[data-card-editor] .qm-tr-clear').boundingBox();
      const editor = await page.locator('[data-card-editor]').boundingBox();
      assert.ok(clear.x + clear.width <= editor.x + editor.width, 'Clear inside the editor');
      assert.ok(clear.height < 24, 'its label on one line');
      await close();
    });
  }

  it("the AI popover's Undo is as wide as its word, not the popover", async () => {
    const { page, close } = await openPanel(snapshotOf([task('a')], { aiApiEnabled: true }));
    await dispatchNative(page, 'ai-activity', { kind: 'created', taskId: 'a', title: 'Draft', sourceApp: 'Codex' });
    await page.clock.runFor(50);
    await page.click('.qm-ai-button');
    const undo = await page.locator('.qm-ai-popover .qm-chip').boundingBox();
    const popover = await page.locator('.qm-ai-popover').boundingBox();
    assert.ok(undo.width < popover.width / 2, `Undo ${undo.width} px in a ${popover.width} px popover`);
    await close();
  });

  it('a long upcoming title is cut with an ellipsis; the list does not scroll sideways', async () => {
    const snapshot = snapshotOf([task('a')]);
    snapshot.upcomingTasks = [
      task('u', { title: `A long upcoming title ${'word '.repeat(40)}`, scheduledDate: '2026-03-12' }),
      task('v', { title: 'Unbroken'.repeat(30), scheduledDate: '2026-03-13' }),
    ];
    const { page, close } = await openPanel(snapshot);
    const list = page.locator('.qm-today-lists');
    const [scrollWidth, clientWidth] = await list.evaluate((el) => [el.scrollWidth, el.clientWidth]);
    assert.ok(scrollWidth <= clientWidth, `scrollWidth ${scrollWidth} > ${clientWidth}`);
    for (const id of ['u', 'v']) {
      const row = await page.locator(`[data-upcoming="${id}"]`).boundingBox();
      const move = await page.locator(`[data-upcoming="${id}"] .qm-chip`).boundingBox();
      assert.ok(move.x + move.width <= row.x + row.width, `the row's Today button stays inside (${id})`);
    }
    await close();
  });
});

describe('an opaque window (no compositor)', () => {
  it('the panel fills the window with square corners; a translucent one keeps its rounded inset card', async () => {
    const { page, close } = await openPanel(snapshotOf([task('a')]));
    const card = page.locator('#qm-main-panel-card');
    const shape = () =>
      // Layout boxes, not the screen's: the card's entry animation scales it.
      card.evaluate((el) => [
        getComputedStyle(el).borderTopLeftRadius,
        el.offsetLeft,
        el.offsetTop,
        el.offsetWidth,
        el.offsetHeight,
      ]);
    assert.deepEqual(await shape(), ['22px', 4, 4, 452, 672]);
    await page.evaluate(() => document.documentElement.setAttribute('data-window-surface', 'opaque'));
    assert.deepEqual(await shape(), ['0px', 0, 0, 460, 680]);
    await close();
  });
});

describe('a long day', () => {
  it('draws the first cards of 300 and the rest as the list scrolls to them', async () => {
    const tasks = Array.from({ length: 300 }, (_, i) => task(`t${i}`, { title: `Agent task ${i}`, manualOrder: i }));
    const { page, close } = await openPanel(snapshotOf(tasks, { sortMode: 'manual' }));
    const cards = () => page.locator('[data-task-card]').count();
    const first = await cards();
    assert.ok(first >= 10 && first <= 60, `${first} cards drawn at first`);
    for (let i = 0; i < 100 && (await page.locator('[data-task-card="t299"]').count()) === 0; i += 1) {
      await page.locator('.qm-today-lists').evaluate((list) => list.scrollTo(0, list.scrollHeight));
      await page.waitForTimeout(20);
    }
    assert.equal(await cards(), 300, 'every card once scrolled to the end');
    assert.equal(await page.locator('[data-list-end]').count(), 0);
    await close();
  });
});
