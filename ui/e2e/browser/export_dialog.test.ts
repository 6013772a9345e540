// The export dialog in Chromium against the devserver, whose download folder is a temporary
// folder (a French desktop's "Téléchargements" named in user-dirs.dirs). The page's clock is
// fake: the dialog polls the export job only when the test lets time pass.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, test } from 'vitest';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser, openPage } from '../support/browser';
import { startDevServer, type DevServer } from '../support/devserver';
import { seedEntry, seedFolder } from '../support/journal';
import { workspaceShown } from '../support/workspace';
import { jobPollInterval } from '../../src/api/jobs';

const dialog = (page: Page) => page.getByRole('dialog', { name: 'Exporter mes données' });
// A format's button is named by its label, then its description (which may name another format).
const formatButton = (page: Page, label: string) => dialog(page).getByRole('button', { name: new RegExp(`^${label}`) });

/** The local day in Paris, as the core names its files ("2025-03-14"). */
const parisDay = (time: Date) => new Intl.DateTimeFormat('en-CA', { timeZone: 'Europe/Paris' }).format(time);

describe('export dialog', () => {
  let home: string;
  let downloads: string;
  let server: DevServer;
  let browser: Browser;

  beforeAll(async () => {
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser?.close();
  });

  beforeEach(async () => {
    home = mkdtempSync(join(tmpdir(), 'brivane-export-home-'));
    downloads = join(home, 'Téléchargements');
    mkdirSync(join(home, '.config'));
    writeFileSync(join(home, '.config', 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Téléchargements"\n');
    server = await startDevServer({ env: { HOME: home, XDG_CONFIG_HOME: join(home, '.config'), TZ: 'Europe/Paris' } });
    const folder = await seedFolder(server, { name: 'Voyages' });
    await seedEntry(server, { title: 'Balade au port', content: 'Vent frais.', folderId: folder.id, dateCreated: Date.now() });
    await seedEntry(server, { title: 'Été à Paris !', dateCreated: Date.now() - 86_400_000 });
  });
  afterEach(async () => {
    await server?.stop();
    rmSync(home, { recursive: true, force: true });
  });

  async function openExportDialog(page: Page) {
    await page.getByRole('button', { name: 'Exporter mes données' }).click();
    await dialog(page).waitFor();
  }

  /** Clicks a format and returns the id of the job the core started for it. */
  async function startExport(page: Page, label: string): Promise<string> {
    const started = page.waitForResponse((response) => response.url().includes('/api/export/'));
    await formatButton(page, label).click();
    return ((await (await started).json()) as { jobId: string }).jobId;
  }

  /** Waits, outside the page, until the core has finished the job. */
  async function jobEnded(jobId: string): Promise<{ state: string; fileName?: string }> {
    for (;;) {
      const status = (await (await server.fetch(`api/jobs/${jobId}`)).json()) as { state: string; fileName?: string };
      if (status.state !== 'running') return status;
      await new Promise((resume) => setTimeout(resume, 20));
    }
  }

  async function openFakeClockWorkspace() {
    const opened = await openPage(browser, server.url, {}, (page) => page.clock.install());
    await workspaceShown(opened.page);
    // From here on the page's time moves only when the test says so.
    await opened.page.clock.pauseAt(new Date(Date.now() + 1000));
    return opened;
  }

  test('shows the export in progress, then the file saved in the download folder', async () => {
    const { page, consoleErrors } = await openFakeClockWorkspace();
    await openExportDialog(page);
    expect(await dialog(page).getByText('Vos données ne quittent jamais votre appareil.').isVisible()).toBe(true);

    const jobId = await startExport(page, 'ZIP complet');
    await dialog(page).getByText('Export en cours…').waitFor();
    expect(await dialog(page).getByText('0%').isVisible()).toBe(true);
    for (const label of ['JSON', 'Markdown', 'ZIP complet']) expect(await formatButton(page, label).isDisabled()).toBe(true);
    expect(await dialog(page).getByRole('button', { name: 'Fermer' }).isDisabled()).toBe(true);

    const ended = await jobEnded(jobId);
    expect(ended.state).toBe('done');
    await page.clock.runFor(jobPollInterval);
    const name = `journal-complet-${parisDay(new Date())}.zip`;
    await dialog(page).getByText('Fichier enregistré').waitFor();
    expect(await dialog(page).getByText(name, { exact: true }).isVisible()).toBe(true);
    expect(await dialog(page).getByText(`dans ${downloads}`).isVisible()).toBe(true);
    expect(await formatButton(page, 'JSON').isEnabled()).toBe(true);
    expect(ended.fileName).toBe(name);
    expect(readdirSync(downloads)).toEqual([name]);
    const members = execFileSync('unzip', ['-Z1', join(downloads, name)], { encoding: 'utf8' }).trim().split('\n');
    expect(members.slice(0, 4)).toEqual([
      'journal-complet/',
      'journal-complet/entrées/',
      'journal-complet/photos/',
      'journal-complet/données.json',
    ]);
    expect(members).toContain(`journal-complet/entrées/${parisDay(new Date())}-balade-au-port.md`);
    expect(consoleErrors).toEqual([]);
  });

  test('an export goes on when the backdrop closes the dialog, and leaves the dialog opened again as it is', async () => {
    const { page } = await openFakeClockWorkspace();
    await openExportDialog(page);
    const jobId = await startExport(page, 'Markdown');
    await dialog(page).getByText('Export en cours…').waitFor();

    await page.mouse.click(10, 10);
    await expect.poll(() => dialog(page).count()).toBe(0);
    await openExportDialog(page);
    // A new opening starts afresh: nothing in progress, every format available.
    expect(await dialog(page).getByText('Vos données ne quittent jamais votre appareil.').isVisible()).toBe(true);
    expect(await formatButton(page, 'JSON').isEnabled()).toBe(true);

    expect((await jobEnded(jobId)).state).toBe('done');
    await page.clock.runFor(jobPollInterval);
    expect(await dialog(page).getByText('Fichier enregistré').count()).toBe(0);
    expect(await formatButton(page, 'JSON').isEnabled()).toBe(true);
    expect(readdirSync(downloads)).toEqual([`journal-markdown-${parisDay(new Date())}.zip`]);
  });

  test('a failed export leaves the dialog open with its formats available, and no file', async () => {
    writeFileSync(downloads, 'un fichier à la place du dossier');
    const { page } = await openFakeClockWorkspace();
    await openExportDialog(page);
    const jobId = await startExport(page, 'JSON');
    expect((await jobEnded(jobId)).state).toBe('failed');
    await page.clock.runFor(jobPollInterval);
    await dialog(page).getByText('Vos données ne quittent jamais votre appareil.').waitFor();
    expect(await formatButton(page, 'JSON').isEnabled()).toBe(true);
    expect(await dialog(page).getByRole('button', { name: 'Fermer' }).isEnabled()).toBe(true);
    expect(await dialog(page).getByText('Export en cours…').count()).toBe(0);
    expect(existsSync(join(home, 'Downloads'))).toBe(false);
  });
});
