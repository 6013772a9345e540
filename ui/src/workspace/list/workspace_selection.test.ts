import { describe, expect, test } from 'vitest';
import type { EntrySummary } from '../../store/types';
import { makeEntry as entry } from './entry_fixture';
import { currentEntryOf, markedDaysOf, neighboursOf, newestOfDay, visibleEntriesOf, withCreatedTag } from './workspace_selection';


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

  test('calendar marks are the local days of the shown month that hold an entry, its edges included', () => {
    const entries = [
      entry('april', new Date(2025, 3, 1, 0, 0).getTime()),
      entry('last', new Date(2025, 2, 31, 23, 59, 59, 999).getTime()),
      entry('late', new Date(2025, 2, 7, 23, 59).getTime()),
      entry('early', new Date(2025, 2, 7, 0, 0).getTime()),
      entry('first', new Date(2025, 2, 1, 0, 0).getTime()),
      entry('february', new Date(2025, 1, 28, 23, 59, 59, 999).getTime()),
      entry('year before', new Date(2024, 11, 31, 12).getTime()),
    ];
    const days = (month: Date, list = entries) => [...markedDaysOf(list, month)].sort();
    expect(days(new Date(2025, 2, 1))).toEqual(['2025-03-01', '2025-03-07', '2025-03-31']);
    expect(days(new Date(2025, 3, 1))).toEqual(['2025-04-01']);
    expect(days(new Date(2024, 11, 1))).toEqual(['2024-12-31']);
    expect(days(new Date(2025, 0, 1))).toEqual([]);
    expect(days(new Date(2025, 2, 1), [])).toEqual([]);
  });

  test('a created tag joins the list in locale-aware order by name, not code-unit order', () => {
    const stored = [{ id: '1', name: 'Zèbre' }, { id: '2', name: 'avion' }, { id: '3', name: 'Été' }];
    const names = withCreatedTag(stored, { id: '4', name: 'école' }).map((tag) => tag.name);
    expect(names).toEqual(['avion', 'école', 'Été', 'Zèbre']);
  });
});
