// Calendar arithmetic in local time. A calendar day is named by its local date "YYYY-MM-DD".
import type { Translate } from '../i18n/translate';

const two = (value: number) => String(value).padStart(2, '0');

/** The local calendar date of a moment as "YYYY-MM-DD" (2025-03-07). */
export function formatLocalDate(time: number | Date): string {
  const date = new Date(time);
  return `${String(date.getFullYear()).padStart(4, '0')}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}

/** Local midnight of the day of `date`. */
export function startOfLocalDay(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate());
}

/** The first day of the month of `date`, at local midnight. */
export function startOfMonth(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), 1);
}

/** The first day of the month `delta` months after the month of `monthStart` (across year ends). */
export function addMonths(monthStart: Date, delta: number): Date {
  return new Date(monthStart.getFullYear(), monthStart.getMonth() + delta, 1);
}

export function daysInMonth(monthStart: Date): number {
  return new Date(monthStart.getFullYear(), monthStart.getMonth() + 1, 0).getDate();
}

/** Empty cells before day 1 in a Monday-first week: none for a Monday, six for a Sunday. */
export function leadingEmptyCells(monthStart: Date): number {
  return (startOfMonth(monthStart).getDay() + 6) % 7;
}

/** The day of `day` at the time of day of `now`: when a new entry written now on a picked day is dated. */
export function atTimeOfDay(day: Date, now: Date): Date {
  const dated = new Date(now);
  dated.setFullYear(day.getFullYear(), day.getMonth(), day.getDate());
  return dated;
}

export function sameLocalDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/** The month's name and its year: "Mars 2025", "Août 2024". */
export function monthTitle(monthStart: Date, t: Translate): string {
  return `${t(`calendar.months.${monthStart.getMonth()}`)} ${monthStart.getFullYear()}`;
}
