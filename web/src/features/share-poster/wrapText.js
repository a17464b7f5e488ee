// Line breaking for canvas text: by code point, so that surrogate pairs (emoji, rare Han
// characters) are never split, and a closing mark never starts a line. Latin words move down
// whole when the line has a blank to break at, so English copy is not cut mid-word.
export const CLOSING_MARKS = '。，、；：！？）》」】…—,.!?;:';
const ELLIPSIS = '…';
const LATIN_WORD = /[A-Za-z0-9\u00C0-\u024F'’]/;

const codePoints = (text) => Array.from(text);

function shortenWithEllipsis(line, width, measure) {
  const chars = codePoints(line);
  while (chars.length > 0 && measure(chars.join('') + ELLIPSIS) > width) chars.pop();
  return chars.join('') + ELLIPSIS;
}

// Where an overflowing line ends: [kept line, start of the next line, blanks dropped].
function breakLine(chars, ch) {
  const last = chars[chars.length - 1];
  const blank = chars.lastIndexOf(' ');
  if (ch === ' ') return [chars.join(''), '', 1];
  if (last === ' ') return [chars.slice(0, -1).join(''), ch, 1];
  if (LATIN_WORD.test(last) && (LATIN_WORD.test(ch) || CLOSING_MARKS.includes(ch)) && blank > 0) {
    return [chars.slice(0, blank).join(''), chars.slice(blank + 1).join('') + ch, 1];
  }
  if (CLOSING_MARKS.includes(ch) && chars.length > 1) {
    return [chars.slice(0, -1).join(''), last + ch, 0];
  }
  return [chars.join(''), ch, 0];
}

// measure(text) gives the drawn width; returns at most maxLines lines.
export function wrapText(text, width, maxLines, measure) {
  const source = String(text ?? '');
  const lines = [];
  let line = '';
  let dropped = 0;
  let full = false;
  for (const ch of codePoints(source)) {
    if (ch === '\n') {
      lines.push(line);
      line = '';
      full = lines.length >= maxLines;
      if (full) break;
      continue;
    }
    if (line === '' || measure(line + ch) <= width) {
      line += ch;
      continue;
    }
    const [kept, next, blanks] = breakLine(codePoints(line), ch);
    lines.push(kept);
    line = next;
    dropped += blanks;
    full = lines.length >= maxLines;
    if (full) break;
  }
  if (!full && line !== '') lines.push(line);

  const shown = lines.reduce((n, l) => n + codePoints(l).length, 0) + dropped;
  const total = codePoints(source.replaceAll('\n', '')).length;
  if (lines.length > 0 && shown < total) {
    lines[lines.length - 1] = shortenWithEllipsis(lines[lines.length - 1], width, measure);
  }
  return lines;
}
