// The default StorageAdapter over the core's API, through brivane-devserver: the same suite as
// the in-memory adapter, and the pictures served at their own addresses.
import { afterAll, describe, expect, test } from 'vitest';
import { createApiAdapter } from '../../src/store/api_adapter';
import { describeStorageAdapter } from '../../src/store/storage_adapter_contract';
import { startDevServer, type DevServer } from '../support/devserver';

const frenchParis = { TZ: 'Europe/Paris', LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '', LANG: 'fr_FR.UTF-8' };
const nodeFetch = globalThis.fetch;
let server: DevServer | undefined;

/** A fresh core for each test; the adapter's same-origin paths are sent to it, with its token. */
async function freshAdapter() {
  await server?.stop();
  const core = await startDevServer({ env: frenchParis });
  server = core;
  globalThis.fetch = (input, init) => (typeof input === 'string' ? core.fetch(input, init) : nodeFetch(input, init));
  return createApiAdapter();
}

afterAll(async () => {
  globalThis.fetch = nodeFetch;
  await server?.stop();
});

describeStorageAdapter('over the core API', freshAdapter);

describe('photos over the core API', () => {
  test('the full picture and the thumbnail come back byte for byte as image/webp', async () => {
    const store = await freshAdapter();
    const blob = new Uint8Array(70_000).map((_, i) => (i * 7) % 256);
    const thumbnail = new Uint8Array([9, 8, 7]);
    await store.savePhoto({
      id: 'p1',
      entryId: 'e1',
      filename: 'vacances d’été.webp',
      mimeType: 'image/webp',
      size: 0,
      addedAt: 5,
      blob: blob.buffer,
      thumbnailBlob: thumbnail.buffer,
    });
    const full = await fetch(store.photoUrl('p1'));
    expect(full.headers.get('content-type')).toBe('image/webp');
    expect(new Uint8Array(await full.arrayBuffer())).toEqual(blob);
    expect(new Uint8Array(await (await fetch(store.thumbnailUrl('p1'))).arrayBuffer())).toEqual(thumbnail);
    expect((await store.getPhoto('p1'))?.filename).toBe('vacances d’été.webp');
    expect((await fetch(store.photoUrl('missing'))).status).toBe(404);
  });
});
