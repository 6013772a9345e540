// The entry on screen, read whole from the store: the lists hold summaries only. It is read again
// whenever the current id changes or the list it belongs to has been reloaded (after a save, for
// instance), so the editor receives the newer version of the same entry.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { Entry, StorageAdapter } from '../../store/types';

export interface ShownEntry {
  /** The last entry read; it stays on screen while the next one is being read. */
  entry: Entry | undefined;
  /** False until the list has loaded and the first entry to show has been read (or there is none). */
  settled: boolean;
}

export interface ShownList {
  /** The list's entries: a new value after each reload. */
  entries: unknown;
  /** Whether the list's first load is still running: there is nothing to decide yet. */
  loading: boolean;
}

/**
 * `opened` is the entry the workspace opened with (null: none): when it is the current one, it is
 * shown at once instead of being read again.
 */
export function useShownEntry(
  storage: StorageAdapter,
  currentId: string | undefined,
  list: ShownList,
  opened?: Entry | null,
): ShownEntry {
  const shownWhenOpened = useRef(opened !== undefined && !list.loading && (opened?.id ?? undefined) === currentId);
  const [shown, setShown] = useState<ShownEntry>(() =>
    shownWhenOpened.current ? { entry: opened ?? undefined, settled: true } : { entry: undefined, settled: false },
  );
  const reads = useRef(0);

  // Started right after the render that chose the entry, not a frame later.
  useLayoutEffect(() => {
    const read = ++reads.current;
    if (shownWhenOpened.current) {
      shownWhenOpened.current = false;
      return;
    }
    if (list.loading) return;
    if (currentId === undefined) {
      setShown({ entry: undefined, settled: true });
      return;
    }
    storage.getEntry(currentId).then(
      (entry) => {
        // An answer for an id or a list version that is no longer current is dropped.
        if (read === reads.current) setShown({ entry, settled: true });
      },
      () => {
        // A failed read leaves the screen as it is; the next change of the list reads again.
        if (read === reads.current) setShown((before) => ({ ...before, settled: true }));
      },
    );
  }, [storage, currentId, list.entries, list.loading]);

  return shown;
}
