import type { EntryFilter, EntrySummary, StorageAdapter } from '../../store/types';
import { filterKey } from './entry_list_model';

/**
 * The adapter, except that getEntrySummaries calls with equal filters made in one synchronous run of code
 * share one read: the workspace's two lists ask for the same unfiltered journal in one pass of
 * effects when it opens, and again when a sync run has changed the journal, and a large journal
 * should cross the API once. Calls made later always
 * read afresh, so none can miss a write that happened in between.
 */
export function withSharedEntryReads(storage: StorageAdapter): StorageAdapter {
  const reading = new Map<string, Promise<EntrySummary[]>>();
  const shared: StorageAdapter = Object.create(storage);
  shared.getEntrySummaries = (filter?: EntryFilter) => {
    const key = filterKey(filter);
    let read = reading.get(key);
    if (!read) {
      read = storage.getEntrySummaries(filter);
      reading.set(key, read);
      queueMicrotask(() => reading.delete(key));
    }
    return read;
  };
  return shared;
}
