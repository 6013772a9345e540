import { describe, expect, test } from 'vitest';
import {
  addMonths,
  atTimeOfDay,
  daysInMonth,
  formatLocalDate,
  leadingEmptyCells,
  monthTitle,
  sameLocalDay,
  startOfLocalDay,
  startOfMonth,
} from './calendar_dates';
import { translator } from '../i18n/translate';

describe('calendar arithmetic', () => {
  test.each([
    ['January 2024 begins on a Monday', 2024, 0, 0, 31],
    ['February 2024 begins on a Thursday and has 29 days', 2024, 1, 3, 29],
    ['February 2025 has 28 days', 2025, 1, 5, 28],
    ['February 2000 (a leap century) has 29 days', 2000, 1, 1, 29],
    ['February 1900 (not a leap year) has 28 days', 1900, 1, 3, 28],
    ['September 2024 begins on a Sunday', 2024, 8, 6, 30],
    ['June 2025 begins on a Sunday', 2025, 5, 6, 30],
    ['March 2025 begins on a Saturday', 2025, 2, 5, 31],
  ])('%s', (_case, year, month, leading, days) => {
    const monthStart = new Date(year, month, 1);
    expect(leadingEmptyCells(monthStart)).toBe(leading);
    expect(daysInMonth(monthStart)).toBe(days);
  });

  test('month steps cross year ends and always land on the first of the month', () => {
    expect(addMonths(new Date(2024, 11, 1), 1)).toEqual(new Date(2025, 0, 1));
    expect(addMonths(new Date(2025, 0, 1), -1)).toEqual(new Date(2024, 11, 1));
    expect(startOfMonth(new Date(2025, 0, 31, 23, 59))).toEqual(new Date(2025, 0, 1));
    expect(addMonths(startOfMonth(new Date(2025, 0, 31)), 1)).toEqual(new Date(2025, 1, 1));
  });

  test('local dates are written YYYY-MM-DD with two-digit month and day', () => {
    expect(formatLocalDate(new Date(2025, 2, 7, 0, 5))).toBe('2025-03-07');
    expect(formatLocalDate(new Date(2025, 11, 31, 23, 59, 59, 999).getTime())).toBe('2025-12-31');
    expect(formatLocalDate(new Date(2024, 1, 29, 12))).toBe('2024-02-29');
  });

  test('days compare by local calendar day, whatever the time of day', () => {
    expect(sameLocalDay(new Date(2025, 2, 5, 0, 0), new Date(2025, 2, 5, 23, 59))).toBe(true);
    expect(sameLocalDay(new Date(2025, 2, 5, 23, 59), new Date(2025, 2, 6, 0, 0))).toBe(false);
    expect(sameLocalDay(new Date(2025, 2, 5), new Date(2024, 2, 5))).toBe(false);
    expect(startOfLocalDay(new Date(2025, 2, 5, 17, 42, 3, 9))).toEqual(new Date(2025, 2, 5));
  });

  test.each([
    ['a past day', new Date(2025, 2, 5), new Date(2025, 3, 1, 17, 42, 3, 9), new Date(2025, 2, 5, 17, 42, 3, 9)],
    ['today, picked at midnight', new Date(2025, 3, 1), new Date(2025, 3, 1, 8, 5), new Date(2025, 3, 1, 8, 5)],
    ['the 31st from a 30-day month', new Date(2025, 0, 31), new Date(2025, 3, 30, 23, 59), new Date(2025, 0, 31, 23, 59)],
    ['a leap day from another year', new Date(2024, 1, 29), new Date(2025, 2, 1, 6, 0), new Date(2024, 1, 29, 6, 0)],
  ])('a new entry on %s is dated that day at the time it is written', (_, day, now, dated) => {
    expect(atTimeOfDay(day, now)).toEqual(dated);
  });

  test.each([
    [2025, 2, 'Mars 2025'],
    [2024, 7, 'Août 2024'],
    [2024, 1, 'Février 2024'],
    [2025, 11, 'Décembre 2025'],
  ])('the title of %i-%i is %s', (year, month, title) => {
    expect(monthTitle(new Date(year, month, 1), translator('fr'))).toBe(title);
  });
});
