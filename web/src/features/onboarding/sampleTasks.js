// The three starter tasks that teach the main gestures, in both languages.
import { uiText } from '../../i18n/uiText.js';
import { ONBOARDING_SOURCE } from '../../lib/taskRules.js';

const SHAPES = [
  { priority: 'P0', estimatedMin: 15, recurrence: null },
  { priority: 'P2', estimatedMin: 10, recurrence: null },
  { priority: 'P3', estimatedMin: 5, recurrence: 'daily' },
];

// Each sample as the create input for `logicalToday`, with its subtask titles. The quick-capture
// sample names the shortcut only while it is registered.
export function sampleTasks(locale, logicalToday, { captureShortcutWorks = true } = {}) {
  const text = uiText(locale).onboarding;
  const texts = text.sampleTasks;
  return SHAPES.map((shape, i) => ({
    input: {
      title: i === 1 && !captureShortcutWorks ? text.sampleCaptureWithoutShortcut : texts[i].title,
      priority: shape.priority,
      estimatedMin: shape.estimatedMin,
      notes: texts[i].notes,
      scheduledDate: logicalToday,
      recurrence: shape.recurrence,
      sourceApp: ONBOARDING_SOURCE,
    },
    subtasks: texts[i].subtasks,
  }));
}

export const isOnboardingTask = (task) => task?.sourceApp === ONBOARDING_SOURCE;
