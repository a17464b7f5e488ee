// The canvas shapes and text the poster is drawn with.
import { POSTER_FONTS } from './posterThemes.js';
import { wrapText } from './wrapText.js';

export const font = (weight, size, stack) => `${weight} ${size}px ${POSTER_FONTS[stack]}`;
export const round = (x) => Math.floor(x + 0.5);

export function roundedRect(ctx, x, y, w, h, r) {
  const radius = Math.min(r, w / 2, h / 2);
  ctx.beginPath();
  ctx.moveTo(x + radius, y);
  ctx.arcTo(x + w, y, x + w, y + h, radius);
  ctx.arcTo(x + w, y + h, x, y + h, radius);
  ctx.arcTo(x, y + h, x, y, radius);
  ctx.arcTo(x, y, x + w, y, radius);
  ctx.closePath();
}

export function withAlpha(ctx, alpha, draw) {
  ctx.save();
  ctx.globalAlpha = alpha;
  draw();
  ctx.restore();
}

export function fillText(ctx, text, x, y, { style, color, align = 'left', baseline = 'top', maxWidth } = {}) {
  ctx.font = style;
  ctx.fillStyle = color;
  ctx.textAlign = align;
  ctx.textBaseline = baseline;
  if (maxWidth === undefined) ctx.fillText(text, x, y);
  else ctx.fillText(text, x, y, maxWidth);
}

export function hairline(ctx, theme, x1, y1, x2, y2) {
  ctx.save();
  ctx.strokeStyle = theme.hairline;
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(x1, y1);
  ctx.lineTo(x2, y2);
  ctx.stroke();
  ctx.restore();
}

export function disc(ctx, x, y, r, color) {
  ctx.fillStyle = color;
  ctx.beginPath();
  ctx.arc(x, y, r, 0, Math.PI * 2);
  ctx.fill();
}

export function ring(ctx, x, y, r, color, width) {
  ctx.strokeStyle = color;
  ctx.lineWidth = width;
  ctx.beginPath();
  ctx.arc(x, y, r, 0, Math.PI * 2);
  ctx.stroke();
}

export function lines(ctx, text, style, width, limit) {
  ctx.font = style;
  return wrapText(text, width, limit, (t) => ctx.measureText(t).width);
}

// A rounded box, filled, then outlined.
export function outlinedBox(ctx, x, y, w, h, r, fill, stroke, lineWidth = 1.1) {
  roundedRect(ctx, x, y, w, h, r);
  ctx.fillStyle = fill;
  ctx.fill();
  ctx.strokeStyle = stroke;
  ctx.lineWidth = lineWidth;
  ctx.stroke();
}
