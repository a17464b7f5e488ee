// Pure rules of the settings drawer: preview payloads, clamps, the rule editor's edits and badges.
import { uiText } from '../../i18n/uiText.js';
import { remindersMutedNow } from '../../lib/mute.js';

export const CAPSULE_SIZE_HINTS = Object.freeze({ compact: '240×30', standard: '280×34', large: '340×40' });
export const DEFAULT_PANEL_OPACITY = 0.92;
export const DEFAULT_CAPSULE_OPACITY = 0.84;
export const EDGE_PEEK_INTERVALS = [10, 15, 30];
export const REMINDER_PREVIEW_MS = 5200;
export const COPY_MARK_MS = 1800;
export const PULSE_NOTICE_MS = 2600;
export const APP_VERSION = '0.1.7';

export function capsuleSizeOf(settings) {
  const size = settings?.capsuleSize;
  return Object.hasOwn(CAPSULE_SIZE_HINTS, size ?? '') ? size : 'standard';
}

export const capsuleOpacityOf = (settings) => settings?.capsuleOpacity ?? DEFAULT_CAPSULE_OPACITY;
export const wholePercent = (value) => Math.round(Number(value) * 100);

export function capsulePreviewDurationMs(kind) {
  return kind === 'edge_peek' ? 6200 : 3400;
}

// The preview draws with at least 0.55 so a nearly transparent capsule is still seen.
export function capsulePreviewPayload({ kind, size, settings, locale, nowMs }) {
  const opacity = Math.min(1, Math.max(0.55, settings?.capsuleOpacity ?? 0.92));
  return {
    kind,
    capsuleSize: size ?? settings?.capsuleSize,
    dockEdge: settings?.capsuleDockEdge ?? 'none',
    opacity,
    locale,
    runId: nowMs,
  };
}

export function opacityResetVisible(settings) {
  return (
    Math.abs((settings?.opacity ?? DEFAULT_PANEL_OPACITY) - DEFAULT_PANEL_OPACITY) > 0.005 ||
    Math.abs(capsuleOpacityOf(settings) - DEFAULT_CAPSULE_OPACITY) > 0.005
  );
}

const clampInterval = (n) => Math.min(480, Math.max(5, n));

export function intervalFromText(text) {
  const n = Number.parseInt(String(text), 10);
  return clampInterval(Number.isNaN(n) ? 60 : n);
}

export function stepInterval(current, direction) {
  return direction < 0 ? Math.max(5, current - 5) : Math.min(480, current + 5);
}

export function newPeriodicRule(nowMs, title) {
  return {
    id: `rule-${nowMs}`,
    title,
    intervalMin: 60,
    startTime: '09:00',
    endTime: '18:00',
    weekdaysOnly: true,
    enabled: true,
    quietRanges: [{ startTime: '12:00', endTime: '13:30' }],
  };
}

export function replaceRule(rules, id, fields) {
  return rules.map((rule) => (rule.id === id ? { ...rule, ...fields } : rule));
}

export const removeRule = (rules, id) => rules.filter((rule) => rule.id !== id);

export function quietRangesWithAdded(ranges) {
  const hasLunch = ranges.some((r) => r.startTime === '12:00' && r.endTime === '13:30');
  return [...ranges, hasLunch ? { startTime: '18:00', endTime: '19:00' } : { startTime: '12:00', endTime: '13:30' }];
}

export function quietRangesWithEdit(ranges, index, fields) {
  return ranges.map((r, i) => (i === index ? { ...r, ...fields } : r));
}

export const quietRangesWithout = (ranges, index) => ranges.filter((_, i) => i !== index);

// "HH:MM" of an instant in local time; "" when it cannot be read.
export function localClockOf(instant) {
  const d = new Date(instant ?? '');
  if (Number.isNaN(d.getTime())) return '';
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}

export function reminderBadge(settings, now, text) {
  const muted = remindersMutedNow(settings, now);
  if (settings?.remindersMuted) return { label: text.mutedForever, muted };
  if (settings?.remindersMutedUntil && muted)
    return { label: text.mutedUntil(localClockOf(settings.remindersMutedUntil)), muted };
  return { label: text.alertsEnabled, muted };
}

export function aiStatusBadge(info, settings, text) {
  if (info?.running) return { label: text.aiStatusRunning(info.host, info.port), tone: 'running' };
  const enabled = info ? info.enabled : settings?.aiApiEnabled;
  return enabled ? { label: text.aiStatusStopped, tone: 'stopped' } : { label: text.aiStatusDisabled, tone: 'off' };
}

// Before the info arrives the badge's address falls back to loopback and the stored port.
export function aiAddressOf(info, settings) {
  return info ? { host: info.host, port: info.port } : { host: '127.0.0.1', port: settings?.aiApiPort };
}

export function pulseEvent(tool, locale) {
  const text = uiText(locale).settingsDrawer;
  return {
    sessionId: `pulse-${tool.id}`,
    tool: tool.tool,
    repo: 'Quillmere',
    stage: text.pulseStage(tool.name),
    status: 'needs_approval',
    prompt: text.pulsePrompt,
    toolCalls: 3,
  };
}

export const ROLLOVER_HOURS = Array.from({ length: 7 }, (_, h) => ({ value: h, label: `0${h}:00` }));
