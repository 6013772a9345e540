// The editor's working copy of the entry on screen and its autosave: 800 ms after the last change,
// one change record with the fields the user changed goes to the onSave handed in with the entry
// the change was made on, so a copy older than the store writes back nothing it did not change.
// No typing is lost: a change still waiting for its timer is handed over before another entry is
// loaded and when the window closes or the page goes; an entry shown again while its save is still being stored is
// loaded from what was handed over, not from the older copy in the list; and a save that fails is
// shown, kept and tried again until it is stored.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { onBeforeClose } from '../../host/before_close';
import type { Entry, EntryChanges } from '../../store/types';

export const autosaveDelayMs = 800;
/** How long a failed save waits before it is tried again. */
export const retryDelayMs = 3000;

export interface WorkingCopy {
  title: string;
  content: string;
  folderId: string | undefined;
  tags: readonly string[];
  mood: string | undefined;
}

type Field = keyof WorkingCopy;

/** What the editor hands to onSave: the fields the user changed; no folder or mood is an absent value. */
export type EntryChange = EntryChanges;

export type OnSave = (change: EntryChange) => unknown;

/** Told that the page leaves an entry, once what was typed in it is stored. */
export type OnLeave = (entryId: string) => Promise<unknown> | void;

const emptyCopy: WorkingCopy = { title: '', content: '', folderId: undefined, tags: [], mood: undefined };

function copyOf(entry: Entry): WorkingCopy {
  return { title: entry.title, content: entry.content, folderId: entry.folderId, tags: entry.tags, mood: entry.mood };
}

/** The named fields of the copy, as a change record. */
function changeOf(copy: WorkingCopy, fields: Iterable<Field>): EntryChange {
  const change: Record<string, unknown> = {};
  for (const field of fields) change[field] = field === 'tags' ? [...copy.tags] : copy[field];
  return change as EntryChange;
}

/** The copy with a change record's fields applied. */
function withChange(copy: WorkingCopy, change: EntryChange): WorkingCopy {
  return { ...copy, ...change } as WorkingCopy;
}

interface PendingSave {
  handle: ReturnType<typeof setTimeout>;
  handOver: () => void;
}

interface UnsettledSave {
  copy: WorkingCopy | undefined;
  done: Promise<unknown>;
}

interface FailedSave {
  save: OnSave;
  change: EntryChange;
}

export interface EntryWorkingCopy {
  copy: WorkingCopy;
  /** The id of the entry the working copy was loaded from. */
  loadedId: string | undefined;
  dirty: boolean;
  /** Whether some change is not stored yet because its save failed; it is being tried again. */
  saveFailed: boolean;
  photosOpen: boolean;
  setPhotosOpen: (open: boolean) => void;
  /** A change by the user: the named fields take the given values and the copy becomes dirty. */
  change: (fields: Partial<WorkingCopy>) => void;
  /**
   * A change made on the entry `entryId` that ends later, as a tag created in the picker: it is
   * a change of the working copy while that entry is loaded, and otherwise goes to that entry
   * through its own onSave at once.
   */
  changeOn: (entryId: string, save: OnSave, fields: Partial<WorkingCopy>) => void;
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

export function useEntryWorkingCopy(entry: Entry | undefined, onSave: OnSave, onLeave?: OnLeave): EntryWorkingCopy {
  // The entry handed in at the first render is loaded from the start: the first frame shows it,
  // without a second render and layout of the editor.
  const [copy, setCopy] = useState<WorkingCopy>(() => (entry ? copyOf(entry) : emptyCopy));
  const [loadedId, setLoadedId] = useState<string | undefined>(entry?.id);
  const [dirty, setDirty] = useState(false);
  const [saveFailed, setSaveFailed] = useState(false);
  const [photosOpen, setPhotosOpen] = useState(() => (entry?.photoIds?.length ?? 0) > 0);
  // The refs are the working copy as the handlers see it, ahead of the next render.
  const copyNow = useRef<WorkingCopy>(copy);
  const loadedIdNow = useRef<string | undefined>(loadedId);
  const loadedAtFirstRender = useRef(loadedId);
  const dirtyNow = useRef(false);
  const changedFields = useRef(new Set<Field>());
  const pending = useRef<PendingSave | undefined>(undefined);
  const unsettled = useRef(new Map<string, UnsettledSave>());
  const failed = useRef(new Map<string, FailedSave>());
  const retry = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const handedIn = useRef({ entry, onSave, onLeave });
  handedIn.current = { entry, onSave, onLeave };

  const setDirtyNow = useCallback((value: boolean) => {
    dirtyNow.current = value;
    setDirty(value);
  }, []);

  const handOver = useCallback((save: OnSave, entryId: string, change: EntryChange, saved?: WorkingCopy) => {
    // What an earlier failed save of this entry still holds goes along, under the newer values.
    const earlier = failed.current.get(entryId);
    failed.current.delete(entryId);
    const sent = earlier ? { ...earlier.change, ...change } : change;
    let result: unknown;
    try {
      result = save(sent);
    } catch (error) {
      result = Promise.reject(error);
    }
    const previous = unsettled.current.get(entryId)?.copy;
    const record: UnsettledSave = { copy: saved ?? (previous && withChange(previous, change)), done: Promise.resolve() };
    record.done = Promise.resolve(result).then(
      () => {
        if (unsettled.current.get(entryId) === record) unsettled.current.delete(entryId);
      },
      () => {
        // Kept, shown and tried again; a newer change of the same fields that failed too wins.
        const newer = failed.current.get(entryId);
        failed.current.set(entryId, { save, change: { ...sent, ...newer?.change } });
        setSaveFailed(true);
        armRetry();
      },
    );
    unsettled.current.set(entryId, record);
    void record.done.then(() => setSaveFailed(failed.current.size > 0));
  }, []);

  const retryFailed = useCallback(() => {
    if (retry.current) clearTimeout(retry.current);
    retry.current = undefined;
    for (const [entryId, { save }] of [...failed.current]) handOver(save, entryId, {});
  }, []);

  const armRetry = useCallback(() => {
    if (!retry.current) retry.current = setTimeout(retryFailed, retryDelayMs);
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

  // The leaving is told once the entry's saves are stored, so that the core judges the entry as
  // the user left it; an entry whose save failed still holds words on their way and is not left.
  const leave = useCallback(async (entryId: string | undefined) => {
    const { onLeave } = handedIn.current;
    if (!entryId || !onLeave) return;
    // Told at once when nothing is on its way: a page going sends it before it is gone.
    const saving = unsettled.current.get(entryId)?.done;
    if (saving) await saving;
    if (!failed.current.has(entryId)) await onLeave(entryId);
  }, []);

  // Loading, whenever the entry handed in has another id than the one handed in before.
  useLayoutEffect(() => {
    const atFirstRender = loadedAtFirstRender.current;
    loadedAtFirstRender.current = undefined;
    if (!entry || entry.id === atFirstRender) return;
    flushPending();
    if (loadedIdNow.current !== entry.id) void leave(loadedIdNow.current);
    const loaded = unsettled.current.get(entry.id)?.copy ?? copyOf(entry);
    copyNow.current = loaded;
    loadedIdNow.current = entry.id;
    changedFields.current = new Set();
    setCopy(loaded);
    setLoadedId(entry.id);
    setDirtyNow(false);
    setPhotosOpen((entry.photoIds?.length ?? 0) > 0);
  }, [entry?.id]);

  // Leaving the screen hands over what is still waiting.
  useEffect(
    () => () => {
      flushPending();
      if (retry.current) clearTimeout(retry.current);
    },
    [],
  );

  useEffect(
    () =>
      onBeforeClose(async (final) => {
        flushPending();
        retryFailed();
        // Only a page surely gone leaves its entry: a hidden one may be shown and written in again.
        const left = final ? leave(loadedIdNow.current) : undefined;
        await Promise.all([...unsettled.current.values()].map((save) => save.done));
        await left;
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
    for (const field of Object.keys(fields) as Field[]) changedFields.current.add(field);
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
        handOver(save, entryId, changeOf(changed, changedFields.current), changed);
        changedFields.current = new Set();
        setDirtyNow(false);
      },
    };
    pending.current = waiting;
  }, []);

  const changeOn = useCallback((entryId: string, save: OnSave, fields: Partial<WorkingCopy>) => {
    if (entryId === loadedIdNow.current && handedIn.current.entry?.id === entryId) change(fields);
    else handOver(save, entryId, changeOf({ ...emptyCopy, ...fields }, Object.keys(fields) as Field[]));
  }, []);

  return { copy, loadedId, dirty, saveFailed, photosOpen, setPhotosOpen, change, changeOn };
}
