// A stand-in for the desktop shell inside the page: the early user script's window.__quillmere
// and a script message handler "quillmere" that records every {cmd, args} it is sent and
// answers like the native side (a JSON value, or a rejection with the error text).

// Runs in the page before any of its scripts; `fixture` = { snapshot, replies, failures, persistSettings, onboardingSeeded,
// firstSnapshot }.
// failures: { [cmd]: [errorText, ...] } — each call of cmd takes the next text and rejects.
// delays: { [cmd]: ms } — answers of cmd wait that long (on the page's clock).
// firstSnapshot: { logicalToday, afterMs, failure } — the snapshot the shell's start-up script asks for
// (window.__quillmere.firstSnapshot), answered at once or afterMs later, or refused with failure.
// queued: [[event, payload], ...] — events the shell sent before the page's script ran.
export function installRecordingBridge(fixture) {
  const calls = [];
  const failures = structuredClone(fixture.failures ?? {});
  const state = { snapshot: structuredClone(fixture.snapshot) };
  const replies = fixture.replies ?? {};

  // The store trims a break rule's title (a blank one gets its own name) and clamps its interval.
  function storedSettings(settings) {
    const stored = structuredClone(settings);
    for (const rule of stored.periodicReminders ?? []) {
      rule.title = String(rule.title ?? '').trim() || '定期休息提醒';
      rule.intervalMin = Math.min(480, Math.max(5, rule.intervalMin));
    }
    return stored;
  }

  function answer(cmd, args) {
    if (Object.hasOwn(replies, cmd)) return structuredClone(replies[cmd]);
    switch (cmd) {
      case 'get_snapshot':
        return { ...structuredClone(state.snapshot), logicalToday: args.logicalToday };
      case 'create_task':
        return { id: 'created-1', status: 'pending', subtasks: [], ...args.input };
      case 'shell:notification_permission':
        return 'granted';
      case 'list_recent_tasks':
        return [];
      case 'save_settings':
        // With persistSettings the saved record comes back in the next snapshot, normalised as
        // the store does it.
        if (!fixture.persistSettings) return null;
        state.snapshot.settings = storedSettings(args.settings);
        return structuredClone(state.snapshot.settings);
      default:
        return null;
    }
  }

  // A fresh page would seed the starter tasks into an empty day; tests opt in with onboardingSeeded: false.
  if (fixture.onboardingSeeded !== false) {
    try {
      window.localStorage.setItem('quillmere_onboarding_seeded_v1', '1');
    } catch {
      // storage the test made unreadable
    }
  }
  const delays = fixture.delays ?? {};
  window.__qmBridge = { calls, state, failures, delays };
  window.__quillmere = {
    windowLabel: 'main',
    queue: structuredClone(fixture.queued ?? []),
    dispatch(name, payload) {
      this.queue.push([name, payload]);
    },
  };
  const first = fixture.firstSnapshot;
  if (first) {
    const logicalToday = first.logicalToday ?? fixture.snapshot.logicalToday;
    const text = JSON.stringify({ ...state.snapshot, logicalToday });
    const asked = { logicalToday, text: null };
    const answer = () => (first.failure ? Promise.reject(first.failure) : Promise.resolve(text));
    asked.reply = (first.afterMs ? new Promise((ok) => setTimeout(ok, first.afterMs)).then(answer) : answer()).then(
      (t) => {
        asked.text = t;
        return t;
      },
    );
    asked.reply.catch(() => {});
    if (!first.afterMs && !first.failure) asked.text = text;
    window.__quillmere.firstSnapshot = asked;
  }
  window.webkit = {
    messageHandlers: {
      quillmere: {
        postMessage(message) {
          calls.push({ cmd: message.cmd, args: structuredClone(message.args), at: Date.now() });
          const queued = failures[message.cmd];
          const refusal = queued && queued.length > 0 ? queued.shift() : null;
          const outcome = () =>
            refusal !== null ? Promise.reject(refusal) : Promise.resolve(answer(message.cmd, message.args));
          const wait = delays[message.cmd];
          if (!wait) return outcome();
          return new Promise((ok) => setTimeout(ok, wait)).then(outcome);
        },
      },
    },
  };
}

export async function recordedCalls(page, { skipSnapshots = false } = {}) {
  const calls = await page.evaluate(() => window.__qmBridge.calls.map(({ cmd, args }) => ({ cmd, args })));
  return skipSnapshots ? calls.filter((c) => c.cmd !== 'get_snapshot') : calls;
}

export async function clearCalls(page) {
  await page.evaluate(() => {
    window.__qmBridge.calls.length = 0;
  });
}

export function dispatchNative(page, name, payload) {
  return page.evaluate(([n, p]) => window.__quillmere.dispatch(n, p), [name, payload ?? null]);
}
