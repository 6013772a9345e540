// Picture files for the photo tests, drawn and encoded by the browser's own canvas.
import type { Page } from 'playwright-core';

export interface PictureFile {
  name: string;
  mimeType: string;
  buffer: Buffer;
}

/** A JPEG (or PNG) of the given size, split in two colours so that its orientation shows. */
export async function pictureFile(page: Page, name: string, width: number, height: number, type = 'image/jpeg'): Promise<PictureFile> {
  const base64 = await page.evaluate(
    async ({ width, height, type }) => {
      const canvas = new OffscreenCanvas(width, height);
      const context = canvas.getContext('2d')!;
      context.fillStyle = '#c0392b';
      context.fillRect(0, 0, width / 2, height);
      context.fillStyle = '#2980b9';
      context.fillRect(width / 2, 0, width / 2, height);
      const bytes = new Uint8Array(await (await canvas.convertToBlob({ type, quality: 0.9 })).arrayBuffer());
      let text = '';
      for (const byte of bytes) text += String.fromCharCode(byte);
      return btoa(text);
    },
    { width, height, type },
  );
  return { name, mimeType: type, buffer: Buffer.from(base64, 'base64') };
}

export const textFile = (name: string, mimeType = 'text/plain'): PictureFile => ({
  name,
  mimeType,
  buffer: Buffer.from('Liste des courses : pain, lait, œufs.\n'),
});
