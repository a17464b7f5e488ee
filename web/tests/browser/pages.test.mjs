// The built pages in headless Chromium, served on loopback under the shell's policy.
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { chromium } from 'playwright-core';
import { startServer } from './server.mjs';

const CHROMIUM = process.env.QM_CHROMIUM || '/usr/bin/chromium';
const LAZY_SCREENS = {
  'quick-capture': 'QuickCaptureWindow',
  'reminder-popup': 'ReminderPopupWindow',
  'capsule-preview': 'CapsulePreviewWindow',
};

let server;
let origin;
let context;
let profileDir;

// Records policy violations and page errors from the very first script on.
const WATCH_SCRIPT = `
  window.__qmViolations = [];
  document.addEventListener('securitypolicyviolation', (e) => {
    window.__qmViolations.push(e.violatedDirective + ' ' + e.blockedURI);
  });
`;

before(async () => {
  ({ server, origin } = await startServer());
  profileDir = await mkdtemp(join(tmpdir(), 'qm-chromium-'));
  context = await chromium.launchPersistentContext(profileDir, {
    executablePath: CHROMIUM,
    headless: true,
    // Chromium's sandbox cannot start as root; playwright then passes --no-sandbox itself.
    chromiumSandbox: process.getuid?.() !== 0,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  await context.addInitScript(WATCH_SCRIPT);
});

after(async () => {
  await context?.close();
  await new Promise((ok) => server?.close(ok));
  if (profileDir) await rm(profileDir, { recursive: true, force: true });
});

async function openPage(path) {
  const page = await context.newPage();
  const errors = [];
  const requested = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('request', (request) => requested.push(new URL(request.url()).pathname));
  await page.goto(`${origin}${path}`, { waitUntil: 'networkidle' });
  return { page, errors, requested };
}

async function openHarness() {
  const opened = await openPage('/__harness/index.html');
  await opened.page.waitForSelector('html[data-harness-ready="true"]');
  return opened;
}

async function violations(page) {
  return page.evaluate(() => window.__qmViolations);
}

function harnessCall(page, method, ...args) {
  return page.evaluate(([m, a]) => window.qmHarness.backendApi[m](...a), [method, args]);
}

describe('routing by view', () => {
  for (const [view, chunk] of Object.entries(LAZY_SCREENS)) {
    it(`loads ${chunk} on demand for view=${view}`, async () => {
      const { page, errors, requested } = await openPage(`/index.html?view=${view}`);
      const screenChunks = requested.filter(
        (p) => p.endsWith('.js') && Object.values(LAZY_SCREENS).some((name) => p.includes(`/${name}-`)),
      );
      assert.equal(screenChunks.length, 1, `requested: ${requested.join(', ')}`);
      assert.match(screenChunks[0], new RegExp(`/assets/${chunk}-[\\w-]+\\.js$`));
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  for (const search of ['', '?view=settings', '?view=QUICK-CAPTURE', '?view=']) {
    it(`shows the main window for "${search}"`, async () => {
      const { page, errors, requested } = await openPage(`/index.html${search}`);
      assert.ok(!requested.some((p) => Object.values(LAZY_SCREENS).some((name) => p.includes(`/${name}-`))));
      assert.ok((await page.locator('#root > *').count()) > 0, 'the main screen rendered');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  it('marks the document for a plain browser driven by automation', async () => {
    const { page } = await openPage('/index.html');
    const attrs = await page.evaluate(() => {
      const root = document.documentElement;
      return ['data-runtime', 'data-reduced-effects', 'data-platform', 'data-theme', 'data-theme-mode', 'lang'].map(
        (a) => root.getAttribute(a),
      );
    });
    assert.deepEqual(attrs, ['browser', 'true', 'other', 'apple-light', 'light', 'zh-CN']);
    assert.equal(await page.title(), 'Quillmere');
    await page.close();
  });
});

// dispatchEvent answers false when a listener cancelled the key.
const PRESS_RELOAD_KEYS = () =>
  [{ key: 'F5' }, { key: 'r', ctrlKey: true }, { key: 'R', metaKey: true }, { key: 'F6' }].map((init) =>
    document.body.dispatchEvent(new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true })),
  );

describe('a page that finds the shell', () => {
  // Stands in for the shell's document-start script and its message handler with reply.
  const FAKE_SHELL = `
    window.__qmSent = [];
    window.__quillmere = { windowLabel: 'main', queue: [['tasks-updated', null]], dispatch(n, p) { this.queue.push([n, p]); } };
    window.webkit = { messageHandlers: { quillmere: { postMessage(m) {
      window.__qmSent.push(m);
      return m.cmd === 'stop_focus' ? Promise.reject(new Error('task not found (x): none')) : Promise.resolve({ echoed: m.cmd });
    } } } };
  `;

  it('marks the runtime, swallows the reload keys and takes over the event queue', async () => {
    const page = await context.newPage();
    await page.addInitScript(FAKE_SHELL);
    await page.goto(`${origin}/index.html`, { waitUntil: 'networkidle' });
    assert.equal(await page.evaluate(() => document.documentElement.getAttribute('data-runtime')), 'webkitgtk');
    assert.equal(await page.evaluate(() => document.documentElement.hasAttribute('data-reduced-effects')), false);
    assert.deepEqual(await page.evaluate(() => window.__quillmere.queue), []);
    // Chromium's own reload accelerator does not run headless: ask whether the page cancels the key.
    assert.deepEqual(await page.evaluate(PRESS_RELOAD_KEYS), [false, false, false, true]);
    await page.close();
  });

  it('sends commands through the message handler and hands back plain error texts', async () => {
    const page = await context.newPage();
    await page.addInitScript(FAKE_SHELL);
    await page.goto(`${origin}/__harness/index.html`, { waitUntil: 'networkidle' });
    await page.waitForSelector('html[data-harness-ready="true"]');
    assert.deepEqual(await harnessCall(page, 'getSnapshot', '2026-03-11'), { echoed: 'get_snapshot' });
    const failure = await page.evaluate(() =>
      window.qmHarness.backendApi.stopFocus('x').catch((e) => (typeof e === 'string' ? e : `not text: ${e}`)),
    );
    assert.equal(failure, 'task not found (x): none');
    assert.deepEqual(await page.evaluate(() => window.__qmSent), [
      { cmd: 'get_snapshot', args: { logicalToday: '2026-03-11' } },
      { cmd: 'stop_focus', args: { id: 'x' } },
    ]);
    assert.deepEqual(await violations(page), []);
    await page.close();
  });

  it('leaves the reload keys alone in a plain browser', async () => {
    const { page } = await openPage('/index.html');
    assert.deepEqual(await page.evaluate(PRESS_RELOAD_KEYS), [true, true, true, true]);
    await page.close();
  });
});

describe('preview store', () => {
  it('keeps a created, focused and completed task across a reload', async () => {
    const { page, errors } = await openHarness();
    const today = await page.evaluate(() => window.qmHarness.backendApi.getDefaultLogicalToday());
    const created = await harnessCall(page, 'createTask', { title: '写周报', scheduledDate: today, priority: 'P1' });
    const focused = await harnessCall(page, 'toggleFocus', created.id);
    assert.equal(focused.isFocused, true);
    await page.waitForTimeout(1100);
    const done = await harnessCall(page, 'toggleComplete', created.id);
    assert.equal(done.status, 'completed');

    await page.reload({ waitUntil: 'networkidle' });
    await page.waitForSelector('html[data-harness-ready="true"]');
    const snapshot = await harnessCall(page, 'getSnapshot', today);
    const task = snapshot.todayTasks.find((t) => t.id === created.id);
    assert.ok(task, 'the task is still there after the reload');
    assert.equal(task.status, 'completed');
    assert.equal(task.isFocused, false);
    assert.equal(task.focusStartedAt, null);
    assert.ok(task.actualSec >= 1, `actualSec ${task.actualSec}`);
    assert.ok(snapshot.todayFocusedSec >= 1, `todayFocusedSec ${snapshot.todayFocusedSec}`);
    await assert.rejects(harnessCall(page, 'toggleFocus', 'missing'), /Task not found/);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('appearance', () => {
  it('reaches a second page of the same origin without a reload', async () => {
    const main = await openPage('/index.html');
    const other = await openHarness();
    await other.page.evaluate(() =>
      window.qmHarness.saveAppearancePrefs({ mode: 'dark', preferredDark: 'obsidian', fontPreset: 'serif' }),
    );
    await main.page.waitForSelector('html[data-theme="obsidian"][data-theme-mode="dark"][data-font="serif"]', {
      timeout: 5000,
    });
    const background = await main.page.evaluate(() =>
      getComputedStyle(document.documentElement).getPropertyValue('--qm-surface-rgb').trim(),
    );
    assert.equal(background, '19, 22, 28');
    await other.page.evaluate(() => window.qmHarness.saveAppearancePrefs({ mode: 'light' }));
    await main.page.waitForSelector('html[data-theme="apple-light"][data-theme-mode="light"]', { timeout: 5000 });
    await main.page.close();
    await other.page.close();
  });
});

describe('system colour scheme', () => {
  it('moves every open window between its light and dark palettes without a reload', async () => {
    const setter = await openHarness();
    await setter.page.evaluate(() =>
      window.qmHarness.saveAppearancePrefs({ mode: 'system', preferredLight: 'warm-paper', preferredDark: 'graphite' }),
    );
    const pages = [(await openPage('/index.html')).page, (await openPage('/index.html?view=quick-capture')).page];
    for (const page of pages) {
      await page.emulateMedia({ colorScheme: 'light' });
      await page.waitForSelector('html[data-theme="warm-paper"][data-theme-mode="light"]', { timeout: 5000 });
      await page.evaluate(() => {
        window.__qmSameDocument = true;
      });
      await page.emulateMedia({ colorScheme: 'dark' });
      await page.waitForSelector('html[data-theme="graphite"][data-theme-mode="dark"]', { timeout: 5000 });
      assert.equal(await page.evaluate(() => window.__qmSameDocument), true);
    }
    await setter.page.evaluate(() =>
      window.qmHarness.saveAppearancePrefs({ mode: 'light', preferredLight: 'apple-light', preferredDark: 'forest' }),
    );
    for (const page of [...pages, setter.page]) await page.close();
  });
});

describe('content security policy', () => {
  it('raises no violation on any screen', async () => {
    for (const path of ['/index.html', ...Object.keys(LAZY_SCREENS).map((v) => `/index.html?view=${v}`)]) {
      const { page, errors } = await openPage(path);
      assert.deepEqual(await violations(page), [], path);
      assert.deepEqual(errors, [], path);
      await page.close();
    }
  });

  it('is enforced: an inline script is refused and reported', async () => {
    const { page } = await openPage('/index.html');
    const ran = await page.evaluate(async () => {
      window.__inlineRan = false;
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true;';
      document.body.appendChild(script);
      await new Promise((ok) => setTimeout(ok, 100));
      return window.__inlineRan;
    });
    assert.equal(ran, false);
    assert.ok((await violations(page)).some((v) => v.startsWith('script-src')));
    await page.close();
  });
});

describe('text from outside', () => {
  it('shows a preview task titled with markup literally in the main window', async () => {
    const setter = await openHarness();
    const title = '<img src=x onerror=alert(1)>';
    const today = await setter.page.evaluate(() => window.qmHarness.backendApi.getDefaultLogicalToday());
    await harnessCall(setter.page, 'createTask', { title, scheduledDate: today });
    const { page, errors } = await openPage('/index.html');
    let dialogs = 0;
    page.on('dialog', async (dialog) => {
      dialogs += 1;
      await dialog.dismiss();
    });
    await page.waitForFunction((t) => document.body.innerText.includes(t), title, { timeout: 5000 });
    assert.equal(
      await page.evaluate(() => [...document.images].filter((i) => i.getAttribute('src') === 'x').length),
      0,
    );
    assert.equal(dialogs, 0);
    assert.deepEqual(errors, []);
    await page.close();
    await setter.page.close();
  });

  it("keeps every focused row's buttons inside the strip beside a 120-character title", async () => {
    const { page, errors } = await openHarness();
    await page.setViewportSize({ width: 460, height: 700 });
    const row = (id, over) => ({
      id,
      title: `Task ${id}`,
      status: 'pending',
      isFocused: true,
      focusStartedAt: null,
      focusState: 'focusing',
      attentionMessage: null,
      subtasks: [],
      ...over,
    });
    await page.evaluate(
      (tasks) => window.qmHarness.renderFocusStrip(tasks),
      [
        row('long', { title: 'L'.repeat(120), focusStartedAt: new Date().toISOString() }),
        row('agent', {
          focusState: 'needs_attention',
          attentionMessage: 'Please review the migration plan before I run it on the staging database',
          sourceApp: 'Terminal',
          sourcePid: 4242,
        }),
      ],
    );
    const strip = await page.locator('[data-focus-strip]').boundingBox();
    for (const id of ['long', 'agent']) {
      const buttons = page.locator(`[data-focus-row="${id}"] button`);
      for (let i = 0; i < (await buttons.count()); i += 1) {
        const box = await buttons.nth(i).boundingBox();
        assert.ok(box.x + box.width <= strip.x + strip.width + 0.5, `${id} button ${i} ends past the strip`);
      }
    }
    const pause = await page.locator('[data-focus-row="long"] button[title="Pause"]').boundingBox();
    assert.ok(pause && pause.x + pause.width <= strip.x + strip.width);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('shows a title with markup literally in the focus strip', async () => {
    const { page, errors } = await openHarness();
    let dialogs = 0;
    page.on('dialog', async (dialog) => {
      dialogs += 1;
      await dialog.dismiss();
    });
    const title = '<img src=x onerror=alert(1)>';
    await page.evaluate((t) => {
      window.qmHarness.renderFocusStrip([
        {
          id: 'x',
          title: t,
          status: 'pending',
          isFocused: true,
          focusStartedAt: null,
          focusState: 'needs_attention',
          attentionMessage: t,
          subtasks: [],
        },
      ]);
    }, title);
    const strip = page.locator('[data-focus-strip]');
    assert.equal(await strip.locator('img').count(), 0);
    assert.ok((await strip.innerText()).includes(title));
    await page.waitForTimeout(200);
    assert.equal(dialogs, 0);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
