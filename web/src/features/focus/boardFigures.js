// Focus board figures for m focused minutes.
export function focusBoardFigures(minutes) {
  const p = Math.min(1, minutes / 180);
  const f = Math.min(1, Math.max(0.18, minutes / 90));
  const bars = [0.42, 0.72, 0.95, 0.65, 0.84].map((b) => Math.max(20, Math.round(100 * b * f)));
  return {
    toggleOffset: 43.98 * (1 - Math.max(0.08, p)),
    boardOffset: 113.1 * (1 - Math.max(0.06, p)),
    bars,
    toggleBars: bars.slice(0, 4).map((h) => Math.max(28, h)),
  };
}
