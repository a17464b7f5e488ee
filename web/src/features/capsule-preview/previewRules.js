// The capsule preview's rules: its sizes (their labels are in the capsule texts), language, opacity and the timeline of one run.
export const PREVIEW_SIZES = {
  compact: { name: 'compact', height: 30, padding: 10, fontSize: 11 },
  standard: { name: 'standard', height: 34, padding: 12, fontSize: 12 },
  large: { name: 'large', height: 40, padding: 14, fontSize: 13 },
};

export function previewSizeOf(capsuleSize) {
  return Object.hasOwn(PREVIEW_SIZES, capsuleSize) ? PREVIEW_SIZES[capsuleSize] : PREVIEW_SIZES.standard;
}

// The payload speaks its own language; the settings screen sends the one it shows.
export function previewLocaleOf(locale) {
  return String(locale ?? 'zh-CN')
    .toLowerCase()
    .startsWith('zh')
    ? 'zh-CN'
    : 'en';
}

export function previewOpacityOf(opacity) {
  const value = typeof opacity === 'number' && opacity !== 0 && Number.isFinite(opacity) ? opacity : 0.92;
  return Math.min(1, Math.max(0.55, value));
}

// Steps of one run, each at its time in ms from the start: a phase, the exit, then the hide.
export function previewTimeline(kind) {
  if (kind === 'edge_peek') {
    return [
      { at: 0, phase: 'docked' },
      { at: 500, phase: 'peeking' },
      { at: 5500, phase: 'retracting' },
      { at: 6050, step: 'exit' },
      { at: 6250, step: 'hide' },
    ];
  }
  return [
    { at: 0, phase: 'peeking' },
    { at: 3200, step: 'exit' },
    { at: 3400, step: 'hide' },
  ];
}
