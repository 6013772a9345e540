import { describe, expect, test } from 'vitest';
import type { EntrySummary } from '../store/types';
import { makeEntry as entry } from './entry_fixture';
import { currentEntryOf, entryDatesOf, neighboursOf, newestOfDay, visibleEntriesOf, withCreatedTag } from './workspace_selection';


const list = [entry('c'), entry('b'), entry('a')];
const notSearching = { isSearching: false, results: new Set(['a']) };

describe('workspace selection', () => {
  test('a search keeps only matching entries, in the list order and never outside the list', () => {
    const search = { isSearching: true, results: new Set(['a', 'elsewhere', 'c']) };
    expect(visibleEntriesOf(list, search).map((e) => e.id)).toEqual(['c', 'a']);
    expect(visibleEntriesOf(list, notSearching)).toBe(list);
    expect(visibleEntriesOf(list, { isSearching: true, results: new Set<string>() })).toEqual([]);
  });

  test('the current entry is the selected one while visible, the newest visible one otherwise', () => {
    expect(currentEntryOf(list, 'b')?.id).toBe('b');
    expect(currentEntryOf(list, undefined)?.id).toBe('c');
    expect(currentEntryOf(list, 'gone')?.id).toBe('c');
    expect(currentEntryOf([], 'b')).toBeUndefined();
  });

  test('a picked day gives the newest of its entries, whatever their time of day', () => {
    const day = (d: number, h: number) => new Date(2025, 2, d, h).getTime();
    const entries = [entry('late', day(6, 9)), entry('evening', day(5, 23)), entry('morning', day(5, 0)), entry('old', day(4, 12))];
    expect(newestOfDay(entries, new Date(2025, 2, 5))?.id).toBe('evening');
    expect(newestOfDay(entries, new Date(2025, 2, 4))?.id).toBe('old');
    expect(newestOfDay(entries, new Date(2025, 2, 7))).toBeUndefined();
  });

  test('previous is the next newer entry, next the next older; the ends have only one', () => {
    const ids = (around: { previous?: EntrySummary; next?: EntrySummary }) => [around.previous?.id, around.next?.id];
    expect(ids(neighboursOf(list, list[0]))).toEqual([undefined, 'b']);
    expect(ids(neighboursOf(list, list[1]))).toEqual(['c', 'a']);
    expect(ids(neighboursOf(list, list[2]))).toEqual(['b', undefined]);
    expect(ids(neighboursOf([list[0]], list[0]))).toEqual([undefined, undefined]);
    expect(ids(neighboursOf(list, undefined))).toEqual([undefined, undefined]);
  });

  test('calendar marks name each entry by its local creation day, repeated per entry', () => {
    const dates = entryDatesOf([
      entry('x', new Date(2025, 2, 7, 23, 59).getTime()),
      entry('y', new Date(2025, 2, 7, 0, 0).getTime()),
      entry('z', new Date(2024, 11, 31, 12).getTime()),
    ]);
    expect(dates).toEqual(['2025-03-07', '2025-03-07', '2024-12-31']);
  });

  test('a created tag joins the list in locale-aware order by name, not code-unit order', () => {
    const stored = [{ id: '1', name: 'Zèbre' }, { id: '2', name: 'avion' }, { id: '3', name: 'Été' }];
    const names = withCreatedTag(stored, { id: '4', name: 'école' }).map((tag) => tag.name);
    expect(names).toEqual(['avion', 'école', 'Été', 'Zèbre']);
  });
});
