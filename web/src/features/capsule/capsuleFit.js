// What the focused pill's toolbar shows, chosen from estimated text widths, never by measuring.
import { uiText } from '../../i18n/uiText.js';

const isCjk = (code) => (code >= 0x3000 && code <= 0x9fff) || (code >= 0xf900 && code <= 0xfaff);

export function estimateTextWidth(text, px) {
  let sum = 0;
  for (const ch of String(text ?? '')) {
    const code = ch.codePointAt(0);
    if (isCjk(code)) sum += (10.5 * px) / 10;
    else if (ch === ' ') sum += (3.5 * px) / 10;
    else sum += (6.4 * px) / 10;
  }
  return Math.ceil(sum);
}

export function focusStateShortLabel(state, locale, focusingLabel, compact) {
  const text = uiText(locale).capsule;
  if (state === 'needs_attention') return text.stateReviewShort;
  if (state === 'waiting') return compact ? text.stateWaitingCompact : text.stateWaitingShort;
  return focusingLabel;
}

export const todayPrefix = (locale) => uiText(locale).capsule.todayPrefix;

export function estimateToolbarWidth(input, flags) {
  const compact = input.size === 'compact';
  const meta = compact ? 9.5 : 10;
  const padding = flags.dense ? 12 : 16;
  const gap = flags.dense ? 2 : 4;
  const icon = flags.tightIcons ? 16 : 20;
  const completeButton = flags.tightIcons ? 18 : 22;
  const items = [];
  if (flags.aiChip) items.push(24 + estimateTextWidth('AI', 9.5));
  const prefix = flags.todayPrefix ? estimateTextWidth(todayPrefix(input.locale), meta) + 4 : 0;
  items.push(22 + prefix + estimateTextWidth(input.durationText, meta));
  if (input.carousel) items.push(34);
  items.push(icon, completeButton);
  if (flags.subtasksButton) items.push(flags.subtaskCount ? 26 + estimateTextWidth(input.subtaskLabel, 10) : icon);
  if (flags.stateChip) {
    const label = focusStateShortLabel(input.focusState, input.locale, input.focusingLabel, flags.compactStateLabel);
    items.push((compact || flags.dense ? 8 : 12) + estimateTextWidth(label, 9.5));
  }
  if (flags.source) items.push(icon);
  if (flags.noteLink) items.push(icon);
  if (input.docked) items.push(icon);
  items.push(icon, icon);
  return padding + items.reduce((a, b) => a + b, 0) + (items.length - 1) * gap;
}

// Each step at most once, in this order; a step that changes nothing is not re-estimated.
const SHRINK_STEPS = [
  () => ({ aiChip: false }),
  () => ({ subtaskCount: false }),
  () => ({ todayPrefix: false }),
  () => ({ dense: true }),
  () => ({ compactStateLabel: true }),
  () => ({ tightIcons: true }),
  () => ({ noteLink: false }),
  (input) => (input.carousel ? {} : { subtasksButton: false }),
  () => ({ source: false }),
  () => ({ stateChip: false }),
];

export function fitCapsuleContent(input) {
  const large = input.size === 'large';
  const compact = input.size === 'compact';
  let flags = {
    dense: !large,
    tightIcons: compact,
    aiChip: large && Boolean(input.aiPulse),
    todayPrefix: large,
    subtasksButton: Boolean(input.hasSubtasks) && (!compact || Boolean(input.carousel)),
    subtaskCount: large && Boolean(input.hasSubtasks),
    stateChip: Boolean(input.hasFocusState),
    compactStateLabel: !large,
    source: Boolean(input.hasSource),
    noteLink: Boolean(input.hasNoteLink) && !(compact && input.carousel),
  };
  const limit = Math.max(180, input.sizeWidth - 6);
  let estimate = estimateToolbarWidth(input, flags);
  for (const step of SHRINK_STEPS) {
    if (estimate <= limit) break;
    const change = step(input);
    const changes = Object.entries(change).some(([key, value]) => flags[key] !== value);
    if (!changes) continue;
    flags = { ...flags, ...change };
    estimate = estimateToolbarWidth(input, flags);
  }
  return { ...flags, estimate, limit };
}
