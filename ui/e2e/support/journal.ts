// Writes and reads the journal of a devserver through its API, to prepare and check browser tests.
import { randomUUID } from 'node:crypto';
import type { Entry, Folder, Photo, Tag } from '../../src/store/types';
import type { DevServer } from './devserver';

/** One API request to the devserver; a refusal throws with its status and body. */
export async function callApi<T>(server: DevServer, method: string, path: string, body?: unknown): Promise<T> {
  const response = await server.fetch(path, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!response.ok) throw new Error(`${method} ${path} → ${response.status} ${await response.text()}`);
  return (response.status === 204 ? undefined : await response.json()) as T;
}

/** Stores an entry made of the given fields and defaults; returns it. */
export async function seedEntry(server: DevServer, fields: Partial<Entry> & { title: string; dateCreated: number }): Promise<Entry> {
  const entry: Entry = { id: randomUUID(), content: '', dateModified: fields.dateCreated, tags: [], photoIds: [], ...fields };
  await callApi(server, 'PUT', `/api/store/entries/${entry.id}`, entry);
  return entry;
}

export async function seedFolder(server: DevServer, fields: Partial<Folder> & { name: string }): Promise<Folder> {
  const folder: Folder = { id: randomUUID(), color: '#6366f1', createdAt: Date.now(), ...fields };
  await callApi(server, 'PUT', `/api/store/folders/${folder.id}`, folder);
  return folder;
}

export async function seedTag(server: DevServer, name: string): Promise<Tag> {
  const tag: Tag = { id: randomUUID(), name };
  await callApi(server, 'PUT', `/api/store/tags/${tag.id}`, tag);
  return tag;
}

export function storedEntries(server: DevServer): Promise<Entry[]> {
  return callApi<Entry[]>(server, 'POST', '/api/store/entries/find', {});
}

export function storedFolders(server: DevServer): Promise<Folder[]> {
  return callApi<Folder[]>(server, 'GET', '/api/store/folders');
}

export function storedTags(server: DevServer): Promise<Tag[]> {
  return callApi<Tag[]>(server, 'GET', '/api/store/tags');
}

export function storedEntry(server: DevServer, id: string): Promise<Entry> {
  return callApi<Entry>(server, 'GET', `/api/store/entries/${id}`);
}

/** Adds a picture file to an entry as the photo panel does (converted by the core); returns the record. */
export async function seedPhoto(server: DevServer, entryId: string, name: string, bytes: Buffer, mediaType = 'image/jpeg'): Promise<Photo> {
  const query = new URLSearchParams({ filename: name, mediaType });
  const response = await server.fetch(`api/store/entries/${entryId}/photos?${query}`, { method: 'POST', body: new Uint8Array(bytes) });
  if (!response.ok) throw new Error(`adding ${name} → ${response.status} ${await response.text()}`);
  return (await response.json()) as Photo;
}

/** Stores a photo record whose full picture is `size` bytes (not a real picture). */
export async function seedPhotoOfSize(server: DevServer, entryId: string, size: number, addedAt = 1): Promise<void> {
  const query = new URLSearchParams({ entryId, filename: `${size}.webp`, addedAt: String(addedAt), pictureSize: String(size) });
  const response = await server.fetch(`api/store/photos/${randomUUID()}?${query}`, {
    method: 'PUT',
    body: new Uint8Array(size + 1),
  });
  if (!response.ok) throw new Error(`seeding a photo of ${size} bytes → ${response.status}`);
}

export function storedPhotos(server: DevServer, entryId: string): Promise<Photo[]> {
  return callApi<Photo[]>(server, 'GET', `/api/store/entries/${entryId}/photos`);
}
