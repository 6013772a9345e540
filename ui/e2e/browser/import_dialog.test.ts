// A backup made by the export dialog, imported from the same dialog into a fresh data folder, in
// Chromium against two devservers: the journal written on the first comes back on the second.
// The devserver has no window to show a file chooser, so the page's own file input picks the file.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, test } from 'vitest';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser, openPage } from '../support/browser';
import { startDevServer, type DevServer } from '../support/devserver';
import { seedEntry, seedFolder, seedTag, storedEntries, storedFolders } from '../support/journal';
import { expectShownTitle, workspaceShown } from '../support/workspace';

const dialog = (page: Page) => page.getByRole('dialog', { name: 'Exporter mes données' });

describe('import from the export dialog', () => {
  let home: string;
  let downloads: string;
  let servers: DevServer[] = [];
  let browser: Browser;

  beforeAll(async () => {
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser?.close();
  });

  beforeEach(() => {
    home = mkdtempSync(join(tmpdir(), 'brivane-import-home-'));
    downloads = join(home, 'Téléchargements');
    mkdirSync(join(home, '.config'));
    writeFileSync(join(home, '.config', 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Téléchargements"\n');
  });
  afterEach(async () => {
    await Promise.all(servers.map((server) => server.stop()));
    servers = [];
    rmSync(home, { recursive: true, force: true });
  });

  async function startServer(): Promise<DevServer> {
    const server = await startDevServer({ env: { HOME: home, XDG_CONFIG_HOME: join(home, '.config'), TZ: 'Europe/Paris' } });
    servers.push(server);
    return server;
  }

  async function openDialog(server: DevServer) {
    const { page, consoleErrors } = await openPage(browser, server.url);
    await workspaceShown(page);
    await page.getByRole('button', { name: 'Exporter mes données' }).click();
    await dialog(page).waitFor();
    return { page, consoleErrors };
  }

  for (const [label, extension] of [
    ['ZIP complet', 'zip'],
    ['JSON', 'json'],
  ] as const) {
    test(`a ${label} export comes back into an empty journal, on screen at once`, async () => {
      const first = await startServer();
      const folder = await seedFolder(first, { name: 'Voyages' });
      const tag = await seedTag(first, 'mer');
      await seedEntry(first, {
        title: 'Balade au port',
        content: 'Vent frais, « embruns » 🌊',
        folderId: folder.id,
        tags: [tag.id],
        dateCreated: Date.now(),
      });
      const exporting = await openDialog(first);
      await dialog(exporting.page).getByRole('button', { name: new RegExp(`^${label}`) }).click();
      await dialog(exporting.page).getByText('Fichier enregistré').waitFor();
      const fileName = await dialog(exporting.page).locator('.export-dialog__file').textContent();
      expect(fileName).toMatch(new RegExp(`\\.${extension}$`));
      expect(await dialog(exporting.page).getByText(`dans ${downloads}`).isVisible()).toBe(true);
      // The devserver has no file manager to open: the dialog says so and stays as it was.
      await dialog(exporting.page).getByRole('button', { name: 'Ouvrir le dossier' }).click();
      await dialog(exporting.page).getByText('Cette action n’est possible que dans la fenêtre de l’application.').waitFor();

      const second = await startServer();
      const importing = await openDialog(second);
      expect(await importing.page.getByText('Aucune entrée pour cette date').isVisible()).toBe(true);
      const chooser = importing.page.waitForEvent('filechooser');
      await dialog(importing.page).getByRole('button', { name: /Importer une sauvegarde/ }).click();
      await (await chooser).setFiles(join(downloads, fileName!));
      await dialog(importing.page).getByText('Import terminé').waitFor();
      expect(await dialog(importing.page).getByText('Entrées : 1 ajoutée, 0 mise à jour, 0 inchangée').isVisible()).toBe(true);
      expect(await dialog(importing.page).getByText('Dossiers : 1 ajouté, 0 mis à jour, 0 inchangé').isVisible()).toBe(true);

      await dialog(importing.page).getByRole('button', { name: 'Fermer' }).click();
      await expectShownTitle(importing.page, 'Balade au port');
      expect(await importing.page.getByText('Voyages').first().isVisible()).toBe(true);
      expect(await storedEntries(second)).toEqual(await storedEntries(first));
      expect(await storedFolders(second)).toEqual(await storedFolders(first));
      expect(importing.consoleErrors).toEqual([]);
    });
  }

  test('a file that is not a backup is refused with its reason, and the journal stays empty', async () => {
    const server = await startServer();
    const notes = join(home, 'notes.json');
    writeFileSync(notes, '{"notes": []}');
    const { page } = await openDialog(server);
    const chooser = page.waitForEvent('filechooser');
    await dialog(page).getByRole('button', { name: /Importer une sauvegarde/ }).click();
    await (await chooser).setFiles(notes);
    const alert = dialog(page).getByRole('alert');
    await alert.waitFor();
    expect(await alert.textContent()).toContain('n’est pas une exportation de Brivane');
    expect(await storedEntries(server)).toEqual([]);
  });
});
