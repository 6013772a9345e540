// A picture chosen in the real window's file input crosses the custom scheme as an ArrayBuffer,
// is converted and stored by the core, and is shown again after a restart.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { cleanupsAfterEach } from '../support/cleanups';
import { freshDataHome, removeDataHome, startDesktopApp } from '../support/desktop_app';

const tileImages = `[...document.querySelectorAll('.photo-tile img')]`;

describe('a photo in the application window', () => {
  const cleanups = cleanupsAfterEach();

  it('added through the file input, is stored and shown after a restart', async () => {
    const dataHome = freshDataHome();
    const pictures = mkdtempSync(join(tmpdir(), 'brivane-pictures-'));
    cleanups.push(() => removeDataHome(dataHome));
    cleanups.push(() => rmSync(pictures, { recursive: true, force: true }));

    const first = await startDesktopApp({ dataHome });
    cleanups.push(() => first.stop());
    const { session } = first;
    await session.waitFor(`return [...document.querySelectorAll('button')].some((b) => b.textContent.includes('Nouvelle entrée'))`);
    // A JPEG drawn by the window's own canvas, saved where a user keeps pictures.
    const jpeg = await session.execute<string>(`
      const canvas = document.createElement('canvas');
      canvas.width = 1600;
      canvas.height = 1200;
      const context = canvas.getContext('2d');
      context.fillStyle = '#2980b9';
      context.fillRect(0, 0, 1600, 1200);
      return canvas.toDataURL('image/jpeg', 0.9).split(',')[1];`);
    const file = join(pictures, 'Bord de mer.jpg');
    writeFileSync(file, Buffer.from(jpeg, 'base64'));

    await session.execute(`[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Nouvelle entrée')).click();`);
    await session.waitFor(`return document.querySelector('button.editor-tool[aria-pressed]') !== null`);
    await session.execute(`document.querySelector('button.editor-tool[aria-pressed]').click();`);
    await session.waitFor(`return document.querySelector('input[type=file]') !== null`);
    await session.sendKeysToElement(await session.findElement('input[type=file]'), file);

    await session.waitFor(`return ${tileImages}.length === 1 && ${tileImages}[0].naturalWidth === 300`, 60_000);
    const stored = await session.execute<{ photoIds: string[]; photos: string[] }>(`
      const [entry] = await (await fetch('/api/store/entries/find', { method: 'POST', body: '{}' })).json();
      const photos = await (await fetch('/api/store/entries/' + entry.id + '/photos')).json();
      return { photoIds: entry.photoIds, photos: photos.map((photo) => photo.id + ' ' + photo.filename) };`);
    expect(stored.photos).toEqual([`${stored.photoIds[0]} Bord de mer.webp`]);
    expect(await session.execute<string>(`return document.querySelector('.photo-tile img').alt;`)).toBe('Bord de mer.webp');
    await session.waitFor(`return document.querySelector('button.editor-tool[aria-pressed]').textContent.endsWith('1 photo')`);
    await first.close();

    const second = await startDesktopApp({ dataHome });
    cleanups.push(() => second.stop());
    // The entry lists its photo: the panel opens with it, drawn from the stored thumbnail.
    await second.session.waitFor(`return ${tileImages}.length === 1 && ${tileImages}[0].naturalWidth === 300`, 60_000);
    const again = await second.session.execute<{ alt: string; height: number; path: string }>(`
      const image = document.querySelector('.photo-tile img');
      return { alt: image.alt, height: image.naturalHeight, path: new URL(image.src).pathname };`);
    expect(again.alt).toBe('Bord de mer.webp');
    expect(again.height).toBe(225);
    expect(again.path).toBe(`/api/store/photos/${stored.photoIds[0]}/thumbnail`);
  });
});
