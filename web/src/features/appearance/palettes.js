// The eight colour palettes; the style sheet holds their variables under [data-theme=id].
export const PALETTES = [
  {
    id: 'apple-light',
    mode: 'light',
    name: { zh: '暖瓷白', en: 'Warm Porcelain' },
    description: { zh: '柔和暖白纸感，极细发丝描边', en: 'Warm porcelain with hairline borders' },
    swatch: ['#F3F2EE', '#FFFFFF', '#2563EB'],
  },
  {
    id: 'silver-mist',
    mode: 'light',
    name: { zh: '清露银霜', en: 'Silver Mist' },
    description: { zh: 'Apple 极简银灰，通透清冷', en: 'Minimalist Apple silver frost' },
    swatch: ['#F1F4F8', '#FFFFFF', '#0071E3'],
  },
  {
    id: 'warm-paper',
    mode: 'light',
    name: { zh: '宣纸米白', en: 'Warm Paper' },
    description: { zh: '护眼羊皮米色，配墨青强调', en: 'Eye-friendly warm paper & teal' },
    swatch: ['#F5F1E8', '#FFFDF8', '#0F766E'],
  },
  {
    id: 'celadon-light',
    mode: 'light',
    name: { zh: '晨雾青瓷', en: 'Celadon Mist' },
    description: { zh: '淡雅雨后青灰，沉静舒缓', en: 'Serene morning celadon mist' },
    swatch: ['#EDF3F1', '#FAFCFB', '#0D9488'],
  },
  {
    id: 'graphite',
    mode: 'dark',
    name: { zh: '石墨暖灰', en: 'Warm Graphite' },
    description: { zh: '低对比度暖石墨，久看不累', en: 'Soft warm graphite for long focus' },
    swatch: ['#18181B', '#242429', '#60A5FA'],
  },
  {
    id: 'apple-dark',
    mode: 'dark',
    name: { zh: '深空钛', en: 'Space Titanium' },
    description: { zh: '深邃钛黑玻璃，纯粹高质感', en: 'Deep titanium glass contrast' },
    swatch: ['#0C0D10', '#18191F', '#0A84FF'],
  },
  {
    id: 'obsidian',
    mode: 'dark',
    name: { zh: '极夜冰川', en: 'Glacier Night' },
    description: { zh: '静谧深蓝夜幕，冰蓝微光', en: 'Calm deep midnight & glacier blue' },
    swatch: ['#13161C', '#1D222C', '#38BDF8'],
  },
  {
    id: 'forest',
    mode: 'dark',
    name: { zh: '松烟墨绿', en: 'Pine Ink' },
    description: { zh: '暗调松林墨绿，自然疗愈', en: 'Muted deep forest & soft jade' },
    swatch: ['#111918', '#192422', '#2DD4BF'],
  },
];

export const LIGHT_PALETTES = PALETTES.filter((p) => p.mode === 'light');
export const DARK_PALETTES = PALETTES.filter((p) => p.mode === 'dark');
