import { describe, expect, test, vi } from 'vitest';
import type { StorageAdapter } from '../store/types';
import { withSharedEntryReads } from './shared_entry_reads';

describe('withSharedEntryReads', () => {
  test('equal filters asked in one run of code share one read; later or different ones read again', async () => {
    const getEntries = vi.fn(async () => []);
    const getTags = vi.fn(async () => []);
    const shared = withSharedEntryReads({ getEntries, getTags } as unknown as StorageAdapter);

    const first = shared.getEntries();
    expect(shared.getEntries({})).toBe(first);
    expect(shared.getEntries({ folderId: undefined })).toBe(first);
    expect(shared.getEntries({ folderId: 'f' })).not.toBe(first);
    expect(getEntries).toHaveBeenCalledTimes(2);

    await Promise.resolve();
    expect(shared.getEntries()).not.toBe(first);
    expect(getEntries).toHaveBeenCalledTimes(3);

    await shared.getTags();
    expect(getTags).toHaveBeenCalledTimes(1);
  });
});
