// The quick guide's five cards; {capture} and {switch} are the user's own shortcuts.
const CARDS = [
  {
    tone: 'accent',
    icon: 'zap',
    title: ['全局极速录入 & 智能识别', 'Quick Capture & Smart Parsing'],
    badge: (s) => [s.capture, s.capture],
    body: [
      '随时随地按下快捷键记一笔。支持自然语言，如输入「明早9点 必做 写周报 工作日」，自动识别时间、优先级与重复周期。',
      'Press anywhere to jot down a task. Type "Tomorrow 9:00 !must Weekly report weekdays" to auto-fill time, priority, and recurrence.',
    ],
  },
  {
    tone: 'emerald',
    icon: 'timer',
    title: ['时间胶囊 & 贴边吸附', 'Floating Time Capsule'],
    badge: (s) => [s.switch, s.switch],
    body: [
      '最多并行专注 4 项任务，胶囊光晕随优先级变色。双击胶囊可展开主面板，拖到屏幕左右边缘会自动贴边收起不遮挡。',
      'Focus up to 4 tasks in parallel. Double-click the capsule to expand/collapse, or drag it to a screen edge to auto-dock gently.',
    ],
  },
  {
    tone: 'amber',
    icon: 'repeat',
    title: ['重复任务（每日 / 工作日 / 每周）', 'Recurring Rhythms'],
    badge: () => ['自动续期', 'Auto-schedule'],
    body: [
      '给日报、周会或习惯设置周期后，每次勾选完成都会自动排入下一期（工作日自动跳过周末），并重置子步骤。',
      'Mark a task Daily, Weekdays, or Weekly. Once checked off, Quillmere automatically schedules the next occurrence with its subtasks reset.',
    ],
  },
  {
    tone: 'violet',
    icon: 'headphones',
    title: ['Quillmere环境音 & 投屏免打扰', 'Ambient Sound & Presentation DND'],
    badge: () => ['微雨 · 溪流 · 林风', 'Rain · Stream · Forest'],
    body: [
      '点击顶部耳机图标可开启离线白噪音（微雨/溪流/林风），或一键开启「投屏免打扰」隐藏胶囊并静音提醒。',
      'Tap the headphones icon in the header for soft Rain, Stream, or Forest audio, or toggle Presentation DND to hide the capsule & mute alerts during meetings.',
    ],
  },
  {
    tone: 'rose',
    icon: 'sparkles',
    title: ['轨迹复盘 & Quillmere回声海报', 'Trajectory & Privacy Share Poster'],
    badge: () => ['7天 / 30天', '7d / 30d'],
    body: [
      '切到「轨迹」查看专注节奏与嫩芽成长，一键生成 3:4 情绪海报；开启「隐藏任务名」可在保护工作隐私的前提下分享。',
      'Switch to Trajectory to review your focus rhythm and generate a 3:4 shareable poster — toggle "Hide Task Titles" to protect work privacy.',
    ],
  },
];

export function quickGuideCards(locale, shortcuts) {
  const i = locale === 'en' ? 1 : 0;
  return CARDS.map((card) => ({
    tone: card.tone,
    icon: card.icon,
    title: card.title[i],
    badge: card.badge(shortcuts)[i],
    body: card.body[i],
  }));
}

export const GUIDE_TEXTS = {
  zh: {
    label: '30 秒上手速查卡',
    title: 'Quillmere 30 秒速查卡',
    subtitle: '核心手势、快捷键与沉浸玩法',
    close: '关闭',
    tip: '提示：隐藏胶囊后，随时可点击系统托盘图标再次恢复窗口或退出投屏免打扰。',
    replay: '重新加载示范任务',
    done: '开始专注',
  },
  en: {
    label: '30-Second Quick Guide',
    title: '30-Second Quick Guide',
    subtitle: 'Core gestures, shortcuts & calm focus rituals',
    close: 'Close',
    tip: 'Tip: You can also toggle Presentation DND anytime from the system tray icon.',
    replay: 'Load Starter Tasks',
    done: 'Got it',
  },
};
