import { describe, expect, test, vi } from 'vitest';
import type { StorageAdapter } from '../../store/types';
import { withSharedEntryReads } from './shared_entry_reads';

describe('withSharedEntryReads', () => {
  test('equal filters asked in one run of code share one read; later or different ones read again', async () => {
    const getEntrySummaries = vi.fn(async () => []);
    const getTags = vi.fn(async () => []);
    const shared = withSharedEntryReads({ getEntrySummaries, getTags } as unknown as StorageAdapter);

    const first = shared.getEntrySummaries();
    expect(shared.getEntrySummaries({})).toBe(first);
    expect(shared.getEntrySummaries({ folderId: undefined })).toBe(first);
    expect(shared.getEntrySummaries({ folderId: 'f' })).not.toBe(first);
    expect(getEntrySummaries).toHaveBeenCalledTimes(2);

    await Promise.resolve();
    expect(shared.getEntrySummaries()).not.toBe(first);
    expect(getEntrySummaries).toHaveBeenCalledTimes(3);

    await shared.getTags();
    expect(getTags).toHaveBeenCalledTimes(1);
  });
});
