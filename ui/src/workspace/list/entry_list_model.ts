import { useCallback, useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { Entry, EntryChanges, EntryFilter, EntrySummary, StorageAdapter } from '../../store/types';

/** Fields that replace the defaults of a new entry; fields given with no value keep the default. */
export type NewEntryFields = Partial<Omit<Entry, 'id'>>;

export interface EntryListModel {
  /**
   * The entries the filter selects, newest `dateCreated` first, as summaries: a list only orders,
   * counts and marks its entries, and a journal of years would otherwise cross the API whole at
   * every save. The entry on screen is read on its own.
   */
  entries: readonly EntrySummary[];
  /** True until the first load has ended, successfully or not. */
  loading: boolean;
  reload: () => Promise<void>;
  createEntry: (fields?: NewEntryFields) => Promise<Entry>;
  /** Changes the named fields of the stored entry; the entry as stored, or undefined when there is none. */
  updateEntry: (id: string, changes: EntryChanges) => Promise<Entry | undefined>;
  deleteEntry: (id: string) => Promise<void>;
}

/** A copy, newest first; equal times keep the order the store gave (a stable sort). */
export function sortNewestFirst<T extends EntrySummary>(entries: readonly T[]): T[] {
  return [...entries].sort((a, b) => b.dateCreated - a.dateCreated);
}

/** A filter's contents as a text, so that two filters with the same fields compare equal. */
export function filterKey(filter: EntryFilter | undefined): string {
  const fields = Object.entries(filter ?? {})
    .filter(([, value]) => value !== undefined)
    .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  return JSON.stringify(fields);
}

/**
 * A self-loading list of the entries a filter selects. It loads when created and again when the
 * filter's contents or the adapter change, and after each of its own operations. `opened`, the
 * head of the list as the workspace opened with it, is shown until the first load ends. A load's result
 * is dropped when a load started after it has already been applied, so a slow answer for an older
 * filter or an older state of the store never replaces a newer list.
 */
export function useEntryListModel(
  storage: StorageAdapter,
  filter?: EntryFilter,
  opened?: readonly EntrySummary[],
): EntryListModel {
  const key = filterKey(filter);
  const [entries, setEntries] = useState<readonly EntrySummary[]>(() => (opened ? sortNewestFirst(opened) : []));
  const [loading, setLoading] = useState(opened === undefined);
  const current = useRef({ storage, filter });
  current.current = { storage, filter };
  const loads = useRef({ started: 0, applied: 0 });

  const reload = useCallback(async () => {
    const load = ++loads.current.started;
    const { storage: source, filter: selection } = current.current;
    try {
      const loaded = sortNewestFirst(await source.getEntrySummaries(selection));
      if (load > loads.current.applied) {
        loads.current.applied = load;
        setEntries(loaded);
      }
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    reload().catch(() => {
      // An automatic load has no caller to tell: the list stays as it was.
    });
  }, [storage, key, reload]);

  const createEntry = useCallback(
    async (fields: NewEntryFields = {}) => {
      const { storage: target } = current.current;
      const now = Date.now();
      const entry: Entry = {
        id: target.generateId(),
        title: '',
        content: '',
        dateCreated: now,
        dateModified: now,
        tags: [],
        photoIds: [],
        ...definedFields(fields),
      };
      await target.saveEntry(entry);
      await reload();
      return entry;
    },
    [reload],
  );

  // One request: the store applies the change to the entry as stored. The list holds ids and
  // creation times only, so it is read again only when the change may move the entry out of it.
  const updateEntry = useCallback(
    async (id: string, changes: EntryChanges) => {
      const { storage: target, filter: selection } = current.current;
      const stored = await target.updateEntry(id, changes);
      if (stored && 'folderId' in changes && selection?.folderId) await reload();
      return stored;
    },
    [reload],
  );

  const deleteEntry = useCallback(
    async (id: string) => {
      await current.current.storage.deleteEntry(id);
      await reload();
    },
    [reload],
  );

  return useMemo(
    () => ({ entries, loading, reload, createEntry, updateEntry, deleteEntry }),
    [entries, loading, reload, createEntry, updateEntry, deleteEntry],
  );
}

function definedFields(fields: NewEntryFields): NewEntryFields {
  return Object.fromEntries(Object.entries(fields).filter(([, value]) => value !== undefined));
}
