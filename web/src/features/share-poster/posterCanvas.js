// Draws the share poster on a 2-D canvas context: background, header, copy, figures, the
// rhythm card, the highlights (or the private card) and the footer, in either format.
import { formatFocusMinutes } from '../../lib/timeFormat.js';
import { POSTER_FORMATS, posterCopy, posterFigures } from './posterContent.js';
import { posterTheme } from './posterThemes.js';
import { drawRhythmCard } from './posterRhythm.js';
import { disc, fillText, font, hairline, lines, outlinedBox, ring, round, withAlpha } from './posterShapes.js';

function drawBackground(ctx, W, H, theme) {
  const base = ctx.createLinearGradient(0, 0, W, H);
  base.addColorStop(0, theme.bgTop);
  base.addColorStop(0.55, theme.bgMiddle);
  base.addColorStop(1, theme.bgBottom);
  ctx.fillStyle = base;
  ctx.fillRect(0, 0, W, H);
  const big = Math.max(W, H);
  for (const [cx, cy, r0, r1, color] of [
    [0.84 * W, 0.16 * H, 24, 0.44 * big, theme.glowA],
    [0.14 * W, 0.86 * H, 20, 0.42 * big, theme.glowB],
    [0.52 * W, 0.52 * H, 10, 0.48 * big, theme.glowC],
  ]) {
    const glow = ctx.createRadialGradient(cx, cy, r0, cx, cy, r1);
    glow.addColorStop(0, color);
    glow.addColorStop(1, 'rgba(0, 0, 0, 0)');
    ctx.fillStyle = glow;
    ctx.fillRect(0, 0, W, H);
  }
  const m = Math.min(W, H);
  for (let i = 0; i < 5; i += 1) {
    withAlpha(ctx, (theme.dark ? 0.12 : 0.095) - 0.015 * i, () =>
      ring(ctx, 0.94 * W, 0.08 * H, 0.15 * m + i * 0.085 * m, theme.accent, 1.25),
    );
  }
}

function drawMark(ctx, x, y, s, theme, { halo = false } = {}) {
  ctx.save();
  if (halo) withAlpha(ctx, 0.12, () => disc(ctx, x, y, 0.62 * s, theme.accent));
  ctx.strokeStyle = theme.accent;
  ctx.lineWidth = Math.max(1.2, 0.045 * s);
  for (const [rx, ry, alpha] of [
    [0.44 * s, 0.18 * s, 0.36],
    [0.28 * s, 0.11 * s, 0.68],
  ]) {
    withAlpha(ctx, alpha, () => {
      ctx.beginPath();
      ctx.ellipse(x, y + 0.16 * s, rx, ry, 0, 0, Math.PI * 2);
      ctx.stroke();
    });
  }
  const top = y - 0.34 * s;
  const bottom = y + 0.14 * s;
  const bulge = 1.15 * 0.18 * s;
  const length = bottom - top;
  const fill = ctx.createLinearGradient(x, top, x, bottom);
  fill.addColorStop(0, theme.emerald);
  fill.addColorStop(1, theme.accent);
  ctx.beginPath();
  ctx.moveTo(x, top);
  ctx.bezierCurveTo(x + 0.3 * bulge, top + 0.35 * length, x + bulge, bottom, x, bottom);
  ctx.bezierCurveTo(x - bulge, bottom, x - 0.3 * bulge, top + 0.35 * length, x, top);
  ctx.closePath();
  withAlpha(ctx, 0.92, () => {
    ctx.fillStyle = fill;
    ctx.fill();
  });
  withAlpha(ctx, 0.72, () => disc(ctx, x - 0.26 * 0.18 * s, y - 0.04 * s, 0.038 * s, '#FFFFFF'));
  ctx.restore();
}

function drawHeader(ctx, { x, y, W, data, texts, theme }) {
  drawMark(ctx, x + 20, y + 18, 38, theme);
  fillText(ctx, texts.brandLine, x + 52, y + 19, {
    style: font(500, 19, 'sans'),
    color: theme.textSecondary,
    baseline: 'middle',
  });
  const chip = texts.dateChip(data.rangeDays, String(data.logicalToday).replaceAll('-', '.'));
  ctx.font = font(500, 15.5, 'mono');
  const width = ctx.measureText(chip).width + 32;
  const left = W - x - width;
  outlinedBox(ctx, left, y + 1, width, 36, 18, theme.cardBg, theme.accentBorder);
  fillText(ctx, chip, left + width / 2, y + 19, {
    style: font(500, 15.5, 'mono'),
    color: theme.textSecondary,
    align: 'center',
    baseline: 'middle',
  });
  hairline(ctx, theme, x, y + 54, W - x, y + 54);
}

// Returns the bottom of the note.
function drawCopy(ctx, { x, y, w, headSize, noteSize, headLimit, noteLimit, copy, theme }) {
  const badge = `✦  ${copy.badge}`;
  ctx.font = font(600, 16, 'sans');
  outlinedBox(ctx, x, y, ctx.measureText(badge).width + 30, 34, 17, theme.accentSoft, theme.accentBorder);
  fillText(ctx, badge, x + 15, y + 17, { style: font(600, 16, 'sans'), color: theme.accent, baseline: 'middle' });

  const headStyle = font(700, headSize, 'serif');
  const headLine = round(1.38 * headSize);
  let top = y + 56;
  for (const line of lines(ctx, copy.headline, headStyle, w, headLimit)) {
    fillText(ctx, line, x, top, { style: headStyle, color: theme.textPrimary });
    top += headLine;
  }
  top += 14;
  const noteStyle = font(400, noteSize, 'sans');
  const noteLine = round(1.56 * noteSize);
  for (const line of lines(ctx, copy.note, noteStyle, w, noteLimit)) {
    fillText(ctx, line, x, top, { style: noteStyle, color: theme.textSecondary });
    top += noteLine;
  }
  return top;
}

// Returns the block's height.
function drawFigures(ctx, { x, y, w, valueSize, figures, theme }) {
  const column = w / 3;
  const height = Math.max(108, 54 + round(1.24 * valueSize));
  for (let i = 1; i < 3; i += 1) hairline(ctx, theme, x + i * column, y + 4, x + i * column, y + height - 4);
  figures.forEach((figure, i) => {
    const left = x + i * column + (i > 0 ? 22 : 0);
    const maxWidth = Math.max(80, column - (i === 0 ? 18 : 32));
    fillText(ctx, figure.label, left, y + 2, {
      style: font(500, 15.5, 'sans'),
      color: theme.textMuted,
      maxWidth,
    });
    let size = valueSize;
    ctx.font = font(700, size, 'serif');
    while (size > 24 && ctx.measureText(figure.value).width > maxWidth) {
      size -= 2;
      ctx.font = font(700, size, 'serif');
    }
    fillText(ctx, figure.value, left, y + 28, { style: font(700, size, 'serif'), color: theme[figure.tone], maxWidth });
    const subStyle = font(400, 14.5, 'sans');
    const [sub = ''] = lines(ctx, figure.sub, subStyle, maxWidth, 1);
    fillText(ctx, sub, left, y + 30 + round(1.24 * valueSize), { style: subStyle, color: theme.textSecondary });
  });
  return height;
}

function drawSprout(ctx, x, y, size, color) {
  ctx.save();
  ctx.strokeStyle = color;
  ctx.fillStyle = color;
  ctx.lineWidth = Math.max(1.2, size * 0.13);
  ctx.lineCap = 'round';
  ctx.beginPath();
  ctx.moveTo(x, y + size * 0.55);
  ctx.lineTo(x, y - size * 0.1);
  ctx.stroke();
  ctx.beginPath();
  ctx.ellipse(x + size * 0.32, y - size * 0.3, size * 0.36, size * 0.18, -Math.PI / 5, 0, Math.PI * 2);
  ctx.fill();
  ctx.beginPath();
  ctx.ellipse(x - size * 0.3, y - size * 0.05, size * 0.3, size * 0.15, Math.PI / 5, 0, Math.PI * 2);
  ctx.fill();
  ctx.restore();
}

function drawQuietCard(ctx, { x, y, w, h, data, texts, theme, privacy }) {
  const height = Math.max(106, Math.min(148, h - 42));
  outlinedBox(ctx, x, y, w, height, 18, theme.cardBg, theme.cardBorder);
  const style = font(500, 17.5, 'sans');
  const shown = lines(ctx, privacy ? texts.highlightsPrivateText : texts.highlightsEmptyText, style, w - 52, 2);
  let top = y + Math.max(22, Math.floor((height - 28 * shown.length - 28) / 2));
  for (const line of shown) {
    fillText(ctx, line, x + 26, top, { style, color: theme.textSecondary });
    top += 28;
  }
  const notes = [];
  if (data.peakWindowLabel) notes.push(texts.goldenHour(data.peakWindowLabel, data.peakWindowRange));
  if (data.totalSubtasksDone > 0) notes.push(texts.subtasksDone(data.totalSubtasksDone));
  const metaStyle = font(400, 14.5, 'sans');
  const [meta = ''] = lines(ctx, notes.length ? notes.join('  ·  ') : texts.steadyProgress, metaStyle, w - 52, 1);
  fillText(ctx, meta, x + 26, top + 6, { style: metaStyle, color: theme.textMuted });
}

function drawHighlightRows(ctx, { x, y, w, h, data, theme }) {
  const wanted = h >= 232 ? 4 : h >= 180 ? 3 : 2;
  const count = Math.min(wanted, data.highlights.length);
  const rowHeight = Math.min(52, Math.floor((h - 42) / wanted));
  data.highlights.slice(0, count).forEach((item, i) => {
    const top = y + i * rowHeight;
    const middle = top + rowHeight / 2;
    if (i > 0) hairline(ctx, theme, x, top, x + w, top);
    drawSprout(ctx, x + 12, middle + 1, 11.5, theme.emerald);
    const meta = item.focusedSec >= 60 ? `${formatFocusMinutes(item.focusedSec)} · ${item.dateLabel}` : item.dateLabel;
    const metaStyle = font(500, 14.5, 'mono');
    fillText(ctx, meta, x + w, middle, {
      style: metaStyle,
      color: theme.textMuted,
      align: 'right',
      baseline: 'middle',
    });
    const metaWidth = ctx.measureText(meta).width;
    const titleStyle = font(500, 17.5, 'sans');
    const [title = ''] = lines(ctx, item.title, titleStyle, Math.max(120, w - 36 - metaWidth - 22), 1);
    fillText(ctx, title, x + 34, middle, { style: titleStyle, color: theme.textPrimary, baseline: 'middle' });
  });
}

function drawHighlights(ctx, box) {
  const { x, y, texts, theme, privacy, data } = box;
  fillText(ctx, privacy ? texts.highlightsPrivateTitle : texts.highlightsTitle, x, y, {
    style: font(700, 20, 'serif'),
    color: theme.textPrimary,
  });
  const body = { ...box, y: y + 36 };
  if (privacy || data.highlights.length === 0) drawQuietCard(ctx, body);
  else drawHighlightRows(ctx, body);
}

function drawFooter(ctx, { x, F, W, texts, theme }) {
  hairline(ctx, theme, x, F, W - x, F);
  drawMark(ctx, x + 20, F + 46, 34, theme, { halo: true });
  fillText(ctx, texts.footerName, x + 54, F + 23, { style: font(600, 18, 'sans'), color: theme.textPrimary });
  fillText(ctx, texts.footerSlogan, x + 54, F + 49, { style: font(400, 14.5, 'sans'), color: theme.textMuted });
}

function drawMobile(ctx, base) {
  const { W, H } = base;
  const x = 60;
  const w = 780;
  const F = H - 108;
  drawHeader(ctx, { ...base, x, y: 44 });
  const copyBottom = drawCopy(ctx, {
    ...base,
    x,
    y: 44 + 54 + 34,
    w,
    headSize: 44,
    noteSize: 19.5,
    headLimit: 2,
    noteLimit: 3,
  });
  const rule = copyBottom + 26;
  hairline(ctx, base.theme, x, rule, W - x, rule);
  const figuresY = rule + 24;
  const figuresH = drawFigures(ctx, { ...base, x, y: figuresY, w, valueSize: 40 });
  const cardY = figuresY + figuresH + 26;
  const cardH = base.data.rangeDays === 30 ? 226 : 216;
  drawRhythmCard(ctx, { ...base, x, y: cardY, w, h: cardH });
  const highlightsY = cardY + cardH + 34;
  drawHighlights(ctx, { ...base, x, y: highlightsY, w, h: Math.max(104, F - 16 - highlightsY) });
  drawFooter(ctx, { ...base, x, F });
}

function drawDesktop(ctx, base) {
  const { H } = base;
  const x = 72;
  const T = 140;
  const F = H - 106;
  const left = round(0.45 * 1456);
  drawHeader(ctx, { ...base, x, y: 42 });
  const copyBottom = drawCopy(ctx, {
    ...base,
    x,
    y: T + 36,
    w: left,
    headSize: 46,
    noteSize: 20,
    headLimit: 3,
    noteLimit: 4,
  });
  const rule = Math.min(F - 196, Math.max(copyBottom + 62, T + 310));
  hairline(ctx, base.theme, x, rule, x + left, rule);
  drawFigures(ctx, { ...base, x, y: rule + 32, w: left, valueSize: 38 });
  const divider = x + left + 32;
  hairline(ctx, base.theme, divider, T + 6, divider, F - 34);
  const rightX = 791;
  const rightW = 737;
  const cardH = base.data.rangeDays === 30 ? 244 : 236;
  drawRhythmCard(ctx, { ...base, x: rightX, y: T, w: rightW, h: cardH });
  drawHighlights(ctx, {
    ...base,
    x: rightX,
    y: T + cardH + 34,
    w: rightW,
    h: Math.max(170, F - T - 28 - cardH - 34),
  });
  drawFooter(ctx, { ...base, x, F });
}

// texts: the dictionary's sharePoster section. A context-less canvas stays empty at its size.
export function drawPoster(canvas, { data, formatId, themeId, privacy, texts }) {
  const format = POSTER_FORMATS[formatId] ?? POSTER_FORMATS.mobile;
  canvas.width = format.width;
  canvas.height = format.height;
  const ctx = canvas.getContext('2d');
  if (!ctx) return canvas;
  const base = {
    W: format.width,
    H: format.height,
    data,
    texts,
    privacy,
    theme: posterTheme(themeId),
    copy: posterCopy(data, texts),
    figures: posterFigures(data, texts),
  };
  drawBackground(ctx, base.W, base.H, base.theme);
  if (format.id === 'desktop') drawDesktop(ctx, base);
  else drawMobile(ctx, base);
  return canvas;
}

export function encodePng(canvas) {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('Failed to encode PNG'))), 'image/png', 1);
  });
}
