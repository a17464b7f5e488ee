import { describe, expect, it } from 'vitest';
import { STORAGE_KEYS } from '../../api/storageKeys.js';
import { dropExpired, loadRecentDeleted, minutesLeft, saveRecentDeleted, withDeletedEntry } from './recentDeleted.js';

function memoryStorage(initial) {
  const map = new Map(initial === undefined ? [] : [[STORAGE_KEYS.recentDeleted, initial]]);
  return { getItem: (k) => (map.has(k) ? map.get(k) : null), setItem: (k, v) => map.set(k, v), map };
}

const NOW = 1_800_000_000_000;
const MIN = 60_000;

describe('recently deleted list', () => {
  it.each([
    ['missing', undefined, []],
    ['unreadable', '{oops', []],
    ['not an array', '{"id":"a"}', []],
  ])('loading a %s value gives an empty list', (_name, stored, expected) => {
    expect(loadRecentDeleted(NOW, memoryStorage(stored))).toEqual(expected);
  });

  it('loading drops entries older than an hour and entries without an id', () => {
    const stored = JSON.stringify([
      { id: 'a', title: 'A', deletedAt: NOW - 59 * MIN },
      { id: 'b', title: 'B', deletedAt: NOW - 61 * MIN },
      { title: 'no id', deletedAt: NOW },
      null,
    ]);
    expect(loadRecentDeleted(NOW, memoryStorage(stored)).map((e) => e.id)).toEqual(['a']);
  });

  it('saving keeps the 20 newest fresh entries; a new deletion replaces the same id', () => {
    let list = [];
    for (let i = 0; i < 21; i += 1)
      list = withDeletedEntry(list, { id: `t${i}`, title: `T${i}`, deletedAt: NOW - (21 - i) * 1000 }, NOW);
    list = withDeletedEntry(list, { id: 't5', title: 'again', deletedAt: NOW }, NOW);
    expect(list).toHaveLength(21);
    expect(list[0]).toEqual({ id: 't5', title: 'again', deletedAt: NOW });
    const storage = memoryStorage();
    const saved = saveRecentDeleted(list, NOW, storage);
    expect(saved).toHaveLength(20);
    expect(
      JSON.parse(storage.map.get(STORAGE_KEYS.recentDeleted))
        .map((e) => e.id)
        .slice(0, 3),
    ).toEqual(['t5', 't20', 't19']);
    expect(saved.some((e) => e.id === 't0')).toBe(false);
    expect(() =>
      saveRecentDeleted(list, NOW, {
        setItem: () => {
          throw new Error('full');
        },
      }),
    ).not.toThrow();
  });

  it('expiry and minutes left', () => {
    const list = [
      { id: 'a', deletedAt: NOW - 30 * MIN },
      { id: 'b', deletedAt: NOW - 60 * MIN },
    ];
    expect(dropExpired(list, NOW)).toEqual([list[0]]);
    expect(dropExpired([list[0]], NOW)).toBeNull();
    expect(minutesLeft({ deletedAt: NOW - 60 * MIN + 30_000 }, NOW)).toBe(1);
    expect(minutesLeft({ deletedAt: NOW - 30 * MIN }, NOW)).toBe(30);
    expect(minutesLeft({ deletedAt: NOW - 30 * MIN - 1 }, NOW)).toBe(30);
  });
});
