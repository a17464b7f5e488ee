// The companion pet's moods, time phases, milestones and lines.
import { uiText } from '../../i18n/uiText.js';

export const PET_VARIANTS = ['dewdrop', 'cat', 'otter'];
export const petVariantOf = (variant) => (PET_VARIANTS.includes(variant) ? variant : 'dewdrop');

export function petTimePhase(now = new Date()) {
  const h = now.getHours();
  if (h >= 6 && h <= 8) return 'morning';
  if (h >= 9 && h <= 11) return 'day';
  if (h >= 12 && h <= 13) return 'noon';
  if (h >= 14 && h <= 17) return 'afternoon';
  if (h >= 18 && h <= 21) return 'evening';
  return 'night';
}

export function focusMilestone(focusedSec) {
  if (focusedSec >= 5400) return 'deep90';
  if (focusedSec >= 2700) return 'flow45';
  return 'none';
}

export function defaultPetMood(
  focusing,
  celebrating = false,
  reminder = false,
  allDoneToday = false,
  now = new Date(),
) {
  if (celebrating) return 'celebrating';
  if (reminder) return 'reminder';
  if (focusing) return 'focusing';
  const h = now.getHours();
  if (h >= 22 || h < 6) return 'sleepy';
  if (allDoneToday) return 'celebrating';
  return 'idle';
}

export function petLine(variant, mood, locale, counter, phase, milestone) {
  const text = uiText(locale).pet;
  if (mood === 'focusing' && text.milestones[milestone]) return text.milestones[milestone];
  const n = Math.abs(Math.trunc(counter) || 0);
  if ((mood === 'idle' || mood === 'sleepy') && text.greetings[phase] && n % 2 === 0) return text.greetings[phase];
  const moods = text.lines[petVariantOf(variant)];
  const list = moods[mood] ?? moods.idle;
  return list[n % list.length];
}

export const petTooltip = (line, locale) => `${line}${uiText(locale).pet.tooltipSuffix}`;
