import { expect, it } from 'vitest';
import { focusBoardFigures } from './boardFigures.js';

it.each([
  [0, 43.98 * 0.92, 113.1 * 0.94, [20, 20, 20, 20, 20], [28, 28, 28, 28]],
  [90, 43.98 * 0.5, 113.1 * 0.5, [42, 72, 95, 65, 84], [42, 72, 95, 65]],
  [200, 0, 0, [42, 72, 95, 65, 84], [42, 72, 95, 65]],
])('focus board at %d minutes', (minutes, toggle, board, bars, toggleBars) => {
  const f = focusBoardFigures(minutes);
  expect(f.toggleOffset).toBeCloseTo(toggle, 6);
  expect(f.boardOffset).toBeCloseTo(board, 6);
  expect([f.bars, f.toggleBars]).toEqual([bars, toggleBars]);
});
