import { describe, expect, test } from 'vitest';
import { act, renderHook, waitFor } from '@testing-library/preact';
import type { Entry, StorageAdapter } from '../../store/types';
import { makeEntry } from './entry_fixture';
import { useShownEntry, type ShownList } from './shown_entry';

/** A store whose getEntry answers only when the test releases them, in any order. */
function heldReads(stored: Map<string, Entry>) {
  const waiting: Array<{ id: string; answer: () => void }> = [];
  const storage = {
    getEntry: (id: string) =>
      new Promise<Entry | undefined>((resolve) => waiting.push({ id, answer: () => resolve(stored.get(id)) })),
  } as unknown as StorageAdapter;
  const answer = async (id: string) => {
    const index = waiting.findIndex((read) => read.id === id);
    await act(async () => waiting.splice(index, 1)[0].answer());
  };
  return { storage, answer };
}

function shownFor(storage: StorageAdapter, id: string | undefined, list: ShownList) {
  return renderHook(({ current, of }) => useShownEntry(storage, current, of), {
    initialProps: { current: id, of: list },
  });
}

describe('useShownEntry', () => {
  test('nothing is settled while the list loads; the first read settles it', async () => {
    const { storage, answer } = heldReads(new Map([['a', makeEntry('a')]]));
    const { result, rerender } = shownFor(storage, undefined, { entries: [], loading: true });
    expect(result.current.settled).toBe(false);
    rerender({ current: 'a', of: { entries: [{ id: 'a', dateCreated: 0 }], loading: false } });
    expect(result.current.settled).toBe(false);
    await answer('a');
    expect(result.current).toEqual({ entry: makeEntry('a'), settled: true });
  });

  test('the entry the workspace opened with is shown without a read while it is the current one', async () => {
    const { storage, answer } = heldReads(new Map(['a', 'b'].map((id) => [id, makeEntry(id)])));
    const list = { entries: [], loading: false };
    const { result, rerender } = renderHook(({ current }) => useShownEntry(storage, current, list, makeEntry('a')), {
      initialProps: { current: 'a' },
    });
    expect(result.current).toEqual({ entry: makeEntry('a'), settled: true });
    rerender({ current: 'b' });
    await answer('b');
    expect(result.current.entry?.id).toBe('b');

    // An empty journal opens settled, with nothing to show.
    expect(renderHook(() => useShownEntry(storage, undefined, list, null)).result.current).toEqual({
      entry: undefined,
      settled: true,
    });
  });

  test('the last entry stays shown while the next is read; an older read answering last is dropped', async () => {
    const { storage, answer } = heldReads(new Map(['a', 'b', 'c'].map((id) => [id, makeEntry(id)])));
    const list = { entries: [], loading: false };
    const { result, rerender } = shownFor(storage, 'a', list);
    await answer('a');
    rerender({ current: 'b', of: list });
    expect(result.current.entry?.id).toBe('a');
    rerender({ current: 'c', of: list });
    await answer('c');
    expect(result.current.entry?.id).toBe('c');
    await answer('b');
    expect(result.current.entry?.id).toBe('c');
  });

  test('a reloaded list reads the same entry again, so its newer version is shown', async () => {
    const stored = new Map([['a', makeEntry('a')]]);
    const { storage, answer } = heldReads(stored);
    const { result, rerender } = shownFor(storage, 'a', { entries: [], loading: false });
    await answer('a');
    stored.set('a', makeEntry('a', 0, { photoIds: ['p1'] }));
    rerender({ current: 'a', of: { entries: [], loading: false } });
    await answer('a');
    await waitFor(() => expect(result.current.entry?.photoIds).toEqual(['p1']));
  });
});
