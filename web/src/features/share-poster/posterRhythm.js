// The poster's rhythm card: a week of orbs on an axis, or a month of cells.
import { disc, fillText, font, outlinedBox, ring, round, roundedRect, withAlpha } from './posterShapes.js';

function todayIndexOf(buckets, logicalToday) {
  const found = buckets.findIndex((b) => b.dateStr === logicalToday);
  return found >= 0 ? found : buckets.length - 1;
}

function drawOrb(ctx, cx, cy, R, intensity, isToday, theme) {
  if (intensity <= 0 && !isToday) {
    disc(ctx, cx, cy, 0.32 * R, theme.emptyOrb);
    ring(ctx, cx, cy, 0.52 * R, theme.emptyOrb, 1.1);
    return;
  }
  const color = isToday ? theme.emerald : theme.accent;
  const c = Math.max(isToday ? 0.75 : 0.28, intensity);
  const d = R * (0.6 + 0.4 * c);
  const glow = ctx.createRadialGradient(cx, cy, 0.15 * d, cx, cy, 1.15 * d);
  glow.addColorStop(0, color);
  glow.addColorStop(0.68, color);
  glow.addColorStop(1, 'rgba(0, 0, 0, 0)');
  withAlpha(ctx, isToday ? 0.24 : 0.1 + 0.12 * c, () => disc(ctx, cx, cy, 1.12 * d, glow));
  [d, 0.72 * d, 0.45 * d].forEach((r, k) => {
    withAlpha(ctx, isToday ? 0.14 + 0.12 * k : 0.08 + k * (0.07 + 0.06 * c), () => disc(ctx, cx, cy, r, color));
    withAlpha(ctx, isToday ? 0.42 - 0.06 * k : 0.24 + 0.14 * c, () =>
      ring(ctx, cx, cy, r, color, isToday ? 1.5 : 1.05),
    );
  });
  const dot = Math.max(6, d * (isToday ? 0.28 : 0.22));
  withAlpha(ctx, isToday ? 0.96 : 0.48 + 0.42 * c, () => disc(ctx, cx, cy, dot, color));
  if (isToday) withAlpha(ctx, 0.88, () => ring(ctx, cx, cy, dot + 2.5, theme.dark ? '#ECF8F6' : '#FFFFFF', 2));
}

function weekRow(data, texts) {
  const newest = data.buckets.slice(-7);
  const padding = Array.from({ length: 7 - newest.length }, (_, i) => ({
    dateStr: null,
    weekdayLabel: texts.paddingWeekdays[i],
    intensity: 0,
  }));
  return [...padding, ...newest];
}

function drawWeekRhythm(ctx, { x, y, w, h, data, texts, theme }) {
  const column = (w - 60) / 7;
  const axis = y + round(0.56 * h);
  const R = Math.min(40, round(0.36 * column));
  ctx.save();
  ctx.strokeStyle = theme.rhythmAxis;
  ctx.lineWidth = 1.2;
  ctx.setLineDash([4, 5]);
  ctx.beginPath();
  ctx.moveTo(x + 42, axis);
  ctx.lineTo(x + w - 42, axis);
  ctx.stroke();
  ctx.restore();
  const row = weekRow(data, texts);
  const today = todayIndexOf(row, data.logicalToday);
  row.forEach((bucket, i) => {
    const cx = x + 30 + column * (i + 0.5);
    const isToday = i === today;
    ctx.save();
    drawOrb(ctx, cx, axis, R, bucket.intensity, isToday, theme);
    ctx.restore();
    fillText(ctx, isToday ? texts.rhythmNow : texts.rhythmWeekday(bucket.weekdayLabel), cx, axis + R + 14, {
      style: font(isToday ? 600 : 500, 14.5, 'sans'),
      color: isToday ? theme.emerald : theme.textMuted,
      align: 'center',
    });
  });
}

function drawMonthRhythm(ctx, { x, y, h, data, theme, w }) {
  const cells = data.buckets.slice(-30);
  const cellW = (w - 150) / 10;
  const cellH = Math.min(34, Math.floor((h - 108) / 3));
  const spare = Math.max(0, Math.floor((h - 88 - (3 * cellH + 20)) / 2));
  const top = y + 66 + spare;
  const today = todayIndexOf(cells, data.logicalToday);
  cells.forEach((bucket, i) => {
    const cx = x + 30 + (i % 10) * (cellW + 10);
    const cy = top + Math.floor(i / 10) * (cellH + 10);
    const isToday = i === today;
    roundedRect(ctx, cx, cy, cellW, cellH, 9);
    if (bucket.intensity <= 0 && !isToday) {
      ctx.fillStyle = theme.emptyOrb;
      ctx.fill();
    } else {
      withAlpha(ctx, 0.24 + 0.72 * bucket.intensity, () => {
        ctx.fillStyle = isToday ? theme.emerald : theme.accent;
        ctx.fill();
      });
    }
    if (isToday) {
      withAlpha(ctx, 0.9, () => {
        ctx.strokeStyle = theme.emerald;
        ctx.lineWidth = 1.6;
        ctx.stroke();
      });
    }
  });
}

export function drawRhythmCard(ctx, box) {
  const { x, y, w, h, data, texts, theme } = box;
  outlinedBox(ctx, x, y, w, h, 24, theme.cardBg, theme.cardBorder, 1.25);
  const titleStyle = font(600, 19, 'sans');
  fillText(ctx, texts.rhythmTitle, x + 30, y + 24, { style: titleStyle, color: theme.textPrimary });
  const titleWidth = ctx.measureText(texts.rhythmTitle).width;
  fillText(ctx, texts.rhythmSubtitle, x + w - 30, y + 27, {
    style: font(400, 14.5, 'sans'),
    color: theme.textMuted,
    align: 'right',
    maxWidth: Math.max(120, w - 60 - titleWidth - 20),
  });
  if (data.rangeDays === 30) drawMonthRhythm(ctx, box);
  else drawWeekRhythm(ctx, box);
}
