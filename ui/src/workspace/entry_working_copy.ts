// The editor's working copy of the entry on screen and its autosave: 800 ms after the last change,
// one change record with all five fields goes to the onSave handed in with the entry the change was
// made on. No typing is lost: a change still waiting for its timer is handed over before another
// entry is loaded and when the window closes, and an entry shown again while its save is still
// being stored is loaded from what was handed over, not from the older copy in the list.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { onBeforeClose } from '../host/before_close';
import type { Entry, Mood } from '../store/types';

export const autosaveDelayMs = 800;

export interface WorkingCopy {
  title: string;
  content: string;
  folderId: string | undefined;
  tags: readonly string[];
  mood: string | undefined;
}

/** What the editor hands to onSave: the five fields; no folder or mood is an absent value. */
export interface EntryChange {
  title: string;
  content: string;
  folderId: string | undefined;
  tags: string[];
  mood: Mood | undefined;
}

export type OnSave = (change: EntryChange) => unknown;

const emptyCopy: WorkingCopy = { title: '', content: '', folderId: undefined, tags: [], mood: undefined };

function copyOf(entry: Entry): WorkingCopy {
  return { title: entry.title, content: entry.content, folderId: entry.folderId, tags: entry.tags, mood: entry.mood };
}

function changeOf(copy: WorkingCopy): EntryChange {
  return { ...copy, tags: [...copy.tags], mood: copy.mood as Mood | undefined };
}

interface PendingSave {
  handle: ReturnType<typeof setTimeout>;
  handOver: () => void;
}

interface UnsettledSave {
  copy: WorkingCopy;
  done: Promise<unknown>;
}

export interface EntryWorkingCopy {
  copy: WorkingCopy;
  /** The id of the entry the working copy was loaded from. */
  loadedId: string | undefined;
  dirty: boolean;
  photosOpen: boolean;
  setPhotosOpen: (open: boolean) => void;
  /** A change by the user: the named fields take the given values and the copy becomes dirty. */
  change: (fields: Partial<WorkingCopy>) => void;
}

/** Whether two working copies hold the same five fields. */
function sameFields(a: WorkingCopy, b: WorkingCopy): boolean {
  return (
    a.title === b.title &&
    a.content === b.content &&
    a.folderId === b.folderId &&
    a.mood === b.mood &&
    a.tags.length === b.tags.length &&
    a.tags.every((id, index) => id === b.tags[index])
  );
}

export function useEntryWorkingCopy(entry: Entry | undefined, onSave: OnSave): EntryWorkingCopy {
  const [copy, setCopy] = useState<WorkingCopy>(emptyCopy);
  const [loadedId, setLoadedId] = useState<string | undefined>(undefined);
  const [dirty, setDirty] = useState(false);
  const [photosOpen, setPhotosOpen] = useState(false);
  // The refs are the working copy as the handlers see it, ahead of the next render.
  const copyNow = useRef<WorkingCopy>(emptyCopy);
  const dirtyNow = useRef(false);
  const pending = useRef<PendingSave | undefined>(undefined);
  const unsettled = useRef(new Map<string, UnsettledSave>());
  const handedIn = useRef({ entry, onSave });
  handedIn.current = { entry, onSave };

  const setDirtyNow = useCallback((value: boolean) => {
    dirtyNow.current = value;
    setDirty(value);
  }, []);

  const handOver = useCallback((save: OnSave, entryId: string, saved: WorkingCopy) => {
    let result: unknown;
    try {
      result = save(changeOf(saved));
    } catch {
      result = undefined;
    }
    // A failed save is not reported: the copy keeps the text and the next change saves again.
    const settled = Promise.resolve(result).catch(() => {});
    const record = { copy: saved, done: settled };
    unsettled.current.set(entryId, record);
    void settled.then(() => {
      if (unsettled.current.get(entryId) === record) unsettled.current.delete(entryId);
    });
  }, []);

  const cancelPending = useCallback(() => {
    if (pending.current) clearTimeout(pending.current.handle);
    pending.current = undefined;
  }, []);

  const flushPending = useCallback(() => {
    const waiting = pending.current;
    if (!waiting) return;
    cancelPending();
    waiting.handOver();
  }, []);

  // Loading, whenever the entry handed in has another id than the one handed in before.
  useLayoutEffect(() => {
    if (!entry) return;
    flushPending();
    const loaded = unsettled.current.get(entry.id)?.copy ?? copyOf(entry);
    copyNow.current = loaded;
    setCopy(loaded);
    setLoadedId(entry.id);
    setDirtyNow(false);
    setPhotosOpen((entry.photoIds?.length ?? 0) > 0);
  }, [entry?.id]);

  // Leaving the screen hands over what is still waiting.
  useEffect(() => flushPending, []);

  useEffect(
    () =>
      onBeforeClose(async () => {
        flushPending();
        await Promise.all([...unsettled.current.values()].map((save) => save.done));
      }),
    [],
  );

  // The one timer is armed here, in the user's own event, so the save comes 800 ms after the key
  // press itself. A change that alters no field of a dirty copy leaves the running timer alone.
  const change = useCallback((fields: Partial<WorkingCopy>) => {
    const { entry: shown, onSave: save } = handedIn.current;
    const changed = { ...copyNow.current, ...fields };
    if (!shown || (dirtyNow.current && sameFields(copyNow.current, changed))) return;
    copyNow.current = changed;
    setCopy(changed);
    setDirtyNow(true);
    cancelPending();
    const entryId = shown.id;
    const waiting: PendingSave = {
      handle: setTimeout(() => {
        pending.current = undefined;
        waiting.handOver();
      }, autosaveDelayMs),
      handOver: () => {
        handOver(save, entryId, changed);
        setDirtyNow(false);
      },
    };
    pending.current = waiting;
  }, []);

  return { copy, loadedId, dirty, photosOpen, setPhotosOpen, change };
}
