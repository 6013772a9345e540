import { act, cleanup, renderHook } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { Entry } from '../../store/types';
import { retryDelayMs, useEntryWorkingCopy, type EntryChange, type OnLeave, type OnSave } from './entry_working_copy';

function entry(id: string, fields: Partial<Entry> = {}): Entry {
  return { id, title: `titre ${id}`, content: '', dateCreated: 1, dateModified: 1, tags: [], photoIds: [], ...fields };
}

function editor(first: Entry | undefined, onSave: OnSave, onLeave?: OnLeave) {
  return renderHook(({ shown, save }: { shown: Entry | undefined; save: OnSave }) => useEntryWorkingCopy(shown, save, onLeave), {
    initialProps: { shown: first, save: onSave },
  });
}

describe('the editor working copy and its autosave', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  test('one save, 800 ms after the last of several changes, carrying the fields changed', () => {
    const onSave = vi.fn();
    const a = entry('a', { folderId: 'f', tags: ['t1'], mood: 'calm' });
    const { result } = editor(a, onSave);
    for (const content of ['a', 'ab', 'abc']) act(() => result.current.change({ content }));
    act(() => void vi.advanceTimersByTime(500));
    act(() => result.current.change({ content: 'abcd' }));
    act(() => void vi.advanceTimersByTime(799));
    expect(onSave).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(onSave).toHaveBeenCalledTimes(1);
    expect(onSave).toHaveBeenCalledWith<[EntryChange]>({ content: 'abcd' });
    expect(result.current.dirty).toBe(false);
    act(() => void vi.advanceTimersByTime(5000));
    expect(onSave).toHaveBeenCalledTimes(1);
    act(() => result.current.change({ mood: undefined, folderId: undefined }));
    act(() => result.current.change({ tags: ['t1', 't2'] }));
    act(() => void vi.advanceTimersByTime(800));
    expect(onSave).toHaveBeenLastCalledWith<[EntryChange]>({ mood: undefined, folderId: undefined, tags: ['t1', 't2'] });
  });

  test('choosing the same folder saves when nothing is pending and does not restart a running timer', () => {
    const onSave = vi.fn();
    const { result } = editor(entry('a', { folderId: 'f' }), onSave);
    act(() => result.current.change({ folderId: 'f' }));
    act(() => void vi.advanceTimersByTime(800));
    expect(onSave).toHaveBeenCalledTimes(1);
    act(() => result.current.change({ title: 'nouveau' }));
    act(() => void vi.advanceTimersByTime(600));
    act(() => result.current.change({ folderId: 'f' }));
    act(() => void vi.advanceTimersByTime(200));
    expect(onSave).toHaveBeenCalledTimes(2);
    expect(onSave.mock.calls[0][0]).toEqual({ folderId: 'f' });
    expect(onSave.mock.calls[1][0]).toEqual({ title: 'nouveau' });
  });

  test('a pending change reaches its own entry before another entry is loaded', () => {
    const saveA = vi.fn();
    const saveB = vi.fn();
    const { result, rerender } = editor(entry('a'), saveA);
    act(() => result.current.change({ content: 'tapé dans a' }));
    rerender({ shown: entry('b', { content: 'texte de b', photoIds: ['p'] }), save: saveB });
    expect(saveA).toHaveBeenCalledWith(expect.objectContaining({ content: 'tapé dans a' }));
    expect(result.current.copy.content).toBe('texte de b');
    expect(result.current.dirty).toBe(false);
    expect(result.current.photosOpen).toBe(true);
    act(() => void vi.advanceTimersByTime(2000));
    expect(saveA).toHaveBeenCalledTimes(1);
    expect(saveB).not.toHaveBeenCalled();
  });

  test('an entry is left once its save is stored, at once when nothing is on its way, never while its save has failed', async () => {
    const onLeave = vi.fn();
    let storeSave = () => {};
    const saveA = vi.fn(() => new Promise<void>((resolve) => (storeSave = resolve)));
    const { result, rerender } = editor(entry('a'), saveA, onLeave);
    act(() => result.current.change({ title: '' }));
    rerender({ shown: entry('b'), save: () => Promise.reject(new Error('disk full')) });
    expect(saveA).toHaveBeenCalledTimes(1);
    expect(onLeave).not.toHaveBeenCalled();
    await act(async () => storeSave());
    expect(onLeave).toHaveBeenCalledWith('a');

    act(() => result.current.change({ content: 'à garder' }));
    rerender({ shown: entry('c'), save: vi.fn() });
    await act(async () => {});
    rerender({ shown: entry('d'), save: vi.fn() });
    expect(onLeave.mock.calls).toEqual([['a'], ['c']]);
  });

  test('when the entry goes away the running timer still saves it with its own onSave', () => {
    const saveA = vi.fn();
    const { result, rerender } = editor(entry('a'), saveA);
    act(() => result.current.change({ title: 'dernier mot' }));
    rerender({ shown: undefined, save: vi.fn() });
    act(() => void vi.advanceTimersByTime(800));
    expect(saveA).toHaveBeenCalledWith(expect.objectContaining({ title: 'dernier mot' }));
    expect(result.current.copy.title).toBe('dernier mot');
  });

  test('an entry shown again while its save is being stored keeps what was typed', async () => {
    let finishSave: () => void = () => {};
    const saveA = vi.fn(() => new Promise<void>((resolve) => (finishSave = resolve)));
    const stale = entry('a', { content: 'ancien' });
    const { result, rerender } = editor(stale, saveA);
    act(() => result.current.change({ content: 'nouveau' }));
    rerender({ shown: undefined, save: vi.fn() });
    rerender({ shown: stale, save: saveA }); // the list has not been reloaded yet
    expect(saveA).toHaveBeenCalledTimes(1);
    expect(result.current.copy.content).toBe('nouveau');
    await act(async () => finishSave());
    rerender({ shown: entry('b'), save: vi.fn() });
    rerender({ shown: stale, save: saveA }); // settled: the entry as handed in counts again
    expect(result.current.copy.content).toBe('ancien');
  });

  test('a newer version of the shown entry leaves the working copy alone', () => {
    const onSave = vi.fn();
    const { result, rerender } = editor(entry('a', { photoIds: ['p'] }), onSave);
    act(() => result.current.setPhotosOpen(false));
    act(() => result.current.change({ title: 'en cours' }));
    rerender({ shown: entry('a', { title: 'stocké', photoIds: [] }), save: onSave });
    expect(result.current.copy.title).toBe('en cours');
    expect(result.current.dirty).toBe(true);
    expect(result.current.photosOpen).toBe(false);
  });

  test('closing the window hands over the pending change and waits for its save', async () => {
    let finishSave: () => void = () => {};
    const onSave = vi.fn(() => new Promise<void>((resolve) => (finishSave = resolve)));
    const { result } = editor(entry('a'), onSave);
    act(() => result.current.change({ content: 'juste avant de fermer' }));
    let closed = false;
    const closing = window.brivaneBeforeClose!().then(() => (closed = true));
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ content: 'juste avant de fermer' }));
    await Promise.resolve();
    expect(closed).toBe(false);
    finishSave();
    await closing;
    expect(closed).toBe(true);
  });

  test('a failed save is shown, kept and tried again until it is stored, also after moving on', async () => {
    let refuse = true;
    const saveA = vi.fn(async () => {
      if (refuse) throw new Error('store down');
    });
    const { result, rerender } = editor(entry('a', { content: 'ancien' }), saveA);
    act(() => result.current.change({ title: 'un' }));
    await act(async () => void vi.advanceTimersByTime(800));
    expect(result.current.saveFailed).toBe(true);
    act(() => result.current.change({ content: 'deux' }));
    await act(async () => void vi.advanceTimersByTime(800));
    expect(saveA).toHaveBeenLastCalledWith({ title: 'un', content: 'deux' });

    rerender({ shown: entry('b'), save: vi.fn() });
    rerender({ shown: entry('a', { content: 'ancien' }), save: saveA }); // still not stored: what was typed comes back
    expect(result.current.copy).toMatchObject({ title: 'un', content: 'deux' });
    rerender({ shown: entry('b'), save: vi.fn() });
    refuse = false;
    await act(async () => void (await vi.advanceTimersByTimeAsync(retryDelayMs)));
    expect(saveA).toHaveBeenLastCalledWith({ title: 'un', content: 'deux' });
    expect(result.current.saveFailed).toBe(false);
    const calls = saveA.mock.calls.length;
    await act(async () => void vi.advanceTimersByTime(10 * retryDelayMs));
    expect(saveA).toHaveBeenCalledTimes(calls);
  });

  test('a change that ends after another entry is loaded goes to the entry it was made on', () => {
    const saveA = vi.fn();
    const saveB = vi.fn();
    const { result, rerender } = editor(entry('a', { tags: ['t1'] }), saveA);
    rerender({ shown: entry('b', { tags: ['t9'] }), save: saveB });
    act(() => result.current.changeOn('a', saveA, { tags: ['t1', 'lent'] }));
    expect(saveA).toHaveBeenCalledWith({ tags: ['t1', 'lent'] });
    expect(result.current.copy.tags).toEqual(['t9']);
    expect(result.current.dirty).toBe(false);
    act(() => result.current.changeOn('b', saveB, { tags: ['t9', 'x'] }));
    expect(result.current.copy.tags).toEqual(['t9', 'x']);
    act(() => void vi.advanceTimersByTime(800));
    expect(saveB).toHaveBeenCalledWith({ tags: ['t9', 'x'] });
  });
});
