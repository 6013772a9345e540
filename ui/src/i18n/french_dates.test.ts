import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterAll, describe, expect, test } from 'vitest';
import { formatFrenchDateTime } from './french_dates';

// The table of cases the core's formatFrenchDateTime is tested with too, so both write the same text.
interface FrenchDateTimeCase {
  note: string;
  time: number;
  timeZone: string;
  expected: string;
}
const fixture = resolve(import.meta.dirname, '../../../tests/fixtures/french_date_time.json');
const cases = JSON.parse(readFileSync(fixture, 'utf8')) as FrenchDateTimeCase[];

describe('formatFrenchDateTime', () => {
  const zoneBefore = process.env.TZ;
  afterAll(() => {
    process.env.TZ = zoneBefore;
  });

  test.each(cases)('$note ($timeZone)', ({ time, timeZone, expected }) => {
    // Node applies a change of TZ at once: the case runs in its own local time.
    process.env.TZ = timeZone;
    expect(formatFrenchDateTime(time)).toBe(expected);
  });
});
