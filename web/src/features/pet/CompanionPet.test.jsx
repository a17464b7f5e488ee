// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CompanionPet } from './CompanionPet.jsx';
import { StillPet } from './StillPet.jsx';

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let host;
let root;
beforeEach(() => {
  vi.useFakeTimers({ now: new Date(2026, 2, 11, 10, 0) });
  host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
  vi.useRealTimers();
});

const render = (el) => act(() => root.render(el));
const q = (sel) => host.querySelector(sel);

describe('CompanionPet', () => {
  it('petting an English dewdrop three times cycles its bubble; 2 s later the mood returns', () => {
    render(<CompanionPet variant="dewdrop" mood="idle" locale="en" showBubble />);
    const seen = [];
    for (let i = 0; i < 3; i += 1) {
      act(() => q('[data-companion-pet]').click());
      seen.push(q('[data-pet-bubble]').textContent);
    }
    expect(seen).toEqual([
      'Gentle ripples, good momentum!',
      'Headpat received, +1 calm energy',
      'Gentle ripples, good momentum!',
    ]);
    expect(q('[data-pet-mood]').dataset.petMood).toBe('petted');
    expect(q('[data-companion-pet]').title).toBe('Gentle ripples, good momentum! · Click to pet');
    act(() => vi.advanceTimersByTime(1999));
    expect(q('[data-pet-bubble]')).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(q('[data-pet-bubble]')).toBeNull();
    expect(q('[data-pet-mood]').dataset.petMood).toBe('idle');
    // Counter 3 is odd, so the idle pet says its mood line, not the greeting.
    expect(q('[data-companion-pet]').title).toBe('Taking it gently, right beside you · Click to pet');
  });

  it('without the bubble a click changes only the mood and the tooltip; the click stops at the pet', () => {
    const behind = vi.fn();
    document.body.addEventListener('click', behind);
    render(<CompanionPet variant="cat" mood="focusing" locale="zh-CN" />);
    act(() => q('[data-companion-pet]').click());
    expect(q('[data-pet-bubble]')).toBeNull();
    expect(q('[data-companion-pet]').title).toBe('蹭蹭你，专注力满格！ · 点击撸一撸');
    expect(behind).not.toHaveBeenCalled();
    document.body.removeEventListener('click', behind);
  });

  it('at 13:00 an idle pet greets with an even counter', () => {
    vi.setSystemTime(new Date(2026, 2, 11, 13, 0));
    render(<CompanionPet variant="otter" mood="idle" locale="zh-CN" />);
    expect(q('[data-companion-pet]').title).toBe('午间小憩喝口热茶，慢慢来 · 点击撸一撸');
  });
});

describe('StillPet', () => {
  it.each([
    [0, 0],
    [50 * 60, 1],
    [95 * 60, 2],
  ])('after %s s of focus it shows %s sparkles', (sec, sparkles) => {
    render(<StillPet variant="dewdrop" mood="focusing" focusedSec={sec} />);
    expect(host.querySelectorAll('[data-pet-sparkle]').length).toBe(sparkles);
  });

  it('a reminder hides the time-phase decoration; night adds moon and sleep marks', () => {
    render(<StillPet variant="cat" mood="reminder" phase="night" />);
    expect(q('[data-pet-decor]')).toBeNull();
    render(<StillPet variant="cat" mood="sleepy" phase="night" />);
    expect([...host.querySelectorAll('[data-pet-decor]')].map((e) => e.dataset.petDecor)).toEqual(['moon', 'zzz']);
    render(<StillPet variant="cat" mood="idle" phase="morning" />);
    expect(q('[data-pet-decor]').dataset.petDecor).toBe('sun');
    expect(q('.qm-pet-body').classList.contains('qm-pet-morning-stretch')).toBe(true);
  });

  it('an unknown variant draws the dewdrop', () => {
    render(<StillPet variant="dragon" mood="idle" />);
    expect(q('[data-pet-variant]').dataset.petVariant).toBe('dewdrop');
  });
});
