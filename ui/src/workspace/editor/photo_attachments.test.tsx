import { act, cleanup, renderHook, waitFor } from '@testing-library/preact';
import { afterEach, describe, expect, test } from 'vitest';
import { ApiError } from '../../api/client';
import { I18nProvider } from '../../i18n/i18n_provider';
import { createMemoryAdapter } from '../../store/memory_adapter';
import type { Photo, StorageAdapter } from '../../store/types';
import { onJournalChanged } from '../../store/journal_changed';
import { usePhotoAttachments } from './photo_attachments';
import type { PickedFile, UploadPhoto } from './photo_upload';

const file = (name: string, type = 'image/jpeg'): PickedFile => ({
  name,
  type,
  size: 3,
  arrayBuffer: async () => new Uint8Array([1, 2, 3]).buffer,
});

/** Uploads that wait until the test lets each one finish, storing a photo in the memory store. */
function heldUploads(storage: StorageAdapter) {
  const waiting: { name: string; finish: (refusal?: Error) => void }[] = [];
  let clock = 100;
  const upload: UploadPhoto = (entryId, picked) =>
    new Promise<Photo>((resolve, reject) => {
      waiting.push({
        name: picked.name,
        finish: (refusal) => {
          if (refusal) return reject(refusal);
          const photo: Photo = { id: `p-${picked.name}`, entryId, filename: picked.name, mimeType: 'image/webp', size: 10, addedAt: clock-- };
          storage.savePhoto({ ...photo, blob: new ArrayBuffer(10), thumbnailBlob: new ArrayBuffer(2) }).then(() => resolve(photo));
        },
      });
    });
  const next = async () => {
    await waitFor(() => expect(waiting.length).toBeGreaterThan(0));
    return waiting.shift()!;
  };
  return { upload, next, waiting };
}

function model(upload: UploadPhoto, storage: StorageAdapter) {
  return renderHook(() => usePhotoAttachments('e1', storage, upload), { wrapper: I18nProvider });
}

describe('usePhotoAttachments', () => {
  afterEach(cleanup);

  test('files that are not pictures start no batch', async () => {
    const storage = createMemoryAdapter();
    const uploads = heldUploads(storage);
    const { result } = model(uploads.upload, storage);
    await act(() => result.current.addPhotos([file('notes.txt', 'text/plain'), file('sans-type', '')]));
    expect(result.current.uploading).toBe(false);
    expect(uploads.waiting).toEqual([]);
  });

  test('one file at a time, in order; a refused file is reported and the batch goes on', async () => {
    const storage = createMemoryAdapter();
    const uploads = heldUploads(storage);
    const changes: number[] = [];
    const stop = onJournalChanged(() => changes.push(1));
    const { result } = model(uploads.upload, storage);
    let ended: Promise<void> | undefined;
    act(() => {
      ended = result.current.addPhotos([file('a.jpg'), file('notes.txt', 'text/plain'), file('b.jpg'), file('c.jpg')]);
    });
    expect(result.current.uploading).toBe(true);
    expect(result.current.progress).toBe(0);

    const seen: number[] = [];
    (await uploads.next()).finish();
    await waitFor(() => expect(result.current.progress).toBe(33));
    seen.push(result.current.progress);
    expect(uploads.waiting.map((w) => w.name)).toEqual(['b.jpg']);
    (await uploads.next()).finish(new ApiError(422, '/x', 'Ce fichier n’est pas une image que Brivane sait lire.'));
    await waitFor(() => expect(result.current.progress).toBe(67));
    seen.push(result.current.progress);
    expect(result.current.refused).toEqual([{ name: 'b.jpg', reason: 'Ce fichier n’est pas une image que Brivane sait lire.' }]);
    (await uploads.next()).finish();
    await act(() => ended!);

    expect(seen).toEqual([33, 67]);
    expect(result.current.uploading).toBe(false);
    expect(result.current.progress).toBe(0);
    // Listed by addedAt (c was added after a, with an earlier clock here): the store's list re-sorted.
    expect(result.current.photos.map((p) => p.filename)).toEqual(['c.jpg', 'a.jpg']);
    expect(result.current.refused).toHaveLength(1);
    expect(changes).toHaveLength(1);
    stop();
  });

  test('files dropped during a batch join it: one batch, progress over all its files', async () => {
    const storage = createMemoryAdapter();
    const uploads = heldUploads(storage);
    const { result } = model(uploads.upload, storage);
    let first: Promise<void> | undefined;
    let second: Promise<void> | undefined;
    act(() => {
      first = result.current.addPhotos([file('a.jpg')]);
    });
    act(() => {
      second = result.current.addPhotos([file('b.jpg'), file('c.jpg'), file('d.jpg')]);
    });
    expect(second).toBe(first);
    for (const expected of [25, 50, 75]) {
      (await uploads.next()).finish();
      await waitFor(() => expect(result.current.progress).toBe(expected));
      expect(result.current.uploading).toBe(true);
    }
    (await uploads.next()).finish();
    await act(() => first!);
    expect(result.current.uploading).toBe(false);
    expect(result.current.photos).toHaveLength(4);
  });

  test('a file above what the core takes is refused before it is read', async () => {
    const storage = createMemoryAdapter();
    let read = false;
    const huge: PickedFile = {
      ...file('panorama.tif', 'image/tiff'),
      size: 256 * 1024 * 1024 + 1,
      arrayBuffer: async () => {
        read = true;
        return new ArrayBuffer(0);
      },
    };
    const { result } = renderHook(() => usePhotoAttachments('e1', storage), { wrapper: I18nProvider });
    await act(() => result.current.addPhotos([huge]));
    expect(result.current.refused).toEqual([
      { name: 'panorama.tif', reason: 'Ce fichier est trop volumineux : une photo peut peser au plus 256 Mo.' },
    ]);
    expect(read).toBe(false);
  });

  test('an unexpected failure is reported with its detail', async () => {
    const storage = createMemoryAdapter();
    const { result } = model(async () => {
      throw new ApiError(500, '/x', 'disk I/O error');
    }, storage);
    await act(() => result.current.addPhotos([file('a.jpg')]));
    expect(result.current.refused).toEqual([{ name: 'a.jpg', reason: 'erreur inattendue (disk I/O error).' }]);
  });
});
