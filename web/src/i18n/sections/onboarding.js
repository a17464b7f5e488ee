// Texts of the first run: the starter banners, the quick guide and its cards, the three starter tasks.
export default {
  zh: {
    starter: {
      text: '新手体验 · 勾掉示范任务即可熟悉核心玩法',
      guide: '速查卡',
      clear: '清空示例',
    },
    emptyStarter: {
      load: '体验 3 条示范任务',
      guide: '30 秒速查卡',
    },
    guide: {
      label: '30 秒上手速查卡',
      title: 'Quillmere 30 秒速查卡',
      subtitle: '核心手势、快捷键与沉浸玩法',
      close: '关闭',
      tip: '提示：隐藏胶囊后，随时可点击系统托盘图标再次恢复窗口或退出投屏免打扰。',
      replay: '重新加载示范任务',
      done: '开始专注',
    },
    guideCards: [
      {
        title: '全局极速录入 & 智能识别',
        badge: (shortcuts) => shortcuts.capture,
        body: '随时随地按下快捷键记一笔。支持自然语言，如输入「明早9点 必做 写周报 工作日」，自动识别时间、优先级与重复周期。',
      },
      {
        title: '时间胶囊 & 贴边吸附',
        badge: (shortcuts) => shortcuts.switch,
        body: '最多并行专注 4 项任务，胶囊光晕随优先级变色。双击胶囊可展开主面板，拖到屏幕左右边缘会自动贴边收起不遮挡。',
      },
      {
        title: '重复任务（每日 / 工作日 / 每周）',
        badge: '自动续期',
        body: '给日报、周会或习惯设置周期后，每次勾选完成都会自动排入下一期（工作日自动跳过周末），并重置子步骤。',
      },
      {
        title: 'Quillmere环境音 & 投屏免打扰',
        badge: '微雨 · 溪流 · 林风',
        body: '点击顶部耳机图标可开启离线白噪音（微雨/溪流/林风），或一键开启「投屏免打扰」隐藏胶囊并静音提醒。',
      },
      {
        title: '轨迹复盘 & Quillmere回声海报',
        badge: '7天 / 30天',
        body: '切到「轨迹」查看专注节奏与嫩芽成长，一键生成 3:4 情绪海报；开启「隐藏任务名」可在保护工作隐私的前提下分享。',
      },
    ],
    sampleCaptureWithoutShortcut: '打开极速录入，试试「明早9点 必做 写周报 工作日」',
    sampleTasks: [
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
  },
  en: {
    starter: {
      text: 'Starter guide · Check off the sample tasks to explore',
      guide: 'Guide',
      clear: 'Clear',
    },
    emptyStarter: {
      load: 'Load 3 Starter Tasks',
      guide: '30s Quick Guide',
    },
    guide: {
      label: '30-Second Quick Guide',
      title: '30-Second Quick Guide',
      subtitle: 'Core gestures, shortcuts & calm focus rituals',
      close: 'Close',
      tip: 'Tip: You can also toggle Presentation DND anytime from the system tray icon.',
      replay: 'Load Starter Tasks',
      done: 'Got it',
    },
    guideCards: [
      {
        title: 'Quick Capture & Smart Parsing',
        badge: (shortcuts) => shortcuts.capture,
        body: 'Press anywhere to jot down a task. Type "Tomorrow 9:00 !must Weekly report weekdays" to auto-fill time, priority, and recurrence.',
      },
      {
        title: 'Floating Time Capsule',
        badge: (shortcuts) => shortcuts.switch,
        body: 'Focus up to 4 tasks in parallel. Double-click the capsule to expand/collapse, or drag it to a screen edge to auto-dock gently.',
      },
      {
        title: 'Recurring Rhythms',
        badge: 'Auto-schedule',
        body: 'Mark a task Daily, Weekdays, or Weekly. Once checked off, Quillmere automatically schedules the next occurrence with its subtasks reset.',
      },
      {
        title: 'Ambient Sound & Presentation DND',
        badge: 'Rain · Stream · Forest',
        body: 'Tap the headphones icon in the header for soft Rain, Stream, or Forest audio, or toggle Presentation DND to hide the capsule & mute alerts during meetings.',
      },
      {
        title: 'Trajectory & Privacy Share Poster',
        badge: '7d / 30d',
        body: 'Switch to Trajectory to review your focus rhythm and generate a 3:4 shareable poster — toggle "Hide Task Titles" to protect work privacy.',
      },
    ],
    sampleCaptureWithoutShortcut: 'Open Quick Capture and try typing "Tomorrow 14:00 !must Ship plan"',
    sampleTasks: [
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
  },
};
