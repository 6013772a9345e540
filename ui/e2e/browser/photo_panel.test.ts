import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { seedEntry, seedPhoto, seedPhotoOfSize, storedEntry, storedPhotos } from '../support/journal';
import { pictureFile, textFile, type PictureFile } from '../support/pictures';
import { answerNextConfirm, editorPane, openWorkspace, settle, workspaceTestBed } from '../support/workspace';

const now = new Date('2025-03-10T10:00:00+01:00');

const photosButton = (page: Page) => editorPane(page).locator('button.editor-tool[aria-pressed]');
const dropZone = (page: Page) => page.getByTestId('photo-drop-zone');
const tiles = (page: Page) => dropZone(page).locator('.photo-tile img');
const countAndTotal = (page: Page) => page.locator('.photo-panel__total');

async function openEntry() {
  return seedEntry(bed.server, { title: 'Vacances', dateCreated: now.getTime() - 3_600_000 });
}

async function openPanel(page: Page) {
  await photosButton(page).click();
  await dropZone(page).waitFor();
}

/** Every progress the overlay shows from now on, each change once. */
async function recordProgress(page: Page): Promise<() => Promise<number[]>> {
  await page.evaluate(() => {
    const seen: number[] = [];
    (window as unknown as { shownProgress: number[] }).shownProgress = seen;
    new MutationObserver(() => {
      const text = document.querySelector('.photo-drop__progress')?.textContent ?? '';
      const match = /^Conversion en cours… (\d+)%$/.exec(text);
      if (match && seen[seen.length - 1] !== Number(match[1])) seen.push(Number(match[1]));
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
  return () => page.evaluate(() => (window as unknown as { shownProgress: number[] }).shownProgress);
}

/** Drops the files on the zone as the window delivers a drop of files from the desktop. */
async function dropFiles(page: Page, files: PictureFile[]) {
  const payload = files.map((file) => ({ name: file.name, type: file.mimeType, base64: file.buffer.toString('base64') }));
  await dropZone(page).evaluate((zone, dropped) => {
    const transfer = new DataTransfer();
    for (const file of dropped) {
      const bytes = Uint8Array.from(atob(file.base64), (c) => c.charCodeAt(0));
      transfer.items.add(new File([bytes], file.name, { type: file.type }));
    }
    for (const type of ['dragenter', 'dragover', 'drop']) {
      zone.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }
  }, payload);
}

const chooseFiles = (page: Page, files: PictureFile[]) => page.locator('input[type=file]').setInputFiles(files);

async function batchEnded(page: Page) {
  await expect.poll(() => page.getByText(/^Conversion en cours…/).count(), { timeout: 30_000 }).toBe(0);
}

const bed = workspaceTestBed('each');

describe('the photo panel', () => {
  test('a batch of three chosen files shows 33, 67 and 100, then their thumbnails, count and total', async () => {
    const entry = await openEntry();
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    expect(await photosButton(page).innerText()).toMatch(/Photos$/);
    await openPanel(page);
    expect(await dropZone(page).innerText()).toBe('Glissez-déposez vos photos ici\n\nou cliquez pour sélectionner');
    expect(await countAndTotal(page).count()).toBe(0);
    expect(await page.locator('input[type=file]').getAttribute('accept')).toBe('image/*');

    const shown = await recordProgress(page);
    await chooseFiles(page, [
      await pictureFile(page, 'IMG_2041.JPG', 2000, 1500),
      await pictureFile(page, 'vacances.2024.png', 640, 480, 'image/png'),
      await pictureFile(page, 'sans-point', 301, 150),
    ]);
    await batchEnded(page);
    expect(await shown()).toEqual([0, 33, 67, 100]);

    await expect.poll(() => tiles(page).count()).toBe(3);
    expect(await tiles(page).evaluateAll((images) => images.map((image) => image.getAttribute('alt')))).toEqual([
      'IMG_2041.webp',
      'vacances.2024.webp',
      'sans-point',
    ]);
    // The grid draws the thumbnails the core serves, never the full pictures.
    const photos = (await storedPhotos(bed.server, entry.id)).sort((a, b) => a.addedAt - b.addedAt);
    const drawn = () =>
      tiles(page).evaluateAll((images) =>
        images.map((image) => [(image as HTMLImageElement).naturalWidth, new URL((image as HTMLImageElement).src).pathname]),
      );
    await expect.poll(drawn).toEqual(photos.map((photo) => [300, `/api/store/photos/${photo.id}/thumbnail`]));
    const total = photos.reduce((sum, photo) => sum + photo.size, 0);
    expect(await countAndTotal(page).innerText()).toBe(`3 photos · ${Math.round(total / 1024)} Ko`);

    // The entry lists them, and the editor's button counts them.
    expect(new Set((await storedEntry(bed.server, entry.id)).photoIds)).toEqual(new Set(photos.map((photo) => photo.id)));
    await expect.poll(() => photosButton(page).innerText()).toMatch(/3 photos$/);

    // Picking the same file again adds it again.
    await chooseFiles(page, [await pictureFile(page, 'IMG_2041.JPG', 400, 300)]);
    await expect.poll(() => tiles(page).count(), { timeout: 30_000 }).toBe(4);
    expect(consoleErrors).toEqual([]);
  });

  test('a text file dropped with one picture: only the picture, progress from 0 straight to 100', async () => {
    const entry = await openEntry();
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    await openPanel(page);
    const shown = await recordProgress(page);
    await dropFiles(page, [textFile('notes.txt'), await pictureFile(page, 'plage.jpg', 800, 600)]);
    await batchEnded(page);
    expect(await shown()).toEqual([0, 100]);
    await expect.poll(() => tiles(page).count()).toBe(1);
    expect((await storedPhotos(bed.server, entry.id)).map((photo) => photo.filename)).toEqual(['plage.webp']);
    expect(await page.getByRole('alert').count()).toBe(0);
    expect(consoleErrors).toEqual([]);
  });

  test('dropping only files that are not pictures changes nothing and shows no overlay', async () => {
    const entry = await openEntry();
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    await openPanel(page);
    const shown = await recordProgress(page);
    const uploads: string[] = [];
    page.on('request', (request) => {
      if (request.method() === 'POST' && request.url().includes('/photos')) uploads.push(request.url());
    });
    await dropFiles(page, [textFile('notes.txt'), textFile('rapport.pdf', 'application/pdf')]);
    await settle();
    expect(await shown()).toEqual([]);
    expect(uploads).toEqual([]);
    expect(await storedPhotos(bed.server, entry.id)).toEqual([]);
    expect(await dropZone(page).innerText()).toBe('Glissez-déposez vos photos ici\n\nou cliquez pour sélectionner');
    expect(consoleErrors).toEqual([]);
  });

  test('one file that cannot be read among good ones: the others are added and the panel says which and why', async () => {
    const entry = await openEntry();
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    await openPanel(page);
    const shown = await recordProgress(page);
    await chooseFiles(page, [
      await pictureFile(page, 'matin.jpg', 640, 480),
      textFile('pas-une-photo.jpg', 'image/jpeg'),
      await pictureFile(page, 'soir.jpg', 480, 640),
    ]);
    await batchEnded(page);
    expect(await shown()).toEqual([0, 33, 67, 100]);
    await expect.poll(() => tiles(page).count()).toBe(2);
    expect((await storedPhotos(bed.server, entry.id)).map((photo) => photo.filename).sort()).toEqual(['matin.webp', 'soir.webp']);
    expect(await page.getByRole('alert').innerText()).toBe(
      '« pas-une-photo.jpg » n’a pas été ajoutée : Ce fichier n’est pas une image que Brivane sait lire.',
    );
    // The next batch starts with a clean slate.
    await chooseFiles(page, [await pictureFile(page, 'midi.jpg', 640, 480)]);
    await expect.poll(() => tiles(page).count(), { timeout: 30_000 }).toBe(3);
    expect(await page.getByRole('alert').count()).toBe(0);
  });

  test('totals: 0 Ko, 1 Ko, 1024 Ko, 1.0 Mo, 1.3 Mo', async () => {
    const entry = await openEntry();
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    const cases: [bytes: number, shown: string][] = [
      [500, '1 photo · 0 Ko'],
      [512, '1 photo · 1 Ko'],
      [1024 * 1024 - 1, '1 photo · 1024 Ko'],
      [1024 * 1024, '1 photo · 1.0 Mo'],
      [1.25 * 1024 * 1024, '1 photo · 1.3 Mo'],
    ];
    for (const [bytes, shown] of cases) {
      for (const photo of await storedPhotos(bed.server, entry.id)) {
        await bed.server.fetch(`api/store/photos/${photo.id}`, { method: 'DELETE' });
      }
      await seedPhotoOfSize(bed.server, entry.id, bytes);
      // Opening the panel reads the entry's photos.
      if (await dropZone(page).count()) await photosButton(page).click();
      await openPanel(page);
      await expect.poll(() => countAndTotal(page).innerText(), { message: String(bytes) }).toBe(shown);
    }
  });

  test('deleting asks first: cancelling keeps the photo and its thumbnail, confirming removes it', async () => {
    const entry = await openEntry();
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    const photo = await seedPhoto(bed.server, entry.id, 'plage.jpg', (await pictureFile(page, 'plage.jpg', 800, 600)).buffer);
    await page.reload();
    await dropZone(page).waitFor(); // the entry lists a photo: the panel opens with it
    await expect.poll(() => photosButton(page).innerText()).toMatch(/1 photo$/);
    const tile = dropZone(page).locator('.photo-tile');
    const thumbnailWidth = () => tiles(page).evaluate((image) => (image as HTMLImageElement).naturalWidth);
    await expect.poll(thumbnailWidth).toBe(300);

    await tile.hover();
    let question = answerNextConfirm(page, false);
    await page.getByRole('button', { name: 'Supprimer plage.webp' }).click();
    expect(await question).toBe('Supprimer cette photo ?');
    await settle();
    expect(await tile.count()).toBe(1);
    expect(await thumbnailWidth()).toBe(300);
    expect((await storedPhotos(bed.server, entry.id)).map((p) => p.id)).toEqual([photo.id]);
    expect(await page.getByRole('dialog').count()).toBe(0); // the click on × opened nothing else

    question = answerNextConfirm(page, true);
    await page.getByRole('button', { name: 'Supprimer plage.webp' }).click();
    await question;
    await expect.poll(() => tile.count()).toBe(0);
    expect(await storedPhotos(bed.server, entry.id)).toEqual([]);
    expect((await storedEntry(bed.server, entry.id)).photoIds).toEqual([]);
    await expect.poll(() => photosButton(page).innerText()).toMatch(/Photos$/);
  });

  test('the enlarged view shows the full picture and closes on a click on the picture itself or on ×', async () => {
    const entry = await openEntry();
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    const photo = await seedPhoto(bed.server, entry.id, 'IMG_1.JPG', (await pictureFile(page, 'IMG_1.JPG', 2400, 3200)).buffer);
    await page.reload();
    const picture = page.getByAltText('Photo pleine taille');

    await tiles(page).click();
    await picture.waitFor();
    expect(new URL((await picture.getAttribute('src'))!, bed.server.baseUrl).pathname).toBe(`/api/store/photos/${photo.id}/picture`);
    await expect.poll(() => picture.evaluate((image) => [(image as HTMLImageElement).naturalWidth, (image as HTMLImageElement).naturalHeight])).toEqual([1800, 2400]);
    // Shrunk to fit the window, never cropped.
    const box = (await picture.boundingBox())!;
    expect(box.height).toBeLessThanOrEqual(800 - 32);
    expect(box.width / box.height).toBeCloseTo(0.75, 2);
    await picture.click();
    await expect.poll(() => picture.count()).toBe(0);

    await tiles(page).click();
    await page.getByRole('button', { name: 'Fermer' }).click();
    await expect.poll(() => picture.count()).toBe(0);
    expect(await dropZone(page).locator('.photo-tile').count()).toBe(1);
    expect(consoleErrors).toEqual([]);
  });

  test('while a batch runs the buttons are disabled and a drop joins the batch', async () => {
    const entry = await openEntry();
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    await openPanel(page);
    const shown = await recordProgress(page);
    // The first upload is held until the drop has joined the batch.
    let release: () => void = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route(/\/photos\?/, async (route) => {
      await held;
      await route.continue();
    });
    await chooseFiles(page, [await pictureFile(page, 'un.jpg', 640, 480)]);
    await page.getByText('Conversion en cours… 0%').waitFor();
    expect(await page.getByRole('button', { name: 'Sélectionner des photos' }).isDisabled()).toBe(true);
    expect(await page.getByRole('button', { name: '📷 Nouvelle photo' }).isDisabled()).toBe(true);
    await dropFiles(page, [await pictureFile(page, 'deux.jpg', 640, 480), await pictureFile(page, 'trois.jpg', 640, 480)]);
    release();
    await batchEnded(page);
    expect(await shown()).toEqual([0, 33, 67, 100]);
    expect((await storedPhotos(bed.server, entry.id)).length).toBe(3);
    expect(await page.getByRole('button', { name: 'Sélectionner des photos' }).isEnabled()).toBe(true);
  });
});
