import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchBrowser, openPage } from '../support/browser';
import { startDevServer, type DevServer } from '../support/devserver';

describe('interface start-up through the devserver', () => {
  let server: DevServer;
  let browser: Browser;

  beforeAll(async () => {
    server = await startDevServer();
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  test('the page loads in French, titled Brivane, without console errors, and reaches the core', async () => {
    const { page, consoleErrors } = await openPage(browser, server.baseUrl);
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('fr');
    expect(await page.title()).toBe('Brivane');
    const version = await page.evaluate(async () => (await fetch('/api/host/version')).json());
    expect(version).toEqual({ name: 'Brivane', version: '0.1.0' });
    const echoed = await page.evaluate(async () => {
      const bytes = new Uint8Array([0, 1, 2, 250, 255]);
      const answer = await fetch('/api/host/echo', { method: 'POST', body: bytes.buffer });
      return Array.from(new Uint8Array(await answer.arrayBuffer()));
    });
    expect(echoed).toEqual([0, 1, 2, 250, 255]);
    expect(consoleErrors).toEqual([]);
  });

  test('every path answers: unknown paths give the document, unknown API paths a JSON 404', async () => {
    const page = await fetch(`${server.baseUrl}deux/segments`);
    expect(page.status).toBe(200);
    expect(page.headers.get('content-type')).toBe('text/html');
    const api = await fetch(`${server.baseUrl}api/nowhere`);
    expect(api.status).toBe(404);
    expect(await api.json()).toEqual({ error: 'no API endpoint at /api/nowhere' });
    const malformed = await fetch(`${server.baseUrl}%E0%A4%A`);
    expect(malformed.status).toBe(200);
  });
});
