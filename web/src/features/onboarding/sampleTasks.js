// The three starter tasks that teach the main gestures, in both languages.
import { ONBOARDING_SOURCE } from '../../lib/taskRules.js';

const SHAPES = [
  { priority: 'P0', estimatedMin: 15, recurrence: null },
  { priority: 'P2', estimatedMin: 10, recurrence: null },
  { priority: 'P3', estimatedMin: 5, recurrence: 'daily' },
];

// The quick-capture sample names the shortcut only while it is registered.
const CAPTURE_WITHOUT_SHORTCUT = {
  zh: '打开极速录入，试试「明早9点 必做 写周报 工作日」',
  en: 'Open Quick Capture and try typing "Tomorrow 14:00 !must Ship plan"',
};

const TEXTS = {
  zh: [
    {
      title: '点右侧「专注」再收起面板，体验桌面时间胶囊',
      notes: '双击时间胶囊可随时展开主面板，拖到屏幕左/右边缘会自动贴边收起，不遮挡视线。',
      subtasks: ['双击时间胶囊，快速在主面板与悬浮胶囊间切换', '把胶囊拖到屏幕左右边缘，试试柔和贴边吸附'],
    },
    {
      title: '按 ⌥Space / Alt+Space 呼出极速录入，试试「明早9点 必做 写周报 工作日」',
      notes: '极速录入支持自动识别优先级、时间、预估时长与「每日 / 工作日 / 每周」重复周期。',
      subtasks: [],
    },
    {
      title: '勾掉这条任务，点进「轨迹」看看嫩芽成长与隐私分享海报',
      notes: '带有「每日 / 工作日 / 每周」周期的任务，勾选完成后会自动为你排好下一期。',
      subtasks: [],
    },
  ],
  en: [
    {
      title: 'Click Focus, then collapse into the floating Time Capsule',
      notes: 'Double-click the Time Capsule anytime to expand back, or drag it to a screen edge to auto-dock.',
      subtasks: [
        'Double-click the capsule to switch between Panel & Capsule',
        'Drag the capsule to the left or right screen edge to auto-dock',
      ],
    },
    {
      title: 'Press Alt/⌥+Space and try typing "Tomorrow 14:00 !must Ship plan"',
      notes:
        'Quick Capture recognizes priority, time, duration, and recurrence (daily / weekdays / weekly) automatically.',
      subtasks: [],
    },
    {
      title: 'Check this off, then open Trajectory to view your Quillmere Echo poster',
      notes: 'Recurring tasks automatically schedule their next occurrence when completed.',
      subtasks: [],
    },
  ],
};

// Each sample as the create input for `logicalToday`, with its subtask titles.
export function sampleTasks(locale, logicalToday, { captureShortcutWorks = true } = {}) {
  const language = locale === 'en' ? 'en' : 'zh';
  const texts = TEXTS[language];
  return SHAPES.map((shape, i) => ({
    input: {
      title: i === 1 && !captureShortcutWorks ? CAPTURE_WITHOUT_SHORTCUT[language] : texts[i].title,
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
