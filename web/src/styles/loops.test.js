// Every endless animation of the pages steps between a few poses and plays only when the system
// asks for no reduced motion: a smooth loop keeps the web view drawing at the display's rate.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const SRC = fileURLToPath(new URL('..', import.meta.url));

function cssFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return cssFiles(path);
    return entry.name.endsWith('.css') ? [path] : [];
  });
}

// Each declaration with the preludes of the blocks around it, outermost first.
function declarations(css) {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, '');
  const found = [];
  const stack = [];
  let start = 0;
  for (let i = 0; i < text.length; i += 1) {
    const c = text[i];
    if (c === '{') {
      stack.push(text.slice(start, i).trim());
      start = i + 1;
    } else if (c === ';' || c === '}') {
      const body = text.slice(start, i).trim();
      const colon = body.indexOf(':');
      if (colon > 0 && !body.startsWith('@')) {
        found.push({ property: body.slice(0, colon).trim(), value: body.slice(colon + 1).trim(), blocks: [...stack] });
      }
      if (c === '}') stack.pop();
      start = i + 1;
    }
  }
  return found;
}

const loops = cssFiles(SRC).flatMap((file) =>
  declarations(readFileSync(file, 'utf8'))
    .filter((d) => /^animation(-iteration-count)?$/.test(d.property) && /\binfinite\b/.test(d.value))
    .map((d) => ({ ...d, file: file.slice(SRC.length) })),
);

describe('endless animations', () => {
  it('are found in the style sheets', () => {
    // The pet, the equaliser bars, the breathing dots, the pulses: a reader that finds none is broken.
    expect(loops.length).toBeGreaterThan(15);
  });

  it.each(loops.map((d) => [`${d.file}: ${d.blocks.at(-1)}`, d]))('%s steps between poses', (_, d) => {
    expect(d.property).toBe('animation');
    expect(d.value).toMatch(/\bsteps\(\d+\)/);
  });

  it.each(loops.map((d) => [`${d.file}: ${d.blocks.at(-1)}`, d]))('%s waits for no reduced motion', (_, d) => {
    expect(d.blocks).toContain('@media (prefers-reduced-motion: no-preference)');
  });
});
