// Font presets, the custom-font rule and the probe for installed families.
const APPLE_SANS =
  "-apple-system, BlinkMacSystemFont, 'SF Pro Text', 'Segoe UI Variable', 'Segoe UI', 'PingFang SC', 'Microsoft YaHei UI', 'Hiragino Sans GB', system-ui, sans-serif";
const APPLE_DISPLAY =
  "-apple-system, BlinkMacSystemFont, 'SF Pro Display', 'Segoe UI Variable Display', 'Segoe UI', 'PingFang SC', 'Microsoft YaHei UI', system-ui, sans-serif";

export const FONT_PRESETS = [
  {
    id: 'apple',
    sans: APPLE_SANS,
    display: APPLE_DISPLAY,
  },
  {
    id: 'modern',
    sans: "'Inter', 'Instrument Sans', 'SF Pro Text', 'HarmonyOS Sans SC', 'MiSans', 'Noto Sans SC', 'Source Han Sans SC', 'PingFang SC', 'Microsoft YaHei UI', sans-serif",
    display:
      "'Inter', 'Instrument Sans', 'HarmonyOS Sans SC', 'Noto Sans SC', 'PingFang SC', 'Microsoft YaHei UI', sans-serif",
  },
  {
    id: 'humanist',
    sans: "'Avenir Next', 'Segoe UI Variable', 'LXGW WenKai', 'Hiragino Sans GB', 'HarmonyOS Sans SC', 'PingFang SC', 'Microsoft YaHei UI', sans-serif",
    display: "'Avenir Next', 'LXGW WenKai', 'Hiragino Sans GB', 'PingFang SC', 'Microsoft YaHei UI', sans-serif",
  },
  {
    id: 'serif',
    sans: "'New York', 'Iowan Old Style', Georgia, 'Songti SC', 'Source Han Serif SC', 'Noto Serif SC', 'STSong', 'Microsoft YaHei UI', serif",
    display: "'New York', Georgia, 'Songti SC', 'Source Han Serif SC', 'Noto Serif SC', 'Microsoft YaHei UI', serif",
  },
  {
    id: 'mono',
    sans: "'SF Mono', 'Cascadia Code', 'JetBrains Mono', 'Fira Code', Consolas, ui-monospace, 'PingFang SC', 'Microsoft YaHei UI', monospace",
    display:
      "'SF Mono', 'Cascadia Code', 'JetBrains Mono', Consolas, ui-monospace, 'PingFang SC', 'Microsoft YaHei UI', monospace",
  },
];

export const PROBE_FONT_FAMILIES = [
  'PingFang SC',
  'Hiragino Sans GB',
  'SF Pro Text',
  'SF Pro Display',
  'SF Mono',
  'New York',
  'Songti SC',
  'Kaiti SC',
  'Heiti SC',
  'Avenir Next',
  'Helvetica Neue',
  'Menlo',
  'Segoe UI Variable',
  'Segoe UI',
  'Microsoft YaHei UI',
  'Microsoft YaHei',
  'Cascadia Code',
  'Cascadia Mono',
  'Consolas',
  'DengXian',
  'FangSong',
  'HarmonyOS Sans SC',
  'MiSans',
  'Noto Sans SC',
  'Noto Serif SC',
  'Source Han Sans SC',
  'Source Han Serif SC',
  'Sarasa Gothic SC',
  'LXGW WenKai',
  'Inter',
  'JetBrains Mono',
  'Fira Code',
  'Georgia',
];

const APPLE = FONT_PRESETS[0];

export function resolveFontStacks(prefs) {
  const custom = String(prefs?.customSystemFont ?? '').trim();
  if (prefs?.fontPreset === 'custom' && custom) {
    const family = `'${custom.replaceAll("'", '')}'`;
    return { sans: `${family}, ${APPLE.sans}`, display: `${family}, ${APPLE.display}` };
  }
  const preset = FONT_PRESETS.find((p) => p.id === prefs?.fontPreset) ?? APPLE;
  return { sans: preset.sans, display: preset.display };
}

const PROBE_SAMPLE = 'mmmmmmmmmmlli专注123';
const GENERIC_FAMILIES = ['monospace', 'sans-serif', 'serif'];

// A family is installed when any fallback measures differently with it in front.
export function probeInstalledFonts(createContext = defaultContext) {
  try {
    const ctx = createContext();
    if (!ctx) return [];
    const widthIn = (font) => {
      ctx.font = `36px ${font}`;
      return ctx.measureText(PROBE_SAMPLE).width;
    };
    const baseline = GENERIC_FAMILIES.map((generic) => widthIn(generic));
    return PROBE_FONT_FAMILIES.filter((family) =>
      GENERIC_FAMILIES.some((generic, i) => Math.abs(widthIn(`'${family}', ${generic}`) - baseline[i]) > 0.4),
    );
  } catch {
    return [];
  }
}

function defaultContext() {
  if (typeof document === 'undefined') return null;
  return document.createElement('canvas').getContext('2d');
}

export async function listSystemFonts(win = typeof window === 'undefined' ? undefined : window) {
  try {
    if (typeof win?.queryLocalFonts === 'function') {
      const fonts = await win.queryLocalFonts();
      const names = [...new Set(fonts.map((f) => f.family))];
      if (names.length > 0) return names.sort((a, b) => a.localeCompare(b));
    }
  } catch {
    // fall through to the probe
  }
  return probeInstalledFonts();
}
