// Start-up: the settings row is seeded before the tree is built, from the system's language;
// a second start changes nothing; when seeding fails the page stays empty.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchBrowser, openPage } from '../support/browser';
import { startDevServer } from '../support/devserver';

const systemLanguage = (lang: string) => ({ LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '', LANG: lang });

describe('interface start-up and the settings row', () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser?.close();
  });

  test('first start seeds the system language (fr-CA gives fr, de-DE gives en), a second start changes nothing', async () => {
    for (const [lang, expected] of [
      ['fr_CA.UTF-8', 'fr'],
      ['de_DE.UTF-8', 'en'],
    ]) {
      const dataDir = mkdtempSync(join(tmpdir(), 'brivane-seed-'));
      try {
        const first = await startDevServer({ dataDir, env: systemLanguage(lang) });
        const { page, consoleErrors } = await openPage(browser, first.url);
        await page.waitForSelector('#root > *');
        const settings = await page.evaluate(async () => (await fetch('/api/store/settings')).json());
        expect(settings).toEqual({
          id: 1,
          theme: 'system',
          language: expected,
          autoWeather: true,
          autoLocation: false,
          encryptionEnabled: false,
          autoSync: true,
        });
        await page.evaluate(() =>
          fetch('/api/store/settings', { method: 'PATCH', body: JSON.stringify({ theme: 'dark' }) }),
        );
        expect(consoleErrors).toEqual([]);
        await page.context().close();
        await first.stop();

        const second = await startDevServer({ dataDir, env: systemLanguage('fr_FR.UTF-8') });
        const again = await openPage(browser, second.url);
        await again.page.waitForSelector('#root > *');
        const kept = await again.page.evaluate(async () => (await fetch('/api/store/settings')).json());
        expect(kept).toEqual({ ...settings, theme: 'dark' });
        await again.page.context().close();
        await second.stop();
      } finally {
        rmSync(dataDir, { recursive: true, force: true });
      }
    }
  });

  test('when the store cannot be opened, the page stays empty', async () => {
    const parent = mkdtempSync(join(tmpdir(), 'brivane-broken-'));
    const notAFolder = join(parent, 'file');
    writeFileSync(notAFolder, 'not a folder');
    const server = await startDevServer({ dataDir: join(notAFolder, 'data') });
    try {
      const { page } = await openPage(browser, server.url);
      await page.waitForLoadState('networkidle');
      expect(await page.evaluate(() => document.getElementById('root')!.innerHTML)).toBe('');
      const seeding = await page.evaluate(async () => (await fetch('/api/store/settings/seed', { method: 'POST' })).status);
      expect(seeding).toBe(500);
      await page.context().close();
    } finally {
      await server.stop();
      rmSync(parent, { recursive: true, force: true });
    }
  });
});
