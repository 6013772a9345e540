// Draws the pictures of the sync dialog that docs/ shows (make screenshots copies them there): an
// account set up and tested, and a run under way. The core's sync answers (account, state, test)
// are fixed here so that the pictures do not change from one run to the next; the behaviours
// behind them are tested against the real engine and server in sync_dialog.test.ts.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser } from '../support/browser';
import { startDevServer, type DevServer } from '../support/devserver';
import { screenshotPath } from '../support/screenshots';
import { seedEntry, seedFolder } from '../support/journal';
import { openWorkspace } from '../support/workspace';

const now = new Date('2025-03-15T18:30:00+01:00');
const lastSync = new Date('2025-03-14T09:05:00+01:00').getTime();

const account = { provider: 'nextcloud', url: 'https://cloud.exemple.fr', username: 'lea', password: 'mot-de-passe', configured: true };

function answerJson(page: Page, path: string, body: unknown) {
  return page.route(`**${path}`, (route) => route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(body) }));
}

describe('sync dialog screenshots', () => {
  let browser: Browser;
  let server: DevServer;

  beforeAll(async () => {
    browser = await launchBrowser();
    server = await startDevServer();
    const travel = await seedFolder(server, { name: 'Voyages', color: '#6366f1' });
    await seedEntry(server, { title: 'Retour à Lyon', dateCreated: now.getTime() - 86_400_000, folderId: travel.id, content: 'Le train de nuit.' });
    await seedEntry(server, { title: 'Marché du samedi matin', dateCreated: now.getTime() - 3_600_000, content: 'Les premières fraises.' });
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  async function openDialog(state: unknown) {
    const { page } = await openWorkspace(browser, server, { now });
    await answerJson(page, '/api/sync/state', state);
    await answerJson(page, '/api/sync/account', account);
    await page.getByRole('button', { name: 'Synchronisation cloud' }).click();
    const dialog = page.getByRole('dialog', { name: 'Synchronisation cloud' });
    await expect.poll(() => dialog.getByLabel('Mot de passe', { exact: true }).inputValue()).toBe('mot-de-passe');
    return { page, dialog };
  }

  test('an account set up and tested', async () => {
    const { page, dialog } = await openDialog({ status: 'idle', progress: 0, details: '', lastSync });
    await answerJson(page, '/api/sync/test', { ok: true });
    await dialog.getByRole('button', { name: 'Tester', exact: true }).click();
    await dialog.getByText('✅ Connexion réussie').waitFor();
    await dialog.getByText('Dernière sync : 14/03/2025 09:05').waitFor();
    await page.mouse.move(0, 799);
    await page.screenshot({ path: screenshotPath('sync-dialog-set-up.png'), animations: 'disabled' });
  });

  test('a run under way', async () => {
    const { page, dialog } = await openDialog({ status: 'syncing', progress: 47, details: 'Upload des entrées (56/120)…', lastSync });
    await dialog.getByText('Upload des entrées (56/120)…').waitFor();
    await page.mouse.move(0, 799);
    await page.waitForTimeout(400);
    await page.screenshot({ path: screenshotPath('sync-dialog-running.png'), animations: 'disabled' });
  });
});
