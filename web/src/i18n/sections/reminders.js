// Texts of the task alerts: one task's title and sentence, or one alert for several tasks.
export default {
  zh: {
    startTitle: 'Quillmere 开始提醒',
    urgentTitle: 'Quillmere 紧急提醒',
    taskTitle: 'Quillmere 任务提醒',
    startNow: (t) => `「${t}」已到计划开始时间`,
    startsIn: (t, m) => `「${t}」将在 ${m} 分钟后开始`,
    pastDue: (t) => `「${t}」已到达或超过截止时间`,
    dueIn: (t, m) => `「${t}」将在 ${m} 分钟后到期`,
    batchTitle: (n) => `Quillmere · ${n} 项任务时间提醒`,
    joiner: '、',
    more: ' 等',
  },
  en: {
    startTitle: 'Quillmere Start Reminder',
    urgentTitle: 'Quillmere Urgent Alert',
    taskTitle: 'Quillmere Task Reminder',
    startNow: (t) => `"${t}" is scheduled to start now`,
    startsIn: (t, m) => `"${t}" starts in ${m} min`,
    pastDue: (t) => `"${t}" is past its deadline`,
    dueIn: (t, m) => `"${t}" is due in ${m} min`,
    batchTitle: (n) => `Quillmere · ${n} Task Alerts`,
    joiner: ', ',
    more: ' ...',
  },
};
