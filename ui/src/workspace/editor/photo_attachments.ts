// The photos of one entry: loads them, adds picked or dropped files in batches, deletes them.
import { useCallback, useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { ApiError } from '../../api/client';
import { useI18n } from '../../i18n/i18n_provider';
import { fill, type Translate } from '../../i18n/translate';
import type { Photo, StorageAdapter } from '../../store/types';
import { announceJournalChanged } from '../../store/journal_changed';
import { batchProgress } from './photo_figures';
import { PictureTooLarge, uploadPhoto, type PickedFile, type UploadPhoto } from './photo_upload';

/** A file of the last batch that was not added, and why, in the interface's language. */
export interface RefusedFile {
  name: string;
  reason: string;
}

export interface PhotoAttachments {
  /** Ascending by addedAt; equal times in the store's order. */
  photos: Photo[];
  uploading: boolean;
  /** 0 to 100: the share of the running batch already handled. */
  progress: number;
  refused: RefusedFile[];
  loadPhotos: () => Promise<void>;
  /** Adds the pictures among the files; resolves when the batch they joined has ended. */
  addPhotos: (files: readonly PickedFile[]) => Promise<void>;
  deletePhoto: (id: string) => Promise<void>;
}

interface Batch {
  queue: PickedFile[];
  total: number;
  handled: number;
  refused: RefusedFile[];
  ended?: Promise<void>;
}

function reasonOf(failure: unknown, t: Translate): string {
  // The core's refusals (4xx) are written for the user; anything else is an unexpected fault.
  if (failure instanceof PictureTooLarge) return t('entry.photoTooLarge');
  if (failure instanceof ApiError && failure.status < 500) return failure.message;
  const detail = failure instanceof Error ? failure.message : String(failure);
  return fill(t('entry.photoFailed'), { detail });
}

const byAddedAt = (a: Photo, b: Photo) => a.addedAt - b.addedAt;

export function usePhotoAttachments(
  entryId: string,
  storage: StorageAdapter,
  upload: UploadPhoto = uploadPhoto,
): PhotoAttachments {
  const { t } = useI18n();
  const [photos, setPhotos] = useState<Photo[]>([]);
  const [uploading, setUploading] = useState(false);
  const [progress, setProgress] = useState(0);
  const [refused, setRefused] = useState<RefusedFile[]>([]);
  const batch = useRef<Batch | undefined>(undefined);

  const loadPhotos = useCallback(async () => {
    // Array.prototype.sort is stable: equal times keep the store's order (ascending id).
    setPhotos([...(await storage.getPhotosByEntry(entryId))].sort(byAddedAt));
  }, [storage, entryId]);

  const run = useCallback(
    async (current: Batch) => {
      try {
        // One file at a time: only one picture is in memory, here and in the core.
        for (let file = current.queue.shift(); file; file = current.queue.shift()) {
          try {
            await upload(entryId, file);
          } catch (failure) {
            current.refused.push({ name: file.name, reason: reasonOf(failure, t) });
            setRefused([...current.refused]);
          }
          current.handled += 1;
          setProgress(batchProgress(current.handled, current.total));
        }
        await loadPhotos();
      } finally {
        batch.current = undefined;
        setUploading(false);
        setProgress(0);
        // The entry's photoIds changed in the core: the editor's photos button counts them again.
        announceJournalChanged();
      }
    },
    [entryId, upload, loadPhotos, t],
  );

  const addPhotos = useCallback(
    (files: readonly PickedFile[]) => {
      const pictures = files.filter((file) => file.type.startsWith('image/'));
      if (pictures.length === 0) return Promise.resolve();
      const running = batch.current;
      if (running) {
        // A drop during a batch joins it: one overlay, its progress over all the files.
        running.queue.push(...pictures);
        running.total += pictures.length;
        return running.ended!;
      }
      const started: Batch = { queue: [...pictures], total: pictures.length, handled: 0, refused: [] };
      batch.current = started;
      setUploading(true);
      setProgress(0);
      setRefused([]);
      started.ended = run(started);
      return started.ended;
    },
    [run],
  );

  const deletePhoto = useCallback(
    async (id: string) => {
      await storage.deletePhoto(id);
      setPhotos((list) => list.filter((photo) => photo.id !== id));
      announceJournalChanged();
    },
    [storage],
  );

  useEffect(() => {
    loadPhotos().catch(() => {
      // The list stays as it was; the next change of the entry reads it again.
    });
  }, [loadPhotos]);

  return useMemo(
    () => ({ photos, uploading, progress, refused, loadPhotos, addPhotos, deletePhoto }),
    [photos, uploading, progress, refused, loadPhotos, addPhotos, deletePhoto],
  );
}
