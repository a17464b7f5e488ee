// Small task rules several screens share.
import { uiText } from '../i18n/uiText.js';

const FOCUS_STATE_CYCLE = { focusing: 'waiting', waiting: 'needs_attention', needs_attention: 'focusing' };

export function nextFocusState(state) {
  return FOCUS_STATE_CYCLE[state] ?? 'waiting';
}

export function hasAgentContext(task, force = false) {
  if (force) return true;
  if (task.focusState && task.focusState !== 'focusing') return true;
  if (task.attentionMessage) return true;
  return [task.sourceApp, task.sourceBundleId, task.sourceWindowTitle, task.sourcePid, task.sourceCwd].some(
    (v) => v != null && v !== '',
  );
}

// The starter tasks carry this mark as their source application; it names no window.
export const ONBOARDING_SOURCE = 'onboarding';

export function hasSourceWindow(task) {
  const app = task.sourceApp === ONBOARDING_SOURCE ? null : task.sourceApp;
  return [app, task.sourceBundleId, task.sourceWindowTitle, task.sourcePid].some((v) => v != null && v !== '');
}

// The style is always "code": a priority is shown as its code.
export function priorityOptions(_style, locale) {
  const labels = uiText(locale).priorities;
  return ['P0', 'P1', 'P2', 'P3'].map((value) => ({ value, label: labels[value], short: value }));
}

const URL_ONLY = /^https?:\/\/\S+$/i;

// The notes as one web address, or null when they are anything else.
export function notesLink(notes) {
  const trimmed = String(notes ?? '').trim();
  return URL_ONLY.test(trimmed) ? trimmed : null;
}
