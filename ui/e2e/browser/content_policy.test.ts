// The page's content policy in Chromium: a folder colour that reached the page as `url(…)` of
// another site (from an import or a sync, past the checks at the door) loads nothing from there.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchBrowser, openPage } from '../support/browser';
import { startDevServer, type DevServer } from '../support/devserver';
import { seedEntry, seedFolder } from '../support/journal';
import { workspaceShown } from '../support/workspace';

const beacon = 'https://tracker.invalid/beacon.png';

describe('the page’s content policy', () => {
  let server: DevServer;
  let browser: Browser;
  beforeAll(async () => {
    server = await startDevServer();
    browser = await launchBrowser();
    const folder = await seedFolder(server, { name: 'Voyages', color: '#123456' });
    await seedEntry(server, { title: 'Au port', folderId: folder.id, dateCreated: Date.now() });
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  test('a hostile folder colour shown with its entry fetches nothing from another site', async () => {
    // What would leave the machine: the browser reports requests its policy blocks too, so what
    // counts is what reaches the network, here a stand-in for the other site.
    const fetched: string[] = [];
    let reachedNetwork = () => {};
    const reached = new Promise<void>((resolve) => (reachedNetwork = resolve));
    const { page } = await openPage(browser, server.url, {}, async (page) => {
      await page.context().route('https://tracker.invalid/**', (route) => {
        fetched.push(route.request().url());
        reachedNetwork();
        return route.fulfill({ status: 204 });
      });
      // The colour as a journal that bypassed the checks would hand it over, in every answer.
      await page.route('**/api/store/**', async (route) => {
        const answer = await route.fetch();
        await route.fulfill({ response: answer, body: (await answer.text()).replaceAll('#123456', `url(${beacon})`) });
      });
      await page.addInitScript(() => {
        const seen: string[] = [];
        (window as unknown as { refusedAddresses: string[] }).refusedAddresses = seen;
        document.addEventListener('securitypolicyviolation', (event) => seen.push(`${event.effectiveDirective} ${event.blockedURI}`));
      });
    });
    await workspaceShown(page);
    await page.locator('.folder-swatch').first().waitFor();
    await Promise.race([
      reached,
      page.waitForFunction(
        (address) => (window as unknown as { refusedAddresses: string[] }).refusedAddresses.includes(`img-src ${address}`),
        beacon,
      ),
    ]);
    expect(fetched).toEqual([]);
  });
});
