// Texts of the date rules: recurrences, weekdays (indexed by weekday number, 0 = Sunday) and
// nearby days, as the labels and the capture line's day prefixes show them.
// The months as English titles name them.
export const MONTHS_EN = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

export default {
  zh: {
    recurrence: { daily: '每日', weekdays: '工作日', weekly: '每周' },
    weekdays: ['日', '一', '二', '三', '四', '五', '六'],
    weeklyOn: (weekday) => `每周${weekday}`,
    relativeDay: (days, monthDay, weekday) => {
      if (days === 1) return '明天';
      if (days === 2) return '后天';
      return `${monthDay} 周${weekday}`;
    },
    tomorrowPrefix: '明天 ',
    dayAfterPrefix: '后天 ',
  },
  en: {
    recurrence: { daily: 'Daily', weekdays: 'Weekdays', weekly: 'Weekly' },
    weekdays: ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'],
    weeklyOn: (weekday) => `Weekly · ${weekday}`,
    relativeDay: (days, monthDay, weekday) => {
      if (days === 1) return 'tomorrow';
      return `${weekday} (${monthDay})`;
    },
    tomorrowPrefix: 'Tomorrow ',
    dayAfterPrefix: '+2d ',
  },
};
