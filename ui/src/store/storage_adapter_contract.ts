// What every StorageAdapter must do, as one suite run against each adapter: the in-memory one
// (unit tests) and the default one over the core's API (browser tests through the devserver).
// Expects the local time zone to be Europe/Paris.
import { beforeEach, describe, expect, test } from 'vitest';
import type { Entry, Photo, PhotoPictures, StorageAdapter } from './types';

export function entry(id: string, dateCreated = 1000, fields: Partial<Entry> = {}): Entry {
  return { id, title: `title ${id}`, content: 'content', dateCreated, dateModified: dateCreated, tags: [], photoIds: [], ...fields };
}

function photo(id: string, entryId: string): Photo & PhotoPictures {
  return {
    id,
    entryId,
    filename: 'plage.webp',
    mimeType: 'image/webp',
    size: 0,
    addedAt: 7,
    blob: new Uint8Array([82, 73, 70, 70, 0, 255]).buffer,
    thumbnailBlob: new Uint8Array([1, 2]).buffer,
  };
}

const ids = (entries: { id: string }[]) => entries.map((e) => e.id);

export function describeStorageAdapter(name: string, makeAdapter: () => Promise<StorageAdapter>): void {
  describe(`StorageAdapter: ${name}`, () => {
    let store: StorageAdapter;
    beforeEach(async () => {
      store = await makeAdapter();
    });

    test('base lists and their orders, filters and records as copies', async () => {
      await store.saveEntry(entry('b', 2000, { folderId: 'work', mood: 'calm', tags: ['x', 'y'] }));
      await store.saveEntry(entry('d', 2000, { folderId: 'home', mood: 'calm', title: 'Une JOURNÉE au CAFÉ' }));
      await store.saveEntry(entry('a', 3000, { folderId: 'work', tags: ['y'] }));
      await store.saveEntry(entry('c', 1000, { mood: 'calm', content: 'cafe sans accent', tags: ['y', 'x'] }));
      await store.saveEntry(entry('e-2', 2000, { folderId: 'work' }));
      await store.saveEntry(entry('x_1', 2000, { folderId: 'work' }));

      expect(ids(await store.getEntries())).toEqual(['a', 'x_1', 'e-2', 'd', 'b', 'c']);
      expect(ids(await store.getEntries({ folderId: 'work' }))).toEqual(['x_1', 'e-2', 'b', 'a']);
      expect(ids(await store.getEntries({ folderId: 'work', mood: 'calm' }))).toEqual(['d', 'c', 'b']);
      expect(ids(await store.getEntries({ query: 'café' }))).toEqual(['d']);
      expect(ids(await store.getEntries({ query: 'CAFE' }))).toEqual(['c']);
      expect(ids(await store.getEntries({ tags: ['x', 'y'] }))).toEqual(['b', 'c']);
      expect(ids(await store.getEntries({ dateFrom: 2000, dateTo: 2000, folderId: '' }))).toEqual(['x_1', 'e-2', 'd', 'b']);
      for (const filter of [undefined, { folderId: 'work' }, { folderId: 'work', mood: 'calm' }, { query: 'café' }]) {
        const listed = (await store.getEntries(filter)).map(({ id, dateCreated }) => ({ id, dateCreated }));
        expect(await store.getEntrySummaries(filter)).toEqual(listed);
      }

      const read = (await store.getEntry('b'))!;
      expect(read).toEqual(entry('b', 2000, { folderId: 'work', mood: 'calm', tags: ['x', 'y'] }));
      read.tags.push('z');
      expect((await store.getEntry('b'))!.tags).toEqual(['x', 'y']);
      expect(await store.getEntry('nobody')).toBeUndefined();
    });

    test('getEntriesByDate covers local days, months and years, both bounds included', async () => {
      const start = Date.UTC(2024, 2, 30, 23); // 31 March 2024 00:00 in Paris
      const end = Date.UTC(2024, 2, 31, 21, 59, 59); // 23:59:59 in Paris, after the change to summer time
      for (const [id, time] of [
        ['before', start - 1],
        ['at-start', start],
        ['noon', Date.UTC(2024, 2, 31, 10)],
        ['at-end', end],
        ['late', end + 500],
        ['leap-day', Date.UTC(2024, 1, 29, 22, 59, 59)],
      ] as const) {
        await store.saveEntry(entry(id, time));
      }
      expect(ids(await store.getEntriesByDate(2024, 3, 31))).toEqual(['at-end', 'noon', 'at-start']);
      expect(ids(await store.getEntriesByDate(2024, 2))).toEqual(['leap-day']);
      await store.saveEntry(entry('january', Date.UTC(2024, 0, 15, 11)));
      expect(ids(await store.getEntriesByDate(2024, undefined, 15))).toEqual(['january']);
      expect((await store.getEntriesByDate(2024)).length).toBe(7);
    });

    test('updateEntry changes only the named fields and brings back no deleted folder or tag', async () => {
      await store.saveFolder({ id: 'f1', name: 'Travail', color: '#6366f1', createdAt: 1 });
      await store.saveFolder({ id: 'f2', name: 'Maison', color: '#6366f1', createdAt: 1 });
      await store.saveTag({ id: 't1', name: 'Lent' });
      await store.saveTag({ id: 't2', name: 'Vite' });
      await store.saveEntry(entry('e1', 5, { folderId: 'f1', tags: ['t1', 'orphan'], mood: 'calm' }));
      const before = Date.now();

      const updated = await store.updateEntry('e1', { title: 'Matin bis', mood: undefined });
      const stored = (await store.getEntry('e1'))!;
      expect(updated).toEqual(stored);
      expect(stored.dateModified).toBeGreaterThanOrEqual(before);
      expect(stored).toEqual(entry('e1', 5, { folderId: 'f1', tags: ['t1', 'orphan'], title: 'Matin bis', dateModified: stored.dateModified }));

      await store.deleteFolder('f1');
      await store.deleteTag('t1');
      await store.updateEntry('e1', { content: 'tapé après' });
      await store.updateEntry('e1', { folderId: 'f1', tags: ['t1', 'orphan', 't2'] });
      expect(await store.getEntry('e1')).toMatchObject({ content: 'tapé après', tags: ['orphan', 't2'] });
      expect((await store.getEntry('e1'))!.folderId).toBeUndefined();
      await store.updateEntry('e1', { folderId: 'f2' });
      expect((await store.getEntry('e1'))!.folderId).toBe('f2');

      expect(await store.updateEntry('nobody', { title: 'x' })).toBeUndefined();
      expect(await store.getEntry('nobody')).toBeUndefined();
    });

    test('cascades of deleteEntry, deleteFolder, deleteTag and deletePhoto', async () => {
      await store.saveEntry(entry('e1', 1, { photoIds: ['p1', 'p2', 'p1'], folderId: 'f', tags: ['t', 'u', 't'], dateModified: 99 }));
      await store.saveEntry(entry('e2', 2));
      await store.saveFolder({ id: 'f', name: 'Voyages', color: '#3b82f6', createdAt: 1 });
      await store.saveTag({ id: 't', name: 'plage' });
      await store.savePhoto(photo('p1', 'e1'));
      await store.savePhoto(photo('p3', 'e2'));
      await store.savePhoto(photo('hidden', 'e2')); // not in e2's photoIds

      await store.deletePhoto('p1');
      await store.deleteFolder('f');
      await store.deleteTag('t');
      expect(await store.getEntry('e1')).toEqual(entry('e1', 1, { photoIds: ['p2'], tags: ['u'], dateModified: 99 }));
      expect(await store.getFolders()).toEqual([]);
      expect(await store.getTags()).toEqual([]);
      await store.deletePhoto('unknown');

      await store.deleteEntry('e2');
      expect(await store.getPhoto('p3')).toBeUndefined();
      expect(await store.getPhoto('hidden')).toBeUndefined();
      expect(ids(await store.getEntries())).toEqual(['e1']);
    });

    test('leaveEntry deletes an entry left as it was made, with its photos, and keeps any other', async () => {
      const made = { title: '', content: '' };
      await store.saveEntry(entry('blank', 1, { ...made, weather: { temp: 13, description: 'Ciel dégagé', icon: '01d', city: 'Paris', fetchedAt: 1 } }));
      await store.saveEntry(entry('mood', 2, { ...made, mood: 'calm' }));
      await store.saveEntry(entry('titled', 3, { ...made, title: 'Lundi' }));
      await store.savePhoto(photo('p', 'blank'));

      expect(await store.leaveEntry('blank')).toBe(true);
      expect(await store.leaveEntry('mood')).toBe(false);
      expect(await store.leaveEntry('titled')).toBe(false);
      expect(await store.leaveEntry('nobody')).toBe(false);
      expect(ids(await store.getEntries())).toEqual(['titled', 'mood']);
      expect(await store.getPhoto('p')).toBeUndefined();
    });

    test('photos are stored whole; their records carry no picture', async () => {
      await store.savePhoto(photo('p2', 'e'));
      await store.savePhoto(photo('p1', 'e'));
      const record = { id: 'p1', entryId: 'e', filename: 'plage.webp', mimeType: 'image/webp', size: 6, addedAt: 7 };
      expect(await store.getPhoto('p1')).toEqual(record);
      expect(await store.getPhotosByEntry('e')).toEqual([record, { ...record, id: 'p2' }]);
      expect(store.photoUrl('p1')).not.toBe(store.thumbnailUrl('p1'));
    });

    test('settings: defaults, seeding that never replaces, named fields and removals', async () => {
      const defaults = { theme: 'system', language: 'fr', autoWeather: true, autoLocation: false, encryptionEnabled: false, autoSync: true };
      await store.saveSettings({ theme: 'dark' });
      expect(await store.getSettings()).toEqual(defaults);

      await store.seedSettings();
      const seeded = await store.getSettings();
      expect(seeded).toMatchObject({ ...defaults, id: 1 });
      await store.saveSettings({ syncProvider: 'nextcloud', syncConfig: { provider: 'nextcloud', url: 'https://a', username: 'u' } });
      // The password belongs in the credential store, never in the settings.
      await expect(
        store.saveSettings({ syncConfig: { provider: 'nextcloud', url: 'https://a', username: 'u', password: 'p' } }),
      ).rejects.toThrow(/password/);
      await store.saveSettings({ theme: 'dark' });
      await store.saveSettings({ syncConfig: { provider: 'owncloud', url: 'https://b', username: 'v' } });
      await store.seedSettings();
      expect(await store.getSettings()).toEqual({
        ...seeded,
        theme: 'dark',
        syncProvider: 'nextcloud',
        syncConfig: { provider: 'owncloud', url: 'https://b', username: 'v' },
      });
      await store.saveSettings({ syncProvider: undefined, syncConfig: null });
      expect(await store.getSettings()).toEqual({ ...seeded, theme: 'dark' });
      await expect(store.saveSettings({ theme: null })).rejects.toThrow(/theme/);
      await expect(store.saveSettings({ theme: 'sepia' as 'dark' })).rejects.toThrow(/unknown theme "sepia"/);
      await expect(store.saveSettings({ language: 'de' as 'fr' })).rejects.toThrow(/unknown language "de"/);
      expect(await store.getSettings()).toEqual({ ...seeded, theme: 'dark' });
    });

    test('openWorkspace seeds the settings and answers the lists, the first entry and the head of the list', async () => {
      expect(await store.openWorkspace({ since: 0, atLeast: 2 })).toEqual({
        settings: await store.getSettings(),
        folders: [],
        tags: [],
        headSummaries: [],
        firstEntry: null,
      });
      expect((await store.getSettings()).id).toBe(1);

      await store.saveSettings({ theme: 'dark' });
      await store.saveFolder({ id: 'f1', name: 'B', color: '#000000', createdAt: 1 });
      await store.saveFolder({ id: 'f2', name: 'A', color: '#000000', createdAt: 1 });
      await store.saveTag({ id: 't1', name: 'été' });
      await store.saveEntry(entry('a', 2));
      await store.saveEntry(entry('d', 1));
      await store.saveEntry(entry('c', 3));
      await store.saveEntry(entry('b', 3));
      const start = await store.openWorkspace({ since: 3, atLeast: 1 });
      expect(start.settings).toMatchObject({ id: 1, theme: 'dark' });
      expect(start.folders).toEqual(await store.getFolders());
      expect(start.tags).toEqual(await store.getTags());
      expect(start.firstEntry).toEqual(await store.getEntry('c'));
      // A prefix of the whole list: created since the time, or at least the first N.
      const head = async (since: number, atLeast: number) => ids((await store.openWorkspace({ since, atLeast })).headSummaries);
      expect(ids(start.headSummaries)).toEqual(['c', 'b']);
      expect(await head(2, 0)).toEqual(['c', 'b', 'a']);
      expect(await head(9, 3)).toEqual(['c', 'b', 'a']);
      expect(await head(0, 0)).toEqual(['c', 'b', 'a', 'd']);
      expect(await head(9, 0)).toEqual([]);
    });

    test('exportAll lists entries, folders and tags by ascending id', async () => {
      await store.saveEntry(entry('b', 1));
      await store.saveEntry(entry('c', 3));
      await store.saveEntry(entry('a', 2));
      await store.saveFolder({ id: 'f2', name: 'A', color: '#000000', createdAt: 1 });
      await store.saveFolder({ id: 'f1', name: 'B', color: '#000000', createdAt: 1 });
      await store.saveTag({ id: 't2', name: 'a' });
      await store.saveTag({ id: 't1', name: 'b' });
      const data = await store.exportAll();
      expect(ids(data.entries)).toEqual(['a', 'b', 'c']);
      expect(ids(data.folders)).toEqual(['f1', 'f2']);
      expect(ids(await store.getFolders())).toEqual(['f2', 'f1']);
      expect(ids(data.tags)).toEqual(['t1', 't2']);
    });

    test('generateId gives lower-case version 4 UUIDs', () => {
      for (let i = 0; i < 100; i += 1) {
        expect(store.generateId()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
      }
    });
  });
}
