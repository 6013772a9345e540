// The sidebar's line on the sync, against the devserver's real engine, keyring and the Apache
// mod_dav test server: shown once an account is saved, with the time of the last success as it
// ages, a run under way, and an error that opens the sync dialog.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser, openPage } from '../support/browser';
import { startDevServer, type DevServer } from '../support/devserver';
import { callApi } from '../support/journal';
import { saveAccount, syncOnce } from '../support/sync';
import { startWebDavServer, type WebDavServer } from '../support/webdav_server';
import { workspaceShown } from '../support/workspace';

const lea = { name: 'lea', password: 'mot-de-passe-de-lea' };
const statusLine = (page: Page) => page.locator('.sync-footer-status');

describe('sync state in the sidebar', () => {
  let browser: Browser;
  let webdav: WebDavServer;
  const servers: DevServer[] = [];
  const cleanups: Array<() => void> = [];

  beforeAll(async () => {
    browser = await launchBrowser();
    webdav = await startWebDavServer([lea]);
  });
  afterAll(async () => {
    await browser?.close();
    await webdav?.stop();
  });
  afterEach(async () => {
    for (const server of servers.splice(0)) await server.stop();
    for (const cleanup of cleanups.splice(0)) cleanup();
  });

  async function start(options: Parameters<typeof startDevServer>[0]) {
    const server = await startDevServer(options);
    servers.push(server);
    return server;
  }

  /** The workspace on the page's own clock, which the test moves on. */
  async function open(server: DevServer) {
    const opened = await openPage(browser, server.url, {}, (page) => page.clock.install());
    await workspaceShown(opened.page);
    return opened;
  }

  const account = () => ({ provider: 'nextcloud' as const, url: webdav.baseUrl, username: lea.name, password: lea.password });

  test('nothing without an account; then the last success as it ages, and a run under way', async () => {
    const server = await start({ keyring: true });
    const { page, consoleErrors } = await open(server);
    await page.clock.fastForward('00:11');
    expect(await statusLine(page).count()).toBe(0);

    await saveAccount(server, account());
    expect((await syncOnce(server)).status).toBe('success');
    await page.clock.fastForward('00:11');
    await expect.poll(() => statusLine(page).textContent()).toBe('✓ Synchronisé à l’instant');
    await page.clock.fastForward('03:00');
    await expect.poll(() => statusLine(page).textContent()).toBe('✓ Synchronisé il y a 3 min');

    await page.route('**/api/sync/state', (route) =>
      route.fulfill({
        contentType: 'application/json',
        body: JSON.stringify({ status: 'syncing', progress: 40, details: 'Upload des entrées (2/5)…', accountSaved: true }),
      }),
    );
    await page.clock.fastForward('00:11');
    await expect.poll(() => statusLine(page).textContent()).toBe('🔄 Synchronisation… 40 %');
    expect(await page.getByRole('status').filter({ hasText: 'Synchronisation… 40 %' }).count()).toBe(1);
    await page.unroute('**/api/sync/state');
    expect(consoleErrors).toEqual([]);
  });

  test('the run the core makes at start fails: the sidebar says so, and a click opens the sync dialog', async () => {
    // An account in the settings whose password the keyring does not hold, then the journal
    // started again.
    const dataDir = mkdtempSync(join(tmpdir(), 'brivane-e2e-footer-'));
    cleanups.push(() => rmSync(dataDir, { recursive: true, force: true }));
    const first = await start({ dataDir });
    await callApi(first, 'POST', '/api/store/settings/seed');
    await callApi(first, 'PATCH', '/api/store/settings', {
      syncProvider: 'nextcloud',
      syncConfig: { provider: 'nextcloud', url: webdav.baseUrl, username: lea.name },
    });
    servers.splice(servers.indexOf(first), 1);
    await first.stop();
    const server = await start({ dataDir, keyring: true, automaticSync: true });

    const { page, consoleErrors } = await open(server);
    const startedByPage: string[] = [];
    page.on('request', (request) => {
      if (request.method() === 'POST' && request.url().endsWith('/api/sync')) startedByPage.push(request.url());
    });
    const errorButton = page.getByRole('button', { name: 'Erreur de synchronisation' });
    await expect.poll(async () => {
      await page.clock.fastForward('00:11');
      return errorButton.count();
    }).toBe(1);
    expect(await errorButton.getAttribute('title')).not.toBe('');
    await errorButton.click();
    await page.getByRole('dialog', { name: 'Synchronisation cloud' }).waitFor();
    expect(startedByPage).toEqual([]);
    expect(consoleErrors).toEqual([]);
  });
});
