// A picture file the user picked or dropped, sent to the core, which converts it, stores the photo
// and appends it to the entry's photoIds.
import { apiBytesToJson } from '../../api/client';
import type { Photo } from '../../store/types';

/** What the page knows of a picked or dropped file (a File is one). */
export interface PickedFile {
  readonly name: string;
  /** The media type as the platform reports it; may be empty. */
  readonly type: string;
  readonly size: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

/** The largest body the core takes (kMaxRequestBody): a larger file is refused before it is read. */
export const maxPictureFileBytes = 256 * 1024 * 1024;

export class PictureTooLarge extends Error {
  constructor() {
    // The person reads the refusal from the text tables; this message is for the developer.
    super(`picture file above ${maxPictureFileBytes} bytes`);
    this.name = 'PictureTooLarge';
  }
}

export type UploadPhoto = (entryId: string, file: PickedFile) => Promise<Photo>;

/** Resolves with the stored record (without its images); fails with the core's reason. */
export const uploadPhoto: UploadPhoto = async (entryId, file) => {
  if (file.size > maxPictureFileBytes) throw new PictureTooLarge();
  const query = new URLSearchParams({ filename: file.name, mediaType: file.type });
  // An ArrayBuffer, never the File itself: see api/client.
  const bytes = await file.arrayBuffer();
  return apiBytesToJson<Photo>('POST', `/api/store/entries/${encodeURIComponent(entryId)}/photos?${query}`, bytes);
};
