import { isRunningTask } from '../../lib/focusTime.js';

// What the exit ritual says: chosen by the hour, the day's counts and its focused time.
export const EXIT_RITUAL_TEXTS = {
  zh: {
    headline: {
      night: '夜深了，今天就到这里吧',
      evening: '辛苦了，今日已可安心收工',
      day: '暂别片刻，Quillmere为你守好进度',
    },
    whisperAllClear: '今日事项已全部清空，你比想象中更从容笃定。',
    whisperProgress: '哪怕只是推进了一小步，水面也已泛起向前的涟漪。',
    whisperSlowDay: '今天允许自己慢一点，留白也是生活节奏的一部分。',
    reassurancePending: (n) => `剩余 ${n} 项待办已为你妥善保留，明天见。`,
    reassuranceAllSaved: '所有记录均已安稳保存在本地，下一次专注再会。',
    quitNight: '晚安，安心退出',
    quit: '安心收工',
    saving: '正在妥善保存...',
    close: '关闭',
    doneLabel: '今日完成',
    doneValue: (n) => `${n} 项`,
    focusLabel: '今日专注',
    runningNote: '退出前会自动暂停并记录当前进行中的专注时长',
    keepCapsule: '先收成胶囊',
    stay: '再陪我一会儿',
  },
  en: {
    headline: {
      night: 'Late evening — time to rest',
      evening: 'Great work today, ready to wrap up?',
      day: 'Stepping away for a calm break?',
    },
    whisperAllClear: 'Every task on today’s list is complete. You showed up with quiet steadiness.',
    whisperProgress: 'Every focused minute leaves a gentle ripple forward. Give yourself credit for today.',
    whisperSlowDay: 'Slow days count too. Leaving white space is part of a healthy rhythm.',
    reassurancePending: (n) => `${n} remaining ${n === 1 ? 'task is' : 'tasks are'} safely saved for when you return.`,
    reassuranceAllSaved: 'Everything is safely saved locally. See you next time.',
    quitNight: 'Good Night & Quit',
    quit: 'Wrap Up & Quit',
    saving: 'Saving...',
    close: 'Close',
    doneLabel: 'Done',
    doneValue: (n) => String(n),
    focusLabel: 'Focused',
    runningNote: 'Active focus timer will be saved automatically before quitting',
    keepCapsule: 'Keep Capsule',
    stay: 'Stay a While',
  },
};

export const exitRitualTexts = (locale) => (locale === 'en' ? EXIT_RITUAL_TEXTS.en : EXIT_RITUAL_TEXTS.zh);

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
// timer (one failure does not stop the others), then ask the native side to quit.
export async function confirmQuit({ focusedTasks, toggleFocus, quitApp, silenceAmbient }) {
  silenceAmbient?.();
  for (const task of focusedTasks) {
    if (!isRunningTask(task)) continue;
    try {
      await toggleFocus(task.id);
    } catch {
      // the native quit pauses whatever is still running
    }
  }
  await quitApp();
}
