// The editor toolbar's menus open inside the window at the smallest supported size and at the
// window's default one, and never give the page a horizontal scrollbar.
import { describe, expect, test } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { seedEntry, seedFolder, seedTag } from '../support/journal';
import { editorPane, openWorkspace, workspaceTestBed } from '../support/workspace';

const now = new Date('2025-03-10T10:00:00+01:00');

interface Menu {
  name: string;
  open: (page: Page) => Promise<void>;
  panel: (page: Page) => Locator;
}

const menus: Menu[] = [
  {
    name: 'mood',
    open: (page) => editorPane(page).getByRole('button', { name: 'Mood' }).click(),
    panel: (page) => page.locator('.mood-grid'),
  },
  {
    name: 'folder',
    open: (page) => editorPane(page).getByRole('button', { name: 'Dossier' }).click(),
    panel: (page) => page.getByRole('menu'),
  },
  {
    name: 'tag picker',
    open: (page) => page.locator('.tag-picker__hint').click(),
    panel: (page) => page.locator('.tag-picker__dropdown'),
  },
];

async function expectInsideViewport(page: Page, panel: Locator, where: string) {
  await panel.waitFor();
  const box = (await panel.boundingBox())!;
  const viewport = page.viewportSize()!;
  const inside = box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width && box.y + box.height <= viewport.height;
  expect(inside, `${where}: ${JSON.stringify(box)} in ${JSON.stringify(viewport)}`).toBe(true);
  const widths = await page.evaluate(() => ({ scroll: document.documentElement.scrollWidth, inner: window.innerWidth }));
  expect(widths.scroll, where).toBeLessThanOrEqual(widths.inner);
}

describe('the editor toolbar menus', () => {
  const bed = workspaceTestBed('shared');

  test('open inside the viewport at 900 × 600 and 1280 × 800, with the toolbar high or at the bottom of the window', async () => {
    for (let index = 0; index < 10; index += 1) await seedFolder(bed.server, { name: `Dossier ${index + 1}` });
    for (const name of ['Famille', 'Lectures', 'Randonnée', 'Travail', 'Voyage', 'Cuisine', 'Jardin', 'Musique']) await seedTag(bed.server, name);
    const paragraphs = Array.from({ length: 30 }, (_, index) => `Paragraphe ${index + 1} du jour.`).join('\n');
    await seedEntry(bed.server, { title: 'Long', content: paragraphs, dateCreated: now.getTime() - 7_200_000 });
    await seedEntry(bed.server, { title: 'Court', content: 'Une ligne.', dateCreated: now.getTime() - 3_600_000 });

    for (const [width, height] of [[900, 600], [1280, 800]]) {
      const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now, width, height });
      for (const title of ['Court', 'Long']) {
        if (title === 'Long') await page.getByRole('button', { name: 'Suivant →' }).click();
        await expect.poll(() => page.getByPlaceholder("Titre de l'entrée").inputValue()).toBe(title);
        for (const menu of menus) {
          await menu.open(page);
          await expectInsideViewport(page, menu.panel(page), `${menu.name}, ${title}, ${width} × ${height}`);
          await page.getByPlaceholder("Titre de l'entrée").click();
          await expect.poll(() => menu.panel(page).count()).toBe(0);
        }
      }
      expect(consoleErrors).toEqual([]);
      await page.close();
    }
  });
});
