// Texts of the appearance choosers: each palette's and font preset's name and description.
export default {
  zh: {
    palettes: {
      'apple-light': {
        name: '暖瓷白',
        description: '柔和暖白纸感，极细发丝描边',
      },
      'silver-mist': {
        name: '清露银霜',
        description: 'Apple 极简银灰，通透清冷',
      },
      'warm-paper': {
        name: '宣纸米白',
        description: '护眼羊皮米色，配墨青强调',
      },
      'celadon-light': {
        name: '晨雾青瓷',
        description: '淡雅雨后青灰，沉静舒缓',
      },
      graphite: {
        name: '石墨暖灰',
        description: '低对比度暖石墨，久看不累',
      },
      'apple-dark': {
        name: '深空钛',
        description: '深邃钛黑玻璃，纯粹高质感',
      },
      obsidian: {
        name: '极夜冰川',
        description: '静谧深蓝夜幕，冰蓝微光',
      },
      forest: {
        name: '松烟墨绿',
        description: '暗调松林墨绿，自然疗愈',
      },
    },
    fonts: {
      apple: {
        name: '系统原生 · 双端适配',
        description: 'macOS SF Pro 苹方 / Win Segoe UI 雅黑 UI',
      },
      modern: {
        name: '现代几何 · 极简',
        description: 'Inter / 鸿蒙黑体 / 思源黑体',
      },
      humanist: {
        name: '温润人文 · 舒缓',
        description: 'Avenir / 霞鹜文楷 / 冬青黑体',
      },
      serif: {
        name: '沉静衬线 · 书卷',
        description: 'New York 宋体 / Georgia 思源宋体',
      },
      mono: {
        name: '极客等宽 · Mono',
        description: 'SF Mono / Cascadia Code / JetBrains',
      },
    },
  },
  en: {
    palettes: {
      'apple-light': {
        name: 'Warm Porcelain',
        description: 'Warm porcelain with hairline borders',
      },
      'silver-mist': {
        name: 'Silver Mist',
        description: 'Minimalist Apple silver frost',
      },
      'warm-paper': {
        name: 'Warm Paper',
        description: 'Eye-friendly warm paper & teal',
      },
      'celadon-light': {
        name: 'Celadon Mist',
        description: 'Serene morning celadon mist',
      },
      graphite: {
        name: 'Warm Graphite',
        description: 'Soft warm graphite for long focus',
      },
      'apple-dark': {
        name: 'Space Titanium',
        description: 'Deep titanium glass contrast',
      },
      obsidian: {
        name: 'Glacier Night',
        description: 'Calm deep midnight & glacier blue',
      },
      forest: {
        name: 'Pine Ink',
        description: 'Muted deep forest & soft jade',
      },
    },
    fonts: {
      apple: {
        name: 'System Native',
        description: 'SF Pro & PingFang / Segoe UI Variable & YaHei UI',
      },
      modern: {
        name: 'Modern Geometric',
        description: 'Inter / HarmonyOS Sans / Noto Sans SC',
      },
      humanist: {
        name: 'Warm Humanist',
        description: 'Avenir Next / LXGW WenKai / Hiragino',
      },
      serif: {
        name: 'Editorial Serif',
        description: 'New York & Songti / Georgia & Source Han Serif',
      },
      mono: {
        name: 'Developer Mono',
        description: 'SF Mono / Cascadia Code / JetBrains Mono',
      },
    },
  },
};
