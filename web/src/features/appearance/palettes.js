// The eight colour palettes; the style sheet holds their variables under [data-theme=id].
export const PALETTES = [
  {
    id: 'apple-light',
    mode: 'light',
    swatch: ['#F3F2EE', '#FFFFFF', '#2563EB'],
  },
  {
    id: 'silver-mist',
    mode: 'light',
    swatch: ['#F1F4F8', '#FFFFFF', '#0071E3'],
  },
  {
    id: 'warm-paper',
    mode: 'light',
    swatch: ['#F5F1E8', '#FFFDF8', '#0F766E'],
  },
  {
    id: 'celadon-light',
    mode: 'light',
    swatch: ['#EDF3F1', '#FAFCFB', '#0D9488'],
  },
  {
    id: 'graphite',
    mode: 'dark',
    swatch: ['#18181B', '#242429', '#60A5FA'],
  },
  {
    id: 'apple-dark',
    mode: 'dark',
    swatch: ['#0C0D10', '#18191F', '#0A84FF'],
  },
  {
    id: 'obsidian',
    mode: 'dark',
    swatch: ['#13161C', '#1D222C', '#38BDF8'],
  },
  {
    id: 'forest',
    mode: 'dark',
    swatch: ['#111918', '#192422', '#2DD4BF'],
  },
];

export const LIGHT_PALETTES = PALETTES.filter((p) => p.mode === 'light');
export const DARK_PALETTES = PALETTES.filter((p) => p.mode === 'dark');
