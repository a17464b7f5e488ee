// The capsule face (and the ambient sound of the panel header) of the built main window in headless Chromium, against the recording bridge,
// under a paused clock (Wednesday 2026-03-11 10:00 in Asia/Shanghai).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { frontendDefaultSettings } from '../../src/api/defaults.js';
import { TODAY, task, usePageSession } from './pageSession.mjs';
import { clearCalls, dispatchNative, installRecordingBridge, recordedCalls } from './recordingBridge.mjs';

const NOW = new Date('2026-03-11T10:00:00+08:00');
const HINT_KEY = 'quillmere_capsule_first_hint_v1';

const session = usePageSession();

const minutesBefore = (m) => new Date(NOW.getTime() - m * 60_000).toISOString();

const focused = (id, over = {}) => task(id, { isFocused: true, ...over });
const running = (id, over = {}) => focused(id, { focusStartedAt: minutesBefore(10), ...over });

function capsuleSnapshot(todayTasks, settings = {}, todayFocusedSec = 0) {
  return {
    logicalToday: TODAY,
    todayTasks,
    rolloverTasks: [],
    upcomingTasks: [],
    todayFocusedSec,
    settings: {
      ...frontendDefaultSettings,
      periodicReminders: [],
      soundEnabled: false,
      windowMode: 'capsule',
      capsuleSize: 'standard',
      ...settings,
    },
    backupStatus: null,
  };
}

// The hint is dismissed unless a test asks for it, so the layout it adds stays out of the way.
// realClock: the page keeps the machine's clock and timers, as in use.
async function openCapsule(
  fixture,
  { locale = 'zh-CN', hint = false, storage = {}, ready = '[data-capsule-face]', realClock = false } = {},
) {
  const context = await session.browser.newContext({
    timezoneId: 'Asia/Shanghai',
    locale,
    viewport: { width: 420, height: 300 },
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  if (!realClock) {
    await page.clock.install({ time: new Date(NOW.getTime() - 60_000) });
    await page.clock.pauseAt(NOW);
  }
  const stored = { ...(hint ? {} : { [HINT_KEY]: '1' }), ...storage };
  await page.addInitScript((items) => {
    // Only into a fresh profile: a reload keeps what the page stored.
    for (const [k, v] of Object.entries(items)) if (localStorage.getItem(k) === null) localStorage.setItem(k, v);
  }, stored);
  await page.addInitScript(installRecordingBridge, fixture);
  await page.goto(`${session.origin}/index.html`);
  if (!realClock) await tick(page, 50);
  await page.waitForSelector(ready);
  return { page, errors, close: () => context.close() };
}

const layoutCalls = async (page) =>
  (await recordedCalls(page)).filter((c) => c.cmd === 'set_capsule_layout').map((c) => c.args);
const callsOf = async (page, cmd) => (await recordedCalls(page)).filter((c) => c.cmd === cmd).map((c) => c.args);

// React schedules its renders on a message channel, outside the paused clock: after moving the
// clock, queue behind whatever React queued (a few rounds, for effects that render again).
async function tick(page, ms) {
  await page.clock.runFor(ms);
  for (let round = 0; round < 4; round += 1) {
    await page.evaluate(
      () =>
        new Promise((ok) => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => ok();
          channel.port2.postMessage(0);
        }),
    );
    await page.clock.runFor(0);
  }
}

async function hoverPill(page) {
  await page.hover('.qm-capsule-pill');
  await tick(page, 120);
}

describe('toolbar fitting', () => {
  // Chinese, 1h 25m focused today, two focused tasks, steps 2/5, waiting, a source window and a link.
  const busy = () => [
    running('a', {
      focusState: 'waiting',
      actualSec: 85 * 60 - 600,
      sourceApp: 'Terminal',
      notes: ' https://example.com/spec ',
      subtasks: [0, 1, 2, 3, 4].map((i) => ({
        id: `s${i}`,
        taskId: 'a',
        title: `Step ${i}`,
        completed: i < 2,
        sortOrder: i,
        createdAt: '2026-03-10T01:00:00.000Z',
      })),
    }),
    focused('b'),
  ];

  for (const [size, estimate, present, absent] of [
    ['standard', '264', ['[data-capsule-link]', '[data-capsule-subtasks]', '[data-capsule-state="waiting"]'], []],
    ['compact', '226', ['[data-capsule-subtasks]', '[data-capsule-state]'], ['[data-capsule-link]']],
    ['large', '328', ['[data-capsule-link]', '[data-capsule-state]'], ['.qm-capsule-chip-prefix', '.qm-capsule-count']],
  ]) {
    it(`the ${size} size fits at ${estimate}`, async () => {
      const { page, errors, close } = await openCapsule({
        snapshot: capsuleSnapshot(busy(), { capsuleSize: size }, 75 * 60),
      });
      await hoverPill(page);
      const bar = page.locator('[data-capsule-toolbar]');
      assert.equal(await bar.getAttribute('data-fit-estimate'), estimate);
      for (const sel of present) assert.equal(await bar.locator(sel).count(), 1, `${size} shows ${sel}`);
      for (const sel of absent) assert.equal(await bar.locator(sel).count(), 0, `${size} hides ${sel}`);
      assert.match(await bar.locator('[data-capsule-duration]').textContent(), /1h 25m/);
      assert.deepEqual(errors, []);
      await close();
    });
  }
});

describe('jump to source', () => {
  const jumps = (page, scope) => page.locator(`${scope} button[title^="切回"]`).count();
  for (const [what, source, offered] of [
    ['a starter task, marked as one in its source application', { sourceApp: 'onboarding' }, 0],
    ['a task reported from a terminal', { sourceApp: 'Terminal', sourcePid: 4242 }, 1],
  ]) {
    it(`${what}: offered ${offered ? 'on the pill, its toolbar and its row' : 'nowhere'}`, async () => {
      const a = running('a', { focusState: 'needs_attention', ...source });
      const { page, errors, close } = await openCapsule({ snapshot: capsuleSnapshot([a, focused('b')]) });
      assert.equal(await jumps(page, '[data-capsule-focused]'), offered);
      await hoverPill(page);
      assert.equal(await jumps(page, '[data-capsule-toolbar]'), offered);
      assert.equal(await jumps(page, '[data-capsule-row="a"]'), offered);
      assert.deepEqual(errors, []);
      await close();
    });
  }
});

describe('layout requests', () => {
  it('a large capsule with a running task asks for the hint row, then for the pill alone once it hides', async () => {
    const { page, close } = await openCapsule(
      { snapshot: capsuleSnapshot([running('a')], { capsuleSize: 'large' }) },
      { hint: true },
    );
    assert.deepEqual(await layoutCalls(page), [{ width: 340, topExtra: 0, bottomExtra: 34 }]);
    assert.equal(await page.locator('[data-capsule-hint]').count(), 1);
    await tick(page, 5_300);
    assert.deepEqual(await layoutCalls(page), [
      { width: 340, topExtra: 0, bottomExtra: 34 },
      { width: 340, topExtra: 0, bottomExtra: 0 },
    ]);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), HINT_KEY), '1');
    await close();
  });

  it('hovering asks for the toolbar room, and the focus list below with two tasks', async () => {
    const { page, close } = await openCapsule({ snapshot: capsuleSnapshot([running('a'), focused('b')]) });
    await clearCalls(page);
    await hoverPill(page);
    assert.deepEqual(await layoutCalls(page), [{ width: 280, topExtra: 38, bottomExtra: 84 }]);
    await close();
  });

  it('the toolbar comes with its room answered and goes with the room closed', async () => {
    const answerMs = 60;
    const { page, close } = await openCapsule({
      snapshot: capsuleSnapshot([running('a')]),
      delays: { set_capsule_layout: answerMs },
    });
    const toolbars = () => page.locator('[data-capsule-toolbar]').count();
    await tick(page, answerMs);
    await clearCalls(page);
    await hoverPill(page);
    assert.deepEqual(await layoutCalls(page), [{ width: 280, topExtra: 38, bottomExtra: 0 }]);
    assert.equal(await toolbars(), 0, 'no toolbar before the window has its room');
    await tick(page, answerMs);
    assert.equal(await toolbars(), 1);
    await clearCalls(page);
    await page.mouse.move(400, 280);
    await tick(page, 240);
    assert.deepEqual(await layoutCalls(page), [{ width: 280, topExtra: 0, bottomExtra: 0 }]);
    assert.equal(await toolbars(), 1, 'the toolbar stays while its room is still there');
    await tick(page, answerMs);
    assert.equal(await toolbars(), 0);
    await close();
  });

  it('a drawer that closes, or gives way to a shorter one, stays until its room is answered closed', async () => {
    const answerMs = 200;
    const openPick = (page) => page.click('[data-capsule-title]');
    const idleDay = [task('a'), task('b'), task('c')];
    for (const [what, tasks, open, act, before, after] of [
      [
        'the pick drawer closed',
        idleDay,
        openPick,
        '[data-capsule-drawer="pick"] .qm-capsule-drawer-head button',
        'pick',
        null,
      ],
      [
        'the pick drawer giving way to capture',
        idleDay,
        openPick,
        '[data-capsule-drawer="pick"] .qm-capsule-drawer-foot button',
        'pick',
        'capture',
      ],
      ['the focus list left by the pointer', [running('a'), focused('b')], hoverPill, null, 'focus-list', null],
    ]) {
      const { page, errors, close } = await openCapsule({
        snapshot: capsuleSnapshot(tasks),
        delays: { set_capsule_layout: answerMs },
      });
      const drawers = () => page.$$eval('[data-capsule-drawer]', (all) => all.map((d) => d.dataset.capsuleDrawer));
      await tick(page, answerMs);
      await open(page);
      // The page's work for a timer runs once the clock has moved: the room is asked for, then answered.
      await tick(page, 250);
      await tick(page, answerMs);
      assert.deepEqual(await drawers(), [before], `${what}: open`);
      await clearCalls(page);
      if (act) await page.click(act);
      else await page.mouse.move(400, 280);
      for (let waited = 0; waited < 300 && (await layoutCalls(page)).length === 0; waited += 20) await tick(page, 20);
      assert.equal((await layoutCalls(page)).length, 1, `${what}: the smaller room is asked for`);
      assert.deepEqual(await drawers(), [before], `${what}: drawn while the room is still there`);
      await tick(page, answerMs);
      assert.deepEqual(await drawers(), after ? [after] : [], `${what}: once the room is answered`);
      assert.deepEqual(errors, []);
      await close();
    }
  });

  it('no request while docking out or collapsed; the collapse is sent 130 ms after it starts', async () => {
    const { page, close } = await openCapsule({ snapshot: capsuleSnapshot([running('a')]) });
    await hoverPill(page);
    await clearCalls(page);
    await page.click('[data-capsule-dock]');
    await tick(page, 100);
    assert.deepEqual(await recordedCalls(page), []);
    await tick(page, 40);
    assert.deepEqual(await callsOf(page, 'set_capsule_collapsed'), [{ collapsed: true, passivePeek: false }]);
    assert.equal(await page.locator('[data-capsule-handle]').count(), 1);
    await page.mouse.move(400, 280);
    await tick(page, 1_000);
    assert.deepEqual(await layoutCalls(page), []);
    await close();
  });

  it('collapse and restore: the face follows the frame the native side answers', async () => {
    const answerMs = 200;
    const { page, errors, close } = await openCapsule({
      snapshot: capsuleSnapshot([running('a')]),
      delays: { set_capsule_layout: answerMs, set_capsule_collapsed: answerMs },
    });
    const toolbars = () => page.locator('[data-capsule-toolbar]').count();
    const handles = () => page.locator('[data-capsule-handle]').count();
    await tick(page, answerMs);
    await hoverPill(page);
    await tick(page, answerMs);
    assert.equal(await toolbars(), 1);
    await page.click('[data-capsule-dock]');
    await tick(page, 140);
    assert.deepEqual(await callsOf(page, 'set_capsule_collapsed'), [{ collapsed: true, passivePeek: false }]);
    assert.equal(await handles(), 0, 'the handle waits for the strip');
    await tick(page, answerMs);
    assert.equal(await handles(), 1);
    await page.click('[data-capsule-handle]');
    await tick(page, answerMs);
    await tick(page, 50);
    await tick(page, 150);
    assert.equal(await handles(), 0, 'restored');
    assert.deepEqual((await layoutCalls(page)).at(-1), { width: 280, topExtra: 38, bottomExtra: 0 });
    assert.equal(await toolbars(), 0, 'no toolbar in the room of the pill alone');
    await tick(page, answerMs);
    assert.equal(await toolbars(), 1);
    assert.deepEqual(errors, []);
    await close();
  });

  it('no request while a drag runs, nor during the 360 ms after it', async () => {
    const { page, close } = await openCapsule({ snapshot: capsuleSnapshot([running('a')]) });
    await hoverPill(page);
    await clearCalls(page);
    const box = await page.locator('.qm-capsule-pill').boundingBox();
    await page.mouse.move(box.x + 60, box.y + 10);
    await page.mouse.down();
    await page.mouse.move(box.x + 66, box.y + 10);
    await tick(page, 300);
    assert.deepEqual(
      (await recordedCalls(page)).map((c) => c.cmd),
      ['shell:start_dragging'],
    );
    await tick(page, 100);
    await page.mouse.up();
    assert.deepEqual(await layoutCalls(page), [{ width: 280, topExtra: 0, bottomExtra: 0 }]);
    await close();
  });

  it('one expand per 1,500 ms, and no layout request while expanding', async () => {
    const fixture = {
      snapshot: capsuleSnapshot([running('a')]),
      failures: { set_window_mode: ['no modes here', 'no modes here'] },
    };
    const { page, close } = await openCapsule(fixture);
    await clearCalls(page);
    await page.dblclick('[data-capsule-title]');
    await tick(page, 200);
    await page.dblclick('[data-capsule-title]');
    await tick(page, 500);
    assert.deepEqual(await callsOf(page, 'set_window_mode'), [{ mode: 'panel' }]);
    assert.deepEqual(await layoutCalls(page), []);
    await tick(page, 1_000);
    await page.dblclick('[data-capsule-title]');
    await tick(page, 200);
    assert.deepEqual(await callsOf(page, 'set_window_mode'), [{ mode: 'panel' }, { mode: 'panel' }]);
    await close();
  });
});

describe('auto-hide and edge peek', () => {
  it('a docked capsule hides after 5 s, peeks every 5 minutes for 5.5 s, then hides again', async () => {
    const settings = { capsuleDockEdge: 'right', capsuleEdgePeekIntervalMin: 2 };
    const { page, close } = await openCapsule({ snapshot: capsuleSnapshot([running('a')], settings) });
    await page.mouse.move(400, 280);
    await clearCalls(page);
    await tick(page, 4_900);
    assert.deepEqual(await callsOf(page, 'set_capsule_collapsed'), []);
    await tick(page, 300);
    assert.deepEqual(await callsOf(page, 'set_capsule_collapsed'), [{ collapsed: true, passivePeek: false }]);
    await clearCalls(page);
    await tick(page, 5 * 60_000 + 500);
    assert.deepEqual(await callsOf(page, 'set_capsule_collapsed'), [{ collapsed: false, passivePeek: true }]);
    // 10:05 with 15 minutes of focus: the second of the two calm lines.
    assert.equal(await page.textContent('.qm-capsule-peek-text'), '喝口水润润喉，按自己的节奏来');
    assert.equal(await page.getAttribute('[data-capsule-focused]', 'data-peeking'), 'true');
    assert.deepEqual((await layoutCalls(page)).at(-1), { width: 280, topExtra: 0, bottomExtra: 40 });
    await tick(page, 4_800);
    assert.equal((await callsOf(page, 'set_capsule_collapsed')).length, 1);
    await tick(page, 500);
    assert.deepEqual((await callsOf(page, 'set_capsule_collapsed')).at(-1), { collapsed: true, passivePeek: false });
    await close();
  });

  it('a pinned capsule does not hide', async () => {
    const { page, close } = await openCapsule({
      snapshot: capsuleSnapshot([running('a')], { capsuleDockEdge: 'left' }),
    });
    await hoverPill(page);
    await page.click('[data-capsule-pin]');
    await page.mouse.move(400, 280);
    await tick(page, 8_000);
    assert.deepEqual(await callsOf(page, 'set_capsule_collapsed'), []);
    await close();
  });
});

describe('focus slots and the carousel', () => {
  it('uses only the first four focused tasks; the fifth is a quick-switch candidate labelled 切换', async () => {
    const tasks = ['a', 'b', 'c', 'd', 'e'].map((id, i) => (i === 0 ? running(id) : focused(id)));
    const { page, close } = await openCapsule({ snapshot: capsuleSnapshot(tasks) });
    assert.deepEqual(
      await page.locator('[data-capsule-indicator]').evaluateAll((els) => els.map((e) => e.dataset.capsuleIndicator)),
      ['a', 'b', 'c', 'd'],
    );
    await page.click('[data-capsule-title]');
    await tick(page, 250);
    const candidates = page.locator('[data-capsule-candidate]');
    assert.deepEqual(await candidates.evaluateAll((els) => els.map((e) => e.dataset.capsuleCandidate)), [
      'b',
      'c',
      'd',
      'e',
    ]);
    assert.equal(await page.locator('[data-capsule-candidate="e"] button').textContent(), '切换');
    await close();
  });

  it('automatic steps move the selection without starting a timer; a manual step starts the paused task', async () => {
    const { page, close } = await openCapsule({ snapshot: capsuleSnapshot([focused('a'), focused('b')]) });
    await clearCalls(page);
    assert.equal(await page.getAttribute('[data-capsule-focused]', 'data-capsule-focused'), 'a');
    await page.mouse.move(400, 280);
    await tick(page, 6_050);
    assert.equal(await page.getAttribute('[data-capsule-focused]', 'data-capsule-focused'), 'b');
    assert.deepEqual(await callsOf(page, 'toggle_focus'), []);
    await page.locator('.qm-capsule-pill').dispatchEvent('wheel', { deltaY: 40 });
    await tick(page, 50);
    assert.equal(await page.getAttribute('[data-capsule-focused]', 'data-capsule-focused'), 'a');
    assert.deepEqual(await callsOf(page, 'toggle_focus'), [{ id: 'a' }]);
    await close();
  });
});

describe('native events and the agent badge', () => {
  it('collapse and attention-pulse events: the handle shows, then the pulse restores with its task', async () => {
    const { page, close } = await openCapsule({
      snapshot: capsuleSnapshot([running('a'), focused('b')], { capsuleDockEdge: 'right' }),
    });
    await dispatchNative(page, 'capsule-collapsed-changed', true);
    await tick(page, 20);
    assert.equal(await page.getAttribute('[data-capsule-handle]', 'data-dock-edge'), 'right');
    assert.equal(await page.locator('.qm-edge-bar').count(), 2);
    await clearCalls(page);
    await dispatchNative(page, 'focus-attention-pulse', { taskId: 'b' });
    await tick(page, 50);
    assert.deepEqual(await callsOf(page, 'set_capsule_collapsed'), [{ collapsed: false, passivePeek: false }]);
    assert.equal(await page.getAttribute('[data-capsule-focused]', 'data-capsule-focused'), 'b');
    await dispatchNative(page, 'capsule-dock-changed', 'top');
    await dispatchNative(page, 'capsule-collapsed-changed', true);
    await tick(page, 20);
    assert.equal(await page.getAttribute('[data-capsule-handle]', 'data-dock-edge'), 'top');
    await close();
  });

  it('the squad badge counts waiting approvals, polled every 5 s with the quiet filter', async () => {
    const sessions = [
      {
        sessionId: 's1',
        tool: 'claude',
        repo: 'quillmere',
        stage: 'review',
        status: 'needs_approval',
        elapsedSecs: 30,
        promoted: true,
      },
      {
        sessionId: 's2',
        tool: 'cursor',
        repo: 'web',
        stage: 'edit',
        status: 'running',
        elapsedSecs: 90,
        promoted: true,
      },
    ];
    const fixture = {
      snapshot: capsuleSnapshot([running('a')]),
      replies: { list_ai_squad_sessions: { sessions, filteredShortChatCount: 0, totalTracked: 2 } },
    };
    const { page, close } = await openCapsule(fixture);
    await tick(page, 50);
    const badge = page.locator('[data-capsule-ai-badge]');
    assert.equal(await badge.textContent(), '1 待审');
    assert.equal(await badge.getAttribute('title'), 'quillmere · review');
    assert.equal(await page.getAttribute('[data-pet-mood]', 'data-pet-mood'), 'reminder');
    await tick(page, 5_000);
    assert.deepEqual(await callsOf(page, 'list_ai_squad_sessions'), [{ quietFilter: true }, { quietFilter: true }]);
    await close();
  });

  it('a refused action shows its error text in the capsule and asks for the room', async () => {
    const fixture = { snapshot: capsuleSnapshot([running('a')]), failures: { toggle_focus: ['db lock poisoned'] } };
    const { page, close } = await openCapsule(fixture);
    await hoverPill(page);
    await page.click('[data-capsule-toggle]');
    await tick(page, 50);
    assert.equal(await page.textContent('[data-capsule-error]'), 'db lock poisoned');
    assert.ok((await layoutCalls(page)).some((a) => a.bottomExtra === 34));
    await close();
  });
});

describe('the subtasks popover', () => {
  // What the next reload answers, as the store would have it after the page's call.
  const storeTask = (page, id, fields, doneSteps = []) =>
    page.evaluate(
      ([taskId, changes, done]) => {
        const stored = window.__qmBridge.state.snapshot.todayTasks.find((t) => t.id === taskId);
        Object.assign(stored, changes);
        for (const s of stored.subtasks) if (done.includes(s.id)) s.completed = true;
      },
      [id, fields, doneSteps],
    );

  it('closes with its task: ticking the last step completes it, the idle pill hovers, the next task starts bare', async () => {
    const step = { id: 's1', taskId: 'a', title: 'Last step', completed: false, sortOrder: 0, createdAt: TODAY };
    const snapshot = capsuleSnapshot([focused('a', { subtasks: [step] }), task('b', { title: 'Next one' })]);
    const { page, errors, close } = await openCapsule({ snapshot }, { realClock: true });
    await page.click('[data-capsule-focused] .qm-capsule-chip');
    await page.waitForSelector('[data-capsule-drawer="subtasks"]');

    await storeTask(page, 'a', { status: 'completed', isFocused: false, completedAt: NOW.toISOString() }, ['s1']);
    await page.click('[data-capsule-subtask="s1"] input');
    await page.waitForSelector('[data-capsule-face="idle"]');
    assert.equal(await page.locator('[data-capsule-drawer]').count(), 0);
    await page.hover('[data-capsule-idle]');
    await page.waitForSelector('[data-capsule-toolbar]', { timeout: 5000 });

    await storeTask(page, 'b', { isFocused: true, focusStartedAt: new Date().toISOString() });
    await page.click('[data-capsule-start]');
    await page.waitForSelector('[data-capsule-focused="b"]');
    assert.equal(await page.locator('[data-capsule-drawer="subtasks"]').count(), 0);
    assert.deepEqual(errors, []);
    await close();
  });
});

describe('refusals that come back to the capsule', () => {
  const late = task('late', { title: 'Late', dueAt: minutesBefore(10) });
  for (const [what, fixture, act] of [
    [
      'undoing a completion',
      { snapshot: capsuleSnapshot([running('a')]), failures: { toggle_complete: [null, 'db lock poisoned'] } },
      async (page) => {
        await hoverPill(page);
        await page.click('[data-capsule-complete]');
        await tick(page, 50);
        await page.click('[data-capsule-undo]');
      },
    ],
    [
      'deferring an alert',
      { snapshot: capsuleSnapshot([late]), failures: { defer_task: ['db lock poisoned'] } },
      (page) => page.click('[data-capsule-alert="task"] >> text=+1h'),
    ],
  ]) {
    it(`a refused ${what} leaves no unhandled rejection`, async () => {
      const { page, errors, close } = await openCapsule(fixture);
      await act(page);
      await tick(page, 100);
      const cmd = Object.keys(fixture.failures)[0];
      assert.ok((await callsOf(page, cmd)).length >= 1, `${cmd} was sent`);
      assert.deepEqual(errors, []);
      await close();
    });
  }
});

describe('ambient sound in the panel header', () => {
  it('starts off with the stored volume, stores the choice, and DND holds the gain near zero', async () => {
    const storage = { quillmere_ambient_sound_v1: JSON.stringify({ kind: 'rain', volume: 0.3 }) };
    const { page, errors, close } = await openCapsule(
      { snapshot: capsuleSnapshot([], { windowMode: 'panel' }) },
      { storage, ready: '[data-ambient-button]' },
    );
    await page.evaluate(() => {
      window.__ramps = [];
      const ramp = AudioParam.prototype.linearRampToValueAtTime;
      AudioParam.prototype.linearRampToValueAtTime = function record(value, at) {
        window.__ramps.push(Math.round(value * 10_000) / 10_000);
        return ramp.call(this, value, at);
      };
    });
    const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem('quillmere_ambient_sound_v1')));
    await page.click('[data-ambient-button]');
    await tick(page, 50);
    assert.equal(await page.textContent('[data-ambient-status]'), '离线柔声');
    assert.equal(await page.inputValue('[data-ambient-volume]'), '30');
    assert.equal(await page.isDisabled('[data-ambient-volume]'), true);
    await page.click('[data-ambient-kind="rain"]');
    await tick(page, 50);
    assert.deepEqual(await stored(), { kind: 'rain', volume: 0.3 });
    assert.ok((await page.evaluate(() => window.__ramps)).includes(0.114), 'fades in to volume × 0.38');

    await dispatchNative(page, 'presentation-dnd-changed', true);
    await tick(page, 50);
    assert.equal(await page.textContent('[data-ambient-status]'), '免打扰静音中');
    assert.equal((await page.evaluate(() => window.__ramps)).at(-1), 0.0001);
    await page.fill('[data-ambient-volume]', '80');
    await tick(page, 50);
    assert.deepEqual(await stored(), { kind: 'rain', volume: 0.8 });
    assert.equal((await page.evaluate(() => window.__ramps)).at(-1), 0.0001, 'not heard while muted');
    await dispatchNative(page, 'presentation-dnd-changed', false);
    await tick(page, 50);
    assert.equal((await page.evaluate(() => window.__ramps)).at(-1), 0.304);

    await page.reload();
    await tick(page, 50);
    await page.waitForSelector('[data-ambient-button]');
    await page.click('[data-ambient-button]');
    await tick(page, 50);
    assert.equal(await page.textContent('[data-ambient-status]'), '离线柔声');
    assert.equal(await page.inputValue('[data-ambient-volume]'), '80');
    assert.deepEqual(errors, []);
    await close();
  });
});

describe('an opaque window (no compositor)', () => {
  it('the pill squares its corners only when the shell says the window is opaque', async () => {
    const { page, close } = await openCapsule({ snapshot: capsuleSnapshot([running('a')]) });
    const radius = () => page.locator('.qm-capsule-pill').evaluate((el) => getComputedStyle(el).borderTopLeftRadius);
    assert.notEqual(await radius(), '0px');
    await page.evaluate(() => document.documentElement.setAttribute('data-window-surface', 'opaque'));
    assert.equal(await radius(), '0px');
    await close();
  });
});
