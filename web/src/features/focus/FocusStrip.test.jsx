// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FocusStrip } from './FocusStrip.jsx';
import { createImeGuard } from '../../components/useImeGuard.js';
import { task } from '../../testing/records.js';

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

const focused = (id, over = {}) => task(id, { isFocused: true, ...over });

describe('FocusStrip', () => {
  let container;
  let root;
  let calls;
  beforeEach(() => {
    vi.useFakeTimers();
    container = document.createElement('div');
    document.body.appendChild(container);
    root = createRoot(container);
    calls = [];
  });
  afterEach(() => {
    act(() => root.unmount());
    container.remove();
    vi.useRealTimers();
  });

  const render = (tasks, props = {}) => {
    const record =
      (name) =>
      (...args) =>
        calls.push([name, ...args]);
    act(() =>
      root.render(
        <FocusStrip
          focusedTasks={tasks}
          locale="en"
          collapsed={false}
          onToggleCollapse={record('collapse')}
          onToggleFocus={record('focus')}
          onToggleComplete={(t) => calls.push(['complete', t.id])}
          onStopFocus={record('stop')}
          onSetFocusState={record('state')}
          onJumpToSource={record('jump')}
          onToggleSubtask={record('subtask')}
          onAddSubtask={record('add')}
          {...props}
        />,
      ),
    );
  };
  const title = (id) => container.querySelector(`[data-focus-row="${id}"] [data-focus-title]`);
  const click = (el, type = 'click') => act(() => el.dispatchEvent(new MouseEvent(type, { bubbles: true })));

  it('draws nothing without focused tasks and counts up to four', () => {
    render([]);
    expect(container.innerHTML).toBe('');
    render(['a', 'b', 'c', 'd'].map((id) => focused(id)));
    expect(container.textContent).toContain('Parallel Focus (4/4)');
  });

  it('names the running task when collapsed', () => {
    render([focused('a'), focused('b', { focusStartedAt: '2026-03-11T09:00:00Z' })], {
      collapsed: true,
      locale: 'zh-CN',
    });
    expect(container.textContent).toContain('并行专注中（2/4）');
    expect(container.textContent).toContain('· Task b');
    expect(container.querySelector('[data-focus-row]')).toBeNull();
  });

  it('makes a paused task primary on a single click after 190 ms; a running one ignores it', () => {
    render([focused('run', { focusStartedAt: '2026-03-11T09:00:00Z' }), focused('paused')]);
    click(title('run'));
    act(() => vi.advanceTimersByTime(400));
    expect(calls).toEqual([]);
    click(title('paused'));
    act(() => vi.advanceTimersByTime(189));
    expect(calls).toEqual([]);
    act(() => vi.advanceTimersByTime(1));
    expect(calls).toEqual([['focus', 'paused']]);
  });

  it('cancels the waiting click on a double click and expands the row with its steps', () => {
    const subtasks = [
      { id: 's1', title: 'first', completed: true },
      { id: 's2', title: 'second', completed: false },
    ];
    render([focused('run', { focusStartedAt: '2026-03-11T09:00:00Z', subtasks }), focused('p', { subtasks })]);
    expect(container.textContent).toContain('Next:second');
    click(title('p'));
    click(title('p'), 'dblclick');
    act(() => vi.advanceTimersByTime(500));
    expect(calls).toEqual([]);
    const row = container.querySelector('[data-focus-row="p"]');
    expect(row.querySelectorAll('[data-subtask]')).toHaveLength(2);
    click(row.querySelector('[data-subtask="s2"]'));
    expect(calls).toEqual([['subtask', 's2']]);
  });

  describe('the add-a-step line of an expanded row', () => {
    const expandedRow = (onAddSubtask) => {
      render([focused('p')], { onAddSubtask });
      click(title('p'), 'dblclick');
      act(() => vi.advanceTimersByTime(500));
      return container.querySelector('[data-focus-row="p"] input');
    };
    const type = (input, value) =>
      act(() => {
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, value);
        input.dispatchEvent(new Event('input', { bubbles: true }));
      });
    const enter = (input) =>
      act(() => input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true })));

    it.each([
      ['clears the field once the store has the step', { ok: true }, ''],
      ['keeps the typed step when the add fails', { ok: false, error: new Error('database is locked') }, '  Call Ana '],
    ])('%s', async (_name, outcome, left) => {
      let answer;
      const adds = [];
      const input = expandedRow((...args) => {
        adds.push(args);
        return new Promise((resolve) => (answer = resolve));
      });
      type(input, '  Call Ana ');
      enter(input);
      // A second Enter before the answer adds nothing more.
      enter(input);
      expect(adds).toEqual([['p', 'Call Ana']]);
      expect(input.value).toBe('  Call Ana ');
      await act(async () => answer(outcome));
      expect(input.value).toBe(left);
    });
  });

  it('shows the state badge only with agent context and steps through the states', () => {
    render([focused('plain'), focused('agent', { focusState: 'waiting', sourceApp: 'Terminal' })]);
    expect(container.querySelector('[data-focus-row="plain"] [data-state-badge]')).toBeNull();
    const badge = container.querySelector('[data-focus-row="agent"] [data-state-badge]');
    expect(badge.textContent).toBe('Waiting · Terminal');
    click(badge);
    expect(calls).toEqual([['state', 'agent', 'needs_attention']]);
    render([focused('plain')], { showFocusStateBadges: true });
    expect(container.querySelector('[data-state-badge]').textContent).toBe('Paused');
  });

  it('shows titles and messages from agents as text, not markup', () => {
    render([focused('x', { title: '<img src=x onerror=alert(1)>', attentionMessage: '<b>done</b>' })]);
    expect(container.querySelector('img')).toBeNull();
    expect(container.querySelector('b')).toBeNull();
    expect(container.textContent).toContain('<img src=x onerror=alert(1)>');
  });
});

describe('createImeGuard', () => {
  it.each([
    [20, true],
    [40, false],
  ])('an Enter %i ms after a composition ended is composition: %s', (gap, expected) => {
    let t = 1000;
    const guard = createImeGuard(() => t);
    guard.onCompositionStart();
    expect(guard.isImeEvent({ key: 'Enter' })).toBe(true);
    guard.onCompositionEnd();
    t += gap;
    expect(guard.isImeEvent({ key: 'Enter' })).toBe(expected);
  });

  it.each([
    [{ key: 'Enter', keyCode: 229 }, true],
    [{ key: 'Process' }, true],
    [{ key: 'Enter', nativeEvent: { isComposing: true } }, true],
    [{ key: 'Enter', keyCode: 13 }, false],
  ])('%j without a composition start: %s', (event, expected) => {
    expect(createImeGuard(() => 0).isImeEvent(event)).toBe(expected);
  });
});
