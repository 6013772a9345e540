// What the workspace derives from its state on every change: the visible entries, the current
// entry (held by id), its neighbours and the calendar marks.
import type { EntrySummary, Tag } from '../../store/types';
import { addMonths, formatLocalDate } from '../calendar_dates';
import type { SearchMatches } from '../search/search_positions';

/** What the workspace needs to know of an active search. */
export interface SearchState {
  isSearching: boolean;
  /** The indexed entries that match the query. */
  results: SearchMatches;
}

/** The search index as the workspace uses it. */
export interface WorkspaceSearch extends SearchState {
  query: string;
  setQuery: (query: string) => void;
}

/** While searching, the list's entries that match, in the list's order; otherwise the whole list. */
export function visibleEntriesOf(entries: readonly EntrySummary[], search: SearchState): readonly EntrySummary[] {
  if (!search.isSearching) return entries;
  return entries.filter((entry) => search.results.has(entry.id));
}

/** The selected entry when it is visible, otherwise the first (newest) visible entry, or none. */
export function currentEntryOf(
  visible: readonly EntrySummary[],
  selectedEntryId: string | undefined,
): EntrySummary | undefined {
  return visible.find((entry) => entry.id === selectedEntryId) ?? visible[0];
}

/** The next newer (previous) and next older (next) entries around `current` in the visible list. */
export function neighboursOf(
  visible: readonly EntrySummary[],
  current: EntrySummary | undefined,
): { previous?: EntrySummary; next?: EntrySummary } {
  if (!current) return {};
  const position = visible.indexOf(current);
  return {
    previous: position > 0 ? visible[position - 1] : undefined,
    next: position >= 0 && position < visible.length - 1 ? visible[position + 1] : undefined,
  };
}

/** The newest of the entries (newest first) created on the local day of `day`, or none. */
export function newestOfDay(entries: readonly EntrySummary[], day: Date): EntrySummary | undefined {
  const wanted = formatLocalDate(day.getTime());
  return entries.find((entry) => formatLocalDate(entry.dateCreated) === wanted);
}

/**
 * The local days of the month starting at `monthStart` on which one of the entries (newest first)
 * was created. Only that month's entries are looked at: a journal of years holds thousands.
 */
export function markedDaysOf(entries: readonly EntrySummary[], monthStart: Date): Set<string> {
  const from = monthStart.getTime();
  const days = new Set<string>();
  for (let index = firstCreatedBefore(entries, addMonths(monthStart, 1).getTime()); index < entries.length; index += 1) {
    const created = entries[index].dateCreated;
    if (created < from) break;
    days.add(formatLocalDate(created));
  }
  return days;
}

/** The position of the first entry (newest first) created before `time`, by bisection. */
function firstCreatedBefore(entries: readonly EntrySummary[], time: number): number {
  let low = 0;
  let high = entries.length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (entries[middle].dateCreated >= time) low = middle + 1;
    else high = middle;
  }
  return low;
}

// Made at its first use: building a collator loads the locale's collation data, which the
// first frame does not need.
let userLocaleOrder: Intl.Collator | undefined;

/** The tag list with a newly created tag, sorted by name in the user's locale. */
export function withCreatedTag(tags: readonly Tag[], created: Tag): Tag[] {
  const order = (userLocaleOrder ??= new Intl.Collator());
  return [...tags, created].sort((a, b) => order.compare(a.name, b.name));
}
