import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { reportPageFault } from '../../api/pageLog.js';
import { uiText } from '../../i18n/uiText.js';
import { isRunningTask } from '../../lib/focusTime.js';

// What the exit ritual says: chosen by the hour, the day's counts and its focused time.

export const exitRitualTexts = (locale) => uiText(locale).panel.exitRitual;

export function ritualPhase(hour) {
  if (hour >= 21 || hour < 5) return 'night';
  if (hour >= 17) return 'evening';
  return 'day';
}

function whisperOf(text, completedCount, pendingCount, todayFocusedSec) {
  if (pendingCount === 0 && completedCount > 0) return text.whisperAllClear;
  if (completedCount > 0 || todayFocusedSec >= 60) return text.whisperProgress;
  return text.whisperSlowDay;
}

export function exitRitualContent({ hour, completedCount, pendingCount, todayFocusedSec, locale }) {
  const text = exitRitualTexts(locale);
  const phase = ritualPhase(hour);
  return {
    phase,
    headline: text.headline[phase],
    whisper: whisperOf(text, completedCount, pendingCount, todayFocusedSec),
    reassurance: pendingCount > 0 ? text.reassurancePending(pendingCount) : text.reassuranceAllSaved,
    quitLabel: phase === 'night' ? text.quitNight : text.quit,
  };
}

// The confirmation behind the quit button: silence the ambient sound, pause every running
// timer (one failure does not stop the others), then ask the native side to quit. Only the quit's
// own failure comes back: nothing before it may keep the application from ending.
export async function confirmQuit({ focusedTasks, toggleFocus, quitApp, silenceAmbient }) {
  try {
    silenceAmbient?.();
  } catch (error) {
    reportPageFault('exit-ritual', error);
  }
  for (const task of focusedTasks) {
    // the native quit pauses whatever is still running
    if (isRunningTask(task)) await runAction(ON_FAILURE.STOP, () => toggleFocus(task.id));
  }
  await runAction(ON_FAILURE.RETURN, () => quitApp());
}

export function quitForTheDay(focusedTasks, silenceAmbient) {
  return confirmQuit({
    focusedTasks,
    toggleFocus: backendApi.toggleFocus,
    quitApp: backendApi.quitApp,
    silenceAmbient,
  });
}
