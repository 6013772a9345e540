// Draws the pictures of the workspace that docs/ shows (make screenshots copies them there): both
// themes, a wide and a narrow window.
import { beforeAll, describe, test } from 'vitest';
import type { DevServer } from '../support/devserver';
import { screenshotPath } from '../support/screenshots';
import { seedEntry, seedFolder } from '../support/journal';
import { openWorkspace, workspaceTestBed } from '../support/workspace';

const now = new Date('2025-03-15T18:30:00+01:00');
const at = (day: number, hour: number) => new Date(`2025-03-${String(day).padStart(2, '0')}T${String(hour).padStart(2, '0')}:00:00+01:00`).getTime();

async function seedSampleJournal(server: DevServer) {
  const travel = await seedFolder(server, { name: 'Voyages', color: '#6366f1' });
  const work = await seedFolder(server, { name: 'Travail', color: '#f97316' });
  await seedFolder(server, { name: 'Lectures', color: '#14b8a6' });
  await seedEntry(server, { title: 'Retour à Lyon', dateCreated: at(2, 20), folderId: travel.id, content: 'Le train de nuit, les lumières de la ville au loin.' });
  await seedEntry(server, { title: 'Atelier d’équipe', dateCreated: at(6, 11), folderId: work.id, content: 'Nous avons enfin tranché la question du calendrier.' });
  await seedEntry(server, { title: 'Premier jour de printemps', dateCreated: at(9, 8), content: 'Le soleil est revenu.' });
  await seedEntry(server, {
    title: 'Marché du samedi matin',
    dateCreated: at(15, 9),
    content:
      'Levée tôt pour le marché de la Croix-Rousse. Les premières fraises de la saison, un bouquet de jonquilles et une longue conversation avec la fromagère sur les tommes de Savoie.\n\nL’après-midi, lecture au parc. Je veux garder la trace de ces journées tranquilles.',
  });
}

describe('workspace screenshots', () => {
  const bed = workspaceTestBed('shared');
  beforeAll(() => seedSampleJournal(bed.server));

  test.each([
    ['light', 'wide', 1280, 800],
    ['dark', 'wide', 1280, 800],
    ['light', 'narrow', 600, 800],
    ['dark', 'narrow', 600, 800],
  ] as const)('%s theme, %s window', async (colorScheme, size, width, height) => {
    const { page } = await openWorkspace(bed.browser, bed.server, { width, height, colorScheme, now });
    // Everything read: the folders listed and the stored theme ("system") applied.
    await page.getByText('Voyages', { exact: true }).waitFor({ state: 'attached' });
    await page.waitForFunction((dark) => document.documentElement.classList.contains('dark') === dark, colorScheme === 'dark');
    if (size === 'narrow') {
      await page.getByRole('button', { name: 'Ouvrir le menu' }).click();
      await page.waitForTimeout(400);
    }
    await page.mouse.move(0, height - 1);
    await page.screenshot({ path: screenshotPath(`workspace-${colorScheme}-${size}.png`), animations: 'disabled' });
  });
});
