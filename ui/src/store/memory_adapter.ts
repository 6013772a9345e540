// A StorageAdapter that keeps everything in memory, with the same results, orders and cascades
// as the core's store: for the interface's own unit tests (put it in a StorageProvider).
import { generateId } from './generate_id';
import type {
  Entry,
  EntryFilter,
  Folder,
  Photo,
  PhotoPictures,
  Settings,
  SettingsChanges,
  StorageAdapter,
  Tag,
} from './types';

export interface MemoryAdapterOptions {
  /** The system language tag seedSettings reads (default "fr-FR"). */
  systemLanguage?: string;
}

const defaultSettings = (): Settings => ({
  theme: 'system',
  language: 'fr',
  autoWeather: true,
  autoLocation: false,
  encryptionEnabled: false,
  autoSync: true,
});

// The settings fields that a record may lack; the others always hold a value.
const removableSettings = new Set(['syncProvider', 'syncConfig']);

// The settings fields that take one of a few values.
const settingsChoices: Record<string, readonly string[]> = { theme: ['system', 'light', 'dark'], language: ['fr', 'en'] };

// JavaScript compares strings by UTF-16 code units, the store's key order.
const compareKeys = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
const byIdDescending = (a: { id: string }, b: { id: string }) => compareKeys(b.id, a.id);
const byNewest = (a: Entry, b: Entry) => b.dateCreated - a.dateCreated || byIdDescending(a, b);
const byNameThenId = (a: Folder | Tag, b: Folder | Tag) => compareKeys(a.name, b.name) || compareKeys(a.id, b.id);
const byId = (a: { id: string }, b: { id: string }) => compareKeys(a.id, b.id);

const copy = <T>(value: T): T => structuredClone(value);

function toBase64(bytes: ArrayBuffer): string {
  let text = '';
  for (const byte of new Uint8Array(bytes)) text += String.fromCharCode(byte);
  return btoa(text);
}

function selectEntries(all: Entry[], filter: EntryFilter = {}): Entry[] {
  let list: Entry[];
  if (filter.mood) list = all.filter((e) => e.mood === filter.mood).sort(byIdDescending);
  else if (filter.folderId) list = all.filter((e) => e.folderId === filter.folderId).sort(byIdDescending);
  else list = [...all].sort(byNewest);
  if (filter.query) {
    const query = filter.query.toLowerCase();
    list = list.filter((e) => e.title.toLowerCase().includes(query) || e.content.toLowerCase().includes(query));
  }
  if (filter.tags?.length) list = list.filter((e) => filter.tags!.every((tag) => e.tags.includes(tag)));
  if (filter.dateFrom !== undefined) list = list.filter((e) => e.dateCreated >= filter.dateFrom!);
  if (filter.dateTo !== undefined) list = list.filter((e) => e.dateCreated <= filter.dateTo!);
  return list;
}

export function createMemoryAdapter(options: MemoryAdapterOptions = {}): StorageAdapter {
  const entries = new Map<string, Entry>();
  const folders = new Map<string, Folder>();
  const tags = new Map<string, Tag>();
  const photos = new Map<string, Photo & PhotoPictures>();
  let settings: Settings | undefined;

  const photoRecord = ({ blob: _blob, thumbnailBlob: _thumbnail, ...record }: Photo & PhotoPictures): Photo => copy(record);
  const pictureUrl = (id: string, picture: 'blob' | 'thumbnailBlob') => {
    const photo = photos.get(id);
    return photo ? `data:image/webp;base64,${toBase64(photo[picture])}` : '';
  };

  const removeEntry = (id: string) => {
    for (const photo of [...photos.values()]) if (photo.entryId === id) photos.delete(photo.id);
    entries.delete(id);
  };

  const adapter: StorageAdapter = {
    async getEntry(id) {
      const entry = entries.get(id);
      return entry && copy(entry);
    },
    async getEntries(filter) {
      return copy(selectEntries([...entries.values()], filter));
    },
    async getEntrySummaries(filter) {
      return selectEntries([...entries.values()], filter).map(({ id, dateCreated }) => ({ id, dateCreated }));
    },
    async getEntriesByDate(year, month, day) {
      const start = new Date(year, (month ?? 1) - 1, day ?? 1, 0, 0, 0, 0).getTime();
      const end =
        day !== undefined
          ? new Date(year, (month ?? 1) - 1, day, 23, 59, 59, 0)
          : month !== undefined
            ? new Date(year, month, 0, 23, 59, 59, 0)
            : new Date(year, 11, 31, 23, 59, 59, 0);
      return copy(selectEntries([...entries.values()], { dateFrom: start, dateTo: end.getTime() }));
    },
    async saveEntry(entry) {
      entries.set(entry.id, copy(entry));
    },
    async updateEntry(id, changes) {
      const stored = entries.get(id);
      if (!stored) return undefined;
      const next: Record<string, unknown> = { ...stored };
      for (const [name, value] of Object.entries(changes)) {
        if (value === undefined) delete next[name];
        else next[name] = copy(value);
      }
      // A deleted folder or tag never comes back through an update.
      if ('folderId' in changes && changes.folderId !== undefined && changes.folderId !== stored.folderId && !folders.has(changes.folderId)) {
        if (stored.folderId === undefined) delete next.folderId;
        else next.folderId = stored.folderId;
      }
      if (changes.tags) next.tags = changes.tags.filter((tag) => stored.tags.includes(tag) || tags.has(tag));
      const updated = { ...(next as unknown as Entry), dateModified: Date.now() };
      entries.set(id, updated);
      return copy(updated);
    },
    async deleteEntry(id) {
      removeEntry(id);
    },
    async leaveEntry(id) {
      const entry = entries.get(id);
      const untouched =
        entry !== undefined &&
        entry.title === '' &&
        entry.content === '' &&
        entry.tags.length === 0 &&
        (entry.photoIds ?? []).length === 0 &&
        entry.folderId === undefined &&
        entry.mood === undefined;
      if (untouched) removeEntry(id);
      return untouched;
    },
    async getFolders() {
      return copy([...folders.values()].sort(byNameThenId));
    },
    async saveFolder(folder) {
      folders.set(folder.id, copy(folder));
    },
    async deleteFolder(id) {
      for (const entry of entries.values()) if (entry.folderId === id) delete entry.folderId;
      folders.delete(id);
    },
    async getTags() {
      return copy([...tags.values()].sort(byNameThenId));
    },
    async saveTag(tag) {
      tags.set(tag.id, copy(tag));
    },
    async deleteTag(id) {
      for (const entry of entries.values()) entry.tags = entry.tags.filter((tag) => tag !== id);
      tags.delete(id);
    },
    async getPhoto(id) {
      const photo = photos.get(id);
      return photo && photoRecord(photo);
    },
    async getPhotosByEntry(entryId) {
      return [...photos.values()].filter((p) => p.entryId === entryId).sort(byId).map(photoRecord);
    },
    photoUrl: (id) => pictureUrl(id, 'blob'),
    thumbnailUrl: (id) => pictureUrl(id, 'thumbnailBlob'),
    async savePhoto(photo) {
      photos.set(photo.id, { ...copy(photo), size: photo.blob.byteLength });
    },
    async deletePhoto(id) {
      const photo = photos.get(id);
      if (!photo) return;
      const entry = entries.get(photo.entryId);
      if (entry) entry.photoIds = entry.photoIds.filter((photoId) => photoId !== id);
      photos.delete(id);
    },
    async getSettings() {
      return copy(settings ?? defaultSettings());
    },
    async saveSettings(changes: SettingsChanges) {
      if (!settings) return;
      const next: Record<string, unknown> = { ...settings };
      for (const [name, value] of Object.entries(changes)) {
        if ((value === undefined || value === null) && !removableSettings.has(name)) {
          throw new Error(`settings: field "${name}": cannot be removed`);
        }
        const known = settingsChoices[name];
        if (known && !known.includes(value as string)) throw new Error(`settings: field "${name}": unknown ${name} "${String(value)}"`);
        if (name === 'syncConfig' && (value as Settings['syncConfig'])?.password !== undefined) {
          throw new Error('settings.syncConfig: field "password": the password is kept in the credential store');
        }
      }
      for (const [name, value] of Object.entries(changes)) {
        if (value === undefined || value === null) delete next[name];
        else next[name] = copy(value);
      }
      settings = next as unknown as Settings;
    },
    async exportAll() {
      return copy({
        entries: [...entries.values()].sort(byId),
        folders: [...folders.values()].sort(byId),
        tags: [...tags.values()].sort(byId),
      });
    },
    async seedSettings() {
      if (settings) return;
      const language = (options.systemLanguage ?? 'fr-FR').toLowerCase().startsWith('fr') ? 'fr' : 'en';
      settings = { id: 1, ...defaultSettings(), language };
    },
    async openWorkspace({ since, atLeast }) {
      await adapter.seedSettings();
      const summaries = await adapter.getEntrySummaries();
      const first = summaries[0] && (await adapter.getEntry(summaries[0].id));
      const outsideHead = summaries.findIndex((summary, index) => index >= atLeast && summary.dateCreated < since);
      return {
        settings: await adapter.getSettings(),
        folders: await adapter.getFolders(),
        tags: await adapter.getTags(),
        headSummaries: outsideHead < 0 ? summaries : summaries.slice(0, outsideHead),
        firstEntry: first ?? null,
      };
    },
    generateId,
  };
  return adapter;
}
