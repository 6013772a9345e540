// The default StorageAdapter: a thin client of the core's store API (src/api/README.md). The
// core holds the journal; this adapter keeps nothing of its own.
import { apiBytes, apiJson } from '../api/client';
import { generateId } from './generate_id';
import type {
  Entry,
  EntryChanges,
  EntryFilter,
  EntrySummary,
  ExportData,
  Folder,
  Photo,
  PhotoPictures,
  Settings,
  SettingsChanges,
  StorageAdapter,
  Tag,
  WorkspaceStart,
} from './types';

const base = '/api/store';
const at = (...segments: string[]) => `${base}/${segments.map(encodeURIComponent).join('/')}`;

/** JSON cannot say "undefined": a field named without a value travels as null (remove it). */
function namedFields(changes: SettingsChanges | EntryChanges): Record<string, unknown> {
  const payload: Record<string, unknown> = {};
  for (const [name, value] of Object.entries(changes)) payload[name] = value ?? null;
  return payload;
}

/** The full picture followed by the thumbnail, in one ArrayBuffer (never a Blob: see api/client). */
function joinPictures(pictures: PhotoPictures): ArrayBuffer {
  const body = new Uint8Array(pictures.blob.byteLength + pictures.thumbnailBlob.byteLength);
  body.set(new Uint8Array(pictures.blob), 0);
  body.set(new Uint8Array(pictures.thumbnailBlob), pictures.blob.byteLength);
  return body.buffer;
}

export function createApiAdapter(): StorageAdapter {
  return {
    async getEntry(id) {
      return (await apiJson<Entry | null>('GET', at('entries', id))) ?? undefined;
    },
    getEntries(filter?: EntryFilter) {
      return apiJson<Entry[]>('POST', at('entries', 'find'), filter ?? {});
    },
    getEntrySummaries(filter?: EntryFilter) {
      return apiJson<EntrySummary[]>('POST', at('entries', 'summaries'), filter ?? {});
    },
    getEntriesByDate(year, month, day) {
      const query = new URLSearchParams({ year: String(year) });
      if (month !== undefined) query.set('month', String(month));
      if (day !== undefined) query.set('day', String(day));
      return apiJson<Entry[]>('GET', `${at('entries', 'by-date')}?${query}`);
    },
    saveEntry(entry) {
      return apiJson<void>('PUT', at('entries', entry.id), entry);
    },
    async updateEntry(id, changes) {
      return (await apiJson<Entry | null>('PATCH', at('entries', id), namedFields(changes))) ?? undefined;
    },
    deleteEntry(id) {
      return apiJson<void>('DELETE', at('entries', id));
    },
    async leaveEntry(id) {
      return (await apiJson<{ removed: boolean }>('POST', at('entries', id, 'leave'))).removed;
    },
    getFolders() {
      return apiJson<Folder[]>('GET', at('folders'));
    },
    saveFolder(folder) {
      return apiJson<void>('PUT', at('folders', folder.id), folder);
    },
    deleteFolder(id) {
      return apiJson<void>('DELETE', at('folders', id));
    },
    getTags() {
      return apiJson<Tag[]>('GET', at('tags'));
    },
    saveTag(tag) {
      return apiJson<void>('PUT', at('tags', tag.id), tag);
    },
    deleteTag(id) {
      return apiJson<void>('DELETE', at('tags', id));
    },
    async getPhoto(id) {
      return (await apiJson<Photo | null>('GET', at('photos', id))) ?? undefined;
    },
    getPhotosByEntry(entryId) {
      return apiJson<Photo[]>('GET', at('entries', entryId, 'photos'));
    },
    photoUrl(id) {
      return at('photos', id, 'picture');
    },
    thumbnailUrl(id) {
      return at('photos', id, 'thumbnail');
    },
    async savePhoto(photo) {
      const query = new URLSearchParams({
        entryId: photo.entryId,
        filename: photo.filename,
        mimeType: photo.mimeType,
        addedAt: String(photo.addedAt),
        pictureSize: String(photo.blob.byteLength),
      });
      await apiBytes('PUT', `${at('photos', photo.id)}?${query}`, joinPictures(photo));
    },
    deletePhoto(id) {
      return apiJson<void>('DELETE', at('photos', id));
    },
    getSettings() {
      return apiJson<Settings>('GET', at('settings'));
    },
    saveSettings(changes) {
      return apiJson<void>('PATCH', at('settings'), namedFields(changes));
    },
    exportAll() {
      return apiJson<ExportData>('GET', at('export'));
    },
    seedSettings() {
      return apiJson<void>('POST', at('settings', 'seed'));
    },
    openWorkspace(opening) {
      return apiJson<WorkspaceStart>('POST', at('workspace', 'open'), opening);
    },
    generateId,
  };
}
