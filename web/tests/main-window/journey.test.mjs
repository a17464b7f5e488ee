// The journey tab and its share dialog in the built main window, against the recording bridge
// under a fixed clock (Wednesday 2026-03-11 10:00, Asia/Shanghai): the trajectory's buckets,
// floor, streak, peak tie and sentence, the saved PNG for both formats, and private mode.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { settle, snapshotOf, task, usePageSession } from './pageSession.mjs';
import { clearCalls, installRecordingBridge, recordedCalls } from './recordingBridge.mjs';

const NOW = new Date('2026-03-11T10:00:00+08:00');
const session = usePageSession();

const done = (id, completedAt, over = {}) =>
  task(id, { status: 'completed', completedAt, scheduledDate: completedAt.slice(0, 10), ...over });

// Today (3/11) inactive; 3/10 and 3/9 active; 3/8 empty; 3/7 one focused minute.
// Night (21:00–02:00) and morning each get two completions; night is met first.
const HISTORY = [
  // 01:30 local on 3/10 is still the logical 3/9 with the rollover at 4.
  done('late', '2026-03-10T01:30:00+08:00', { title: '写季度复盘报告', actualSec: 1800 }),
  done('eve', '2026-03-09T22:00:00+08:00', { title: 'Fix login crash' }),
  done('am1', '2026-03-10T10:00:00+08:00', { title: '整理设计稿' }),
  done('am2', '2026-03-10T11:00:00+08:00', { title: 'Review PR 42' }),
  task('minute', { scheduledDate: '2026-03-07', actualSec: 60 }),
  task('gone', { scheduledDate: '2026-03-08', actualSec: 9999, status: 'abandoned' }),
];
const TITLES = ['写季度复盘报告', 'Fix login crash', '整理设计稿', 'Review PR 42'];

// Every text the page fills on a canvas, kept for the private-mode check.
function recordCanvasText() {
  window.__qmFilled = [];
  const fill = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function record(text, ...rest) {
    window.__qmFilled.push(String(text));
    return fill.call(this, text, ...rest);
  };
}

async function openJourney({
  language = 'zh-CN',
  failures = {},
  delays = {},
  saveReply = '/home/u/Pictures/echo.png',
} = {}) {
  const context = await session.browser.newContext({
    timezoneId: 'Asia/Shanghai',
    locale: language,
    viewport: { width: 420, height: 760 },
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.clock.install({ time: new Date(NOW.getTime() - 60_000) });
  await page.clock.pauseAt(NOW);
  await page.addInitScript(installRecordingBridge, {
    snapshot: snapshotOf([task('today-idle')], { language }),
    replies: { list_recent_tasks: HISTORY, save_share_image: saveReply },
    failures,
    delays,
  });
  await page.addInitScript(recordCanvasText);
  await page.goto(`${session.origin}/index.html`);
  await page.clock.runFor(50);
  await page.waitForSelector('#qm-main-panel-card');
  await page.getByRole('tab', { name: language === 'en' ? 'Journey' : '轨迹', exact: true }).click();
  await settle(page, '[data-trajectory-view] [data-journey-day="2026-03-09"][data-intensity="1"]');
  return { page, errors, close: () => context.close() };
}

async function openShareDialog(page, name) {
  await page.getByRole('button', { name, exact: true }).click();
  await settle(page, '[data-share-preview]');
}

const intensities = (page) =>
  page.$$eval('[data-journey-day]', (days) => days.map((d) => [d.dataset.journeyDay, Number(d.dataset.intensity)]));

// Width and height from the IHDR chunk, after the eight signature bytes.
function pngFacts(base64) {
  const bytes = Buffer.from(base64, 'base64');
  return {
    signature: [...bytes.subarray(0, 8)],
    width: bytes.readUInt32BE(16),
    height: bytes.readUInt32BE(20),
  };
}
const PNG_SIGNATURE = [137, 80, 78, 71, 13, 10, 26, 10];

const saveCalls = async (page) => (await recordedCalls(page)).filter((c) => c.cmd === 'save_share_image');

describe('the trajectory', () => {
  it('buckets by the logical date of completedAt, lifts small days to the floor, skips an inactive today', async () => {
    const { page, errors, close } = await openJourney();
    const byDate = Object.fromEntries(await intensities(page));
    // 3/9: 30 min + two completions = 66 (busiest); 3/10: two completions = 36; 3/7: 1/66 → floor.
    assert.deepEqual(Object.keys(byDate), [
      '2026-03-05',
      '2026-03-06',
      '2026-03-07',
      '2026-03-08',
      '2026-03-09',
      '2026-03-10',
      '2026-03-11',
    ]);
    assert.equal(byDate['2026-03-09'], 1);
    assert.equal(byDate['2026-03-07'], 0.22);
    assert.ok(Math.abs(byDate['2026-03-10'] - 36 / 66) < 1e-9);
    assert.equal(byDate['2026-03-08'], 0, 'an abandoned task adds nothing');
    assert.equal(byDate['2026-03-11'], 0);
    assert.equal(await page.textContent('[data-journey-figure="rhythm"]'), '连 2 天');
    assert.equal(await page.textContent('[data-journey-figure="completed"]'), '4 项');
    assert.equal(await page.textContent('[data-journey-figure="focused"]'), '31m');

    // The 01:30 completion is listed under 3/9 with its own time.
    await page.locator('[data-journey-day="2026-03-09"]').click();
    assert.match(
      await page.textContent('[data-journey-selected="2026-03-09"]'),
      /3\/9 \(周一\).*完成 2 项.*写季度复盘报告/,
    );
    assert.equal(await page.textContent('[data-highlight="late"] .qm-journey-highlight-meta span'), '3/9 01:30');
    assert.equal(await page.textContent('[data-highlight="am2"] .qm-journey-highlight-meta span'), '昨天 11:00');

    await page.getByRole('button', { name: '近 30 天' }).click();
    assert.equal(await page.locator('[data-journey-day]').count(), 30);
    assert.deepEqual(errors, []);
    await close();
  });

  for (const [language, sentence] of [
    ['zh-CN', '你在 21:00–02:00（夜深）产出最稳，完成了 50% 的事项。'],
    ['en', 'Your steadiest flow is 21:00–02:00 (50% of completions).'],
  ]) {
    it(`the peak tie goes to the window met first, in the sentence (${language})`, async () => {
      const { page, close } = await openJourney({ language });
      assert.equal((await page.textContent('[data-journey-insight]')).trim(), sentence);
      await close();
    });
  }
});

describe('the share poster', () => {
  it('saves a PNG of the format size under its proposed name, and shows save failures', async () => {
    const { page, errors, close } = await openJourney({ failures: { save_share_image: ['写入失败'] } });
    await openShareDialog(page, '图文分享');
    const save = page.locator('[data-share-save]');

    await save.click();
    await page.waitForSelector('[data-share-save="failed"]');
    assert.equal((await save.textContent()).trim(), '保存失败');
    await page.clock.runFor(2_700);
    await page.waitForSelector('[data-share-save="idle"]');

    await clearCalls(page);
    for (const [format, width, height, name] of [
      ['mobile', 900, 1200, 'Quillmere回声-7天-手机端-2026-03-11.png'],
      ['desktop', 1600, 900, 'Quillmere回声-7天-电脑端-2026-03-11.png'],
    ]) {
      await page.locator(`[data-share-format="${format}"]`).click();
      await save.click();
      await page.waitForSelector('[data-share-save="saved"]');
      assert.equal((await save.textContent()).trim(), '已保存图片');
      const [call] = (await saveCalls(page)).slice(-1);
      assert.equal(call.args.defaultName, name);
      assert.deepEqual(pngFacts(call.args.bytesBase64), { signature: PNG_SIGNATURE, width, height });
      await page.clock.runFor(2_300);
      await page.waitForSelector('[data-share-save="idle"]');
    }
    assert.equal((await saveCalls(page)).length, 2);
    assert.deepEqual(errors, []);
    await close();
  });

  it('is held while saving; a cancelled save dialog leaves the button as it was; the English name', async () => {
    const { page, close } = await openJourney({ language: 'en', saveReply: null, delays: { save_share_image: 400 } });
    await openShareDialog(page, 'Share Card');
    const save = page.locator('[data-share-save]');
    await save.click();
    await settle(page, () => window.__qmBridge.calls.some((c) => c.cmd === 'save_share_image'));
    assert.equal(await save.isDisabled(), true, 'a second press is not taken while the dialog is up');
    await page.clock.runFor(450);
    await page.waitForSelector('[data-share-save="idle"]:not([disabled])');
    assert.equal((await save.textContent()).trim(), 'Save PNG');
    const calls = await saveCalls(page);
    assert.equal(calls.length, 1);
    assert.equal(calls[0].args.defaultName, 'Quillmere-Echo-7d-mobile-2026-03-11.png');
    await close();
  });

  it('private mode leaves every task title out of the caption and the poster', async () => {
    const { page, errors, close } = await openJourney();
    await openShareDialog(page, '图文分享');
    const filled = () => page.evaluate(() => window.__qmFilled.join('\n'));
    assert.ok((await filled()).includes('写季度复盘报告'), 'the open poster shows the newest highlight');
    assert.match(await page.textContent('[data-share-caption]'), /写季度复盘报告|Review PR 42/);

    await page.locator('[data-share-private]').click();
    await page.evaluate(() => {
      window.__qmFilled.length = 0;
    });
    for (const format of ['desktop', 'mobile']) await page.locator(`[data-share-format="${format}"]`).click();
    await page.locator('[data-share-save]').click();
    await page.waitForSelector('[data-share-save="saved"]');

    const poster = await filled();
    assert.ok(poster.includes('专注留白 · 隐私模式'));
    for (const style of ['朋友圈 / 即刻', '小红书', '极简留白']) {
      await page.getByRole('button', { name: style, exact: true }).click();
      const caption = await page.textContent('[data-share-caption]');
      for (const title of TITLES) {
        assert.ok(!caption.includes(title), `${style} caption names ${title}`);
        assert.ok(!poster.includes(title), `poster names ${title}`);
      }
    }
    assert.deepEqual(errors, []);
    await close();
  });
});
