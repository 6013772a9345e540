import { describe, expect, test } from 'vitest';
import { translator } from '../../i18n/translate';
import { batchProgress, formatTotalSize, photoCountAndSize } from './photo_figures';

const t = translator('fr');

describe('photo figures', () => {
  test('a batch progresses in whole percents, halves up', () => {
    expect([1, 2, 3].map((n) => batchProgress(n, 3))).toEqual([33, 67, 100]);
    expect([1, 2, 3, 4, 5, 6, 7, 8].map((n) => batchProgress(n, 8))).toEqual([13, 25, 38, 50, 63, 75, 88, 100]);
    expect(batchProgress(1, 1)).toBe(100);
  });

  test('total sizes in Ko below a mebibyte, in Mo with one decimal from it', () => {
    const cases: [bytes: number, shown: string][] = [
      [0, '0 Ko'],
      [500, '0 Ko'],
      [512, '1 Ko'],
      [1024 * 1024 - 1, '1024 Ko'],
      [1024 * 1024, '1.0 Mo'],
      [1.25 * 1024 * 1024, '1.3 Mo'],
      [1.05 * 1024 * 1024 - 1, '1.0 Mo'],
      [1024 * 1024 * 1024, '1024.0 Mo'],
    ];
    for (const [bytes, shown] of cases) expect(formatTotalSize(bytes, t), String(bytes)).toBe(shown);
  });

  test('count and total', () => {
    expect(photoCountAndSize([{ size: 1024 }], t)).toBe('1 photo · 1 Ko');
    expect(photoCountAndSize([{ size: 512 * 1024 }, { size: 512 * 1024 }, { size: 512 * 1024 }], t)).toBe('3 photos · 1.5 Mo');
  });
});
