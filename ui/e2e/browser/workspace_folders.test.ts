import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { seedEntry, seedFolder, storedFolders } from '../support/journal';
import { answerNextConfirm, expectShownTitle, openWorkspace, workspaceTestBed } from '../support/workspace';

const now = new Date('2025-03-10T10:00:00+01:00');
const hint = 'Aucun dossier — cliquez sur + pour en créer un.';

const folderRow = (page: Page, name: string) => page.getByRole('button', { name, exact: true });
const selectedRow = (page: Page) => page.locator('[aria-current="true"]');
const nameField = (page: Page) => page.getByPlaceholder('Nom du dossier');
const saveButton = (page: Page) => page.getByRole('button', { name: 'Enregistrer' });

describe('folders in the sidebar', () => {
  const bed = workspaceTestBed('each');

  test('the form: focus on opening, Save only for a non-blank name, trimmed preview and name, colour, reset after saving', async () => {
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    expect(await page.getByText(hint).isVisible()).toBe(true);

    await page.getByRole('button', { name: 'Nouveau dossier' }).click();
    expect(await page.getByText(hint).count()).toBe(0);
    expect(await nameField(page).evaluate((field) => field === document.activeElement)).toBe(true);
    expect(await saveButton(page).isDisabled()).toBe(true);

    await nameField(page).fill('   ');
    expect(await saveButton(page).isDisabled()).toBe(true);
    await nameField(page).press('Enter');
    expect(await nameField(page).isVisible()).toBe(true);
    expect(await storedFolders(bed.server)).toEqual([]);

    await nameField(page).fill('  Voyages  ');
    expect(await page.getByTestId('folder-preview').innerText()).toBe('Voyages');
    await page.getByRole('radio', { name: '#22c55e' }).click();
    await saveButton(page).click();
    await folderRow(page, 'Voyages').waitFor();
    const [stored] = await storedFolders(bed.server);
    expect(stored).toMatchObject({ name: 'Voyages', color: '#22c55e' });
    expect(await nameField(page).count()).toBe(0);

    // Reopened: empty name, first colour again.
    await page.getByRole('button', { name: 'Nouveau dossier' }).click();
    expect(await nameField(page).inputValue()).toBe('');
    expect(await page.getByRole('radio', { name: '#6366f1' }).getAttribute('aria-checked')).toBe('true');
    expect(consoleErrors).toEqual([]);
  });

  test('Escape and Cancel close the form and empty the name but keep the colour; the plus button keeps both', async () => {
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    const plus = page.getByRole('button', { name: 'Nouveau dossier' });
    await plus.click();
    await nameField(page).fill('Brouillon');
    await page.getByRole('radio', { name: '#ec4899' }).click();
    await plus.click();
    expect(await nameField(page).count()).toBe(0);
    await plus.click();
    expect(await nameField(page).inputValue()).toBe('Brouillon');

    await nameField(page).press('Escape');
    expect(await nameField(page).count()).toBe(0);
    await plus.click();
    expect(await nameField(page).inputValue()).toBe('');
    expect(await page.getByRole('radio', { name: '#ec4899' }).getAttribute('aria-checked')).toBe('true');

    await nameField(page).fill('Autre');
    await page.getByRole('button', { name: 'Annuler' }).click();
    await plus.click();
    expect(await nameField(page).inputValue()).toBe('');
    expect(await storedFolders(bed.server)).toEqual([]);
  });

  test('Enter pressed twice quickly creates one folder', async () => {
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    await page.getByRole('button', { name: 'Nouveau dossier' }).click();
    await nameField(page).fill('Une fois');
    await nameField(page).evaluate((field) => {
      for (let press = 0; press < 2; press++) {
        field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      }
    });
    await folderRow(page, 'Une fois').waitFor();
    await page.waitForTimeout(300);
    expect((await storedFolders(bed.server)).map((folder) => folder.name)).toEqual(['Une fois']);
  });

  test('a picked folder shows its newest entry; a new entry brings back all entries and shows itself', async () => {
    const work = await seedFolder(bed.server, { name: 'Travail' });
    await seedEntry(bed.server, { title: 'Réunion', dateCreated: now.getTime() - 86_400_000 * 3, folderId: work.id });
    await seedEntry(bed.server, { title: 'Promenade', dateCreated: now.getTime() - 86_400_000 });
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    await expectShownTitle(page, 'Promenade');
    expect(await selectedRow(page).innerText()).toBe('Toutes les entrées');

    await folderRow(page, 'Travail').click();
    await expectShownTitle(page, 'Réunion');
    expect(await selectedRow(page).innerText()).toBe('Travail');

    await page.getByRole('button', { name: 'Nouvelle entrée' }).click();
    await expectShownTitle(page, '');
    expect(await selectedRow(page).innerText()).toBe('Toutes les entrées');
  });

  test('deleting asks first; deleting the selected folder selects all entries, deleting another keeps the selection', async () => {
    await seedFolder(bed.server, { name: 'Alpha' });
    await seedFolder(bed.server, { name: 'Bêta' });
    await seedFolder(bed.server, { name: 'Gamma' });
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    await folderRow(page, 'Alpha').click();

    const cancelled = answerNextConfirm(page, false);
    await page.getByRole('button', { name: 'Supprimer le dossier Alpha' }).click();
    expect(await cancelled).toBe('Supprimer ce dossier ? Les entrées ne seront pas supprimées.');
    expect((await storedFolders(bed.server)).map((folder) => folder.name).sort()).toEqual(['Alpha', 'Bêta', 'Gamma']);
    expect(await selectedRow(page).innerText()).toBe('Alpha');

    const otherDeleted = answerNextConfirm(page, true);
    await page.getByRole('button', { name: 'Supprimer le dossier Bêta' }).click();
    await otherDeleted;
    await expect.poll(() => folderRow(page, 'Bêta').count()).toBe(0);
    expect(await selectedRow(page).innerText()).toBe('Alpha');

    const selectedDeleted = answerNextConfirm(page, true);
    await page.getByRole('button', { name: 'Supprimer le dossier Alpha' }).click();
    await selectedDeleted;
    await expect.poll(() => selectedRow(page).innerText()).toBe('Toutes les entrées');
    expect((await storedFolders(bed.server)).map((folder) => folder.name)).toEqual(['Gamma']);
  });
});
