// What the poster and the captions say, from the share data: the copy block, the three
// figures, the caption lines and the proposed file name. Titles appear only outside private mode.
import { formatFocusMinutes } from '../../lib/timeFormat.js';

export const POSTER_FORMATS = {
  mobile: { id: 'mobile', width: 900, height: 1200, ratio: '3 / 4' },
  desktop: { id: 'desktop', width: 1600, height: 900, ratio: '16 / 9' },
};
export const FORMAT_IDS = ['mobile', 'desktop'];
export const CAPTION_STYLES = ['moments', 'xiaohongshu', 'minimal'];
const DEEP_FOCUS_SEC = 14_400;

// The template values every poster and caption text draws from.
export function figuresOf(data, { privacy = false } = {}) {
  return {
    days: data.rangeDays,
    duration: formatFocusMinutes(data.totalFocusedSec),
    focusedSec: data.totalFocusedSec,
    done: data.totalCompleted,
    active: data.activeDays,
    a: Math.max(1, data.activeDays),
    streak: data.streakDays,
    hp: data.highPriorityDone,
    steps: data.totalSubtasksDone,
    label: data.peakWindowLabel,
    range: data.peakWindowRange,
    first: privacy ? null : (data.highlights[0]?.title ?? null),
  };
}

// texts: the dictionary's sharePoster section. The first rule that applies wins.
export function posterCopy(data, texts) {
  const f = figuresOf(data);
  if (f.done === 0 && f.focusedSec === 0) return texts.copyQuiet;
  if (f.streak >= 5) return texts.copyStreak(f);
  if (f.hp >= 2) return texts.copyHighPriority(f);
  if (f.focusedSec >= DEEP_FOCUS_SEC) return texts.copyDeep(f);
  return texts.copyGentle(f);
}

export function posterFigures(data, texts) {
  const f = figuresOf(data);
  return [
    {
      label: texts.figureFocused,
      value: f.duration,
      sub: f.label ? texts.figurePeak(f.label) : texts.figureEveryMinute,
      tone: 'accent',
    },
    {
      label: texts.figureCompleted,
      value: texts.figureCompletedValue(f.done),
      sub: f.hp > 0 ? texts.figureKey(f.hp) : texts.figureSteps(f.steps),
      tone: 'emerald',
    },
    {
      label: texts.figureRhythm,
      value: f.streak >= 2 ? texts.figureStreak(f.streak) : texts.figureActive(f.active),
      sub: texts.figureActiveIn(f.days),
      tone: 'amber',
    },
  ];
}

export function captionText(style, data, texts, { privacy = false } = {}) {
  const build = texts.captions[style] ?? texts.captions.moments;
  const f = { ...figuresOf(data, { privacy }), headline: posterCopy(data, texts).headline };
  return build(f).join('\n');
}

export function shareFileName(data, formatId, texts) {
  return texts.fileName(data.rangeDays, formatId, data.logicalToday);
}
