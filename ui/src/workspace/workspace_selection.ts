// What the workspace derives from its state on every change: the visible entries, the current
// entry (held by id), its neighbours and the calendar marks.
import type { EntrySummary, Tag } from '../store/types';
import { formatLocalDate } from './calendar_dates';

/** What the workspace needs to know of an active search. */
export interface SearchState {
  isSearching: boolean;
  /** Ids of every indexed entry that matches the query. */
  results: readonly string[];
}

/** The search index as the workspace uses it. */
export interface WorkspaceSearch extends SearchState {
  query: string;
  setQuery: (query: string) => void;
}

/** While searching, the list's entries that match, in the list's order; otherwise the whole list. */
export function visibleEntriesOf(entries: readonly EntrySummary[], search: SearchState): readonly EntrySummary[] {
  if (!search.isSearching) return entries;
  const matching = new Set(search.results);
  return entries.filter((entry) => matching.has(entry.id));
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

/** The local day of every entry's creation, once per entry (days repeat). */
export function entryDatesOf(entries: readonly EntrySummary[]): string[] {
  return entries.map((entry) => formatLocalDate(entry.dateCreated));
}

const userLocaleOrder = new Intl.Collator();

/** The tag list with a newly created tag, sorted by name in the user's locale. */
export function withCreatedTag(tags: readonly Tag[], created: Tag): Tag[] {
  return [...tags, created].sort((a, b) => userLocaleOrder.compare(a.name, b.name));
}
