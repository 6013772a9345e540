import { afterEach, describe, expect, test, vi } from 'vitest';
import { act, renderHook, waitFor } from '@testing-library/preact';
import type { Entry, EntryFilter, EntrySummary, StorageAdapter } from '../../store/types';
import { makeEntry as entry } from './entry_fixture';
import { useEntryListModel } from './entry_list_model';
import { createMemoryAdapter } from '../../store/memory_adapter';


/**
 * A store whose reads can be held back, to decide in which order loads complete. The summaries
 * come in descending id order, as the real store gives them for equal times.
 */
function heldStore(initial: Entry[]) {
  const stored = new Map(initial.map((e) => [e.id, e]));
  const held: Array<() => void> = [];
  let holding = false;
  const calls: Array<EntryFilter | undefined> = [];
  const storage = {
    getEntrySummaries: vi.fn(async (filter?: EntryFilter) => {
      calls.push(filter);
      const snapshot = [...stored.values()]
        .filter((e) => !filter?.folderId || e.folderId === filter.folderId)
        .sort((a, b) => (a.id < b.id ? 1 : -1))
        .map(({ id, dateCreated }) => ({ id, dateCreated }));
      if (holding) await new Promise<void>((release) => held.push(release));
      return snapshot;
    }),
    getEntry: vi.fn(async (id: string) => stored.get(id)),
    saveEntry: vi.fn(async (e: Entry) => void stored.set(e.id, e)),
    deleteEntry: vi.fn(async (id: string) => void stored.delete(id)),
    generateId: () => 'new-id',
  };
  return {
    storage: storage as unknown as StorageAdapter & typeof storage,
    stored,
    calls,
    hold: (on: boolean) => (holding = on),
    release: (index: number) => held[index](),
  };
}

const ids = (entries: readonly EntrySummary[]) => entries.map((e) => e.id);

afterEach(() => vi.useRealTimers());

describe('EntryListModel', () => {
  test('loads itself newest first, equal times keeping the store order, and stops loading for good', async () => {
    const store = heldStore([entry('a', 1), entry('b', 5), entry('c', 5), entry('d', 3)]);
    const { result } = renderHook(() => useEntryListModel(store.storage));
    expect(result.current.loading).toBe(true);
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(ids(result.current.entries)).toEqual(['c', 'b', 'd', 'a']);

    store.hold(true);
    let reloading: Promise<void> | undefined;
    act(() => void (reloading = result.current.reload()));
    expect(result.current.loading).toBe(false);
    store.release(0);
    await act(() => reloading!);
  });

  test('the head of the list the workspace opened with is shown at once, until the whole list is read', async () => {
    const store = heldStore([entry('a', 1), entry('b', 5), entry('c', 9)]);
    store.hold(true);
    const { result } = renderHook(() => useEntryListModel(store.storage, undefined, [{ id: 'c', dateCreated: 9 }]));
    expect(result.current.loading).toBe(false);
    expect(ids(result.current.entries)).toEqual(['c']);
    await waitFor(() => expect(store.calls).toEqual([undefined]));
    store.release(0);
    await waitFor(() => expect(ids(result.current.entries)).toEqual(['c', 'b', 'a']));
  });

  test('a failed first load ends loading, keeps the list, and reaches only a caller of reload', async () => {
    const store = heldStore([entry('a', 1)]);
    store.storage.getEntrySummaries.mockRejectedValueOnce(new Error('disk gone'));
    const { result } = renderHook(() => useEntryListModel(store.storage));
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.entries).toEqual([]);

    store.storage.getEntrySummaries.mockRejectedValueOnce(new Error('disk gone again'));
    await expect(act(() => result.current.reload())).rejects.toThrow('disk gone again');
    await act(() => result.current.reload());
    expect(ids(result.current.entries)).toEqual(['a']);
  });

  test('filters are compared by their contents: an equal filter does not reload, another one does', async () => {
    const store = heldStore([entry('a', 1, { folderId: 'f' }), entry('b', 2)]);
    const { result, rerender } = renderHook(({ filter }: { filter?: EntryFilter }) => useEntryListModel(store.storage, filter), {
      initialProps: { filter: { folderId: 'f' } as EntryFilter | undefined },
    });
    await waitFor(() => expect(ids(result.current.entries)).toEqual(['a']));
    rerender({ filter: { folderId: 'f' } });
    rerender({ filter: { folderId: 'f', mood: undefined } });
    expect(store.calls).toHaveLength(1);
    rerender({ filter: undefined });
    await waitFor(() => expect(ids(result.current.entries)).toEqual(['b', 'a']));
    expect(store.calls).toEqual([{ folderId: 'f' }, undefined]);
  });

  test('a slow answer for an older filter never replaces the list of the newer one', async () => {
    const store = heldStore([entry('a', 1, { folderId: 'f' }), entry('b', 2)]);
    store.hold(true);
    const { result, rerender } = renderHook(({ filter }: { filter?: EntryFilter }) => useEntryListModel(store.storage, filter), {
      initialProps: { filter: { folderId: 'f' } as EntryFilter | undefined },
    });
    rerender({ filter: undefined });
    await waitFor(() => expect(store.calls).toHaveLength(2));
    await act(async () => store.release(1));
    await waitFor(() => expect(ids(result.current.entries)).toEqual(['b', 'a']));
    await act(async () => {
      store.release(0);
      await new Promise((settled) => setTimeout(settled, 10));
    });
    expect(ids(result.current.entries)).toEqual(['b', 'a']);
    expect(result.current.loading).toBe(false);
  });

  test('createEntry fills the defaults, lets given fields replace them, stores, reloads and returns it', async () => {
    vi.useFakeTimers({ toFake: ['Date'], now: 1_000 });
    const store = heldStore([]);
    const { result } = renderHook(() => useEntryListModel(store.storage));
    await waitFor(() => expect(result.current.loading).toBe(false));
    let created: Entry | undefined;
    await act(async () => {
      created = await result.current.createEntry({ dateCreated: 50, weather: undefined, location: { city: 'Lyon', country: 'FR', lat: 1, lon: 2 } });
    });
    expect(created).toEqual({
      id: 'new-id',
      title: '',
      content: '',
      dateCreated: 50,
      dateModified: 1_000,
      tags: [],
      photoIds: [],
      location: { city: 'Lyon', country: 'FR', lat: 1, lon: 2 },
    });
    expect('weather' in created!).toBe(false);
    expect(store.stored.get('new-id')).toEqual(created);
    expect(ids(result.current.entries)).toEqual(['new-id']);
  });

  test('updateEntry is one store step, and reloads only a folder list whose entry changed folder', async () => {
    vi.useFakeTimers({ toFake: ['Date'], now: 9_000 });
    const storage = createMemoryAdapter();
    await storage.saveFolder({ id: 'f', name: 'Travail', color: '#6366f1', createdAt: 1 });
    await storage.saveFolder({ id: 'g', name: 'Maison', color: '#6366f1', createdAt: 1 });
    await storage.saveEntry(entry('a', 1, { mood: 'calm', folderId: 'f', title: 'old' }));
    await storage.saveEntry(entry('b', 2, { folderId: 'f' }));
    const getSummaries = vi.spyOn(storage, 'getEntrySummaries');
    const updateEntry = vi.spyOn(storage, 'updateEntry');
    const { result } = renderHook(() => useEntryListModel(storage, { folderId: 'f' }));
    await waitFor(() => expect(ids(result.current.entries)).toEqual(['b', 'a']));

    const loads = getSummaries.mock.calls.length;
    let stored: Entry | undefined;
    await act(async () => void (stored = await result.current.updateEntry('a', { title: 'new', mood: undefined })));
    expect(stored).toEqual(entry('a', 1, { folderId: 'f', title: 'new', dateModified: 9_000 }));
    expect(await storage.getEntry('a')).toEqual(stored);
    expect(updateEntry).toHaveBeenCalledTimes(1);
    expect(getSummaries.mock.calls.length).toBe(loads);

    await act(async () => void (await result.current.updateEntry('a', { folderId: 'g' })));
    expect(ids(result.current.entries)).toEqual(['b']);
    expect(await result.current.updateEntry('gone', { title: 'x' })).toBeUndefined();
  });

  test('deleteEntry deletes through the adapter, then reloads', async () => {
    const store = heldStore([entry('a', 1), entry('b', 2)]);
    const { result } = renderHook(() => useEntryListModel(store.storage));
    await waitFor(() => expect(result.current.entries).toHaveLength(2));
    await act(() => result.current.deleteEntry('b'));
    expect(store.storage.deleteEntry).toHaveBeenCalledWith('b');
    expect(ids(result.current.entries)).toEqual(['a']);
  });
});
