import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchBrowser, openPage } from '../support/browser';
import { startDevServer, type DevServer } from '../support/devserver';
import { request } from 'node:http';

/** A raw HTTP request with exactly these headers: the status and the body. */
function rawRequest(baseUrl: string, method: string, path: string, headers: Record<string, string>, body?: string) {
  const { hostname, port } = new URL(baseUrl);
  return new Promise<{ status: number; body: string }>((resolve, reject) => {
    const call = request({ hostname, port, method, path, headers, setHost: false }, (answer) => {
      let text = '';
      answer.setEncoding('utf8');
      answer.on('data', (chunk) => (text += chunk));
      answer.on('end', () => resolve({ status: answer.statusCode ?? 0, body: text }));
    });
    call.on('error', reject);
    call.end(body);
  });
}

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
    const { page, consoleErrors } = await openPage(browser, server.url);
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
    const page = await server.fetch('deux/segments');
    expect(page.status).toBe(200);
    expect(page.headers.get('content-type')).toBe('text/html');
    const api = await server.fetch('api/nowhere');
    expect(api.status).toBe(404);
    expect(await api.json()).toEqual({ error: 'no API endpoint at /api/nowhere' });
    const malformed = await server.fetch('%E0%A4%A');
    expect(malformed.status).toBe(200);
  });

  test('requests from other pages or for other addresses are refused, every refusal as a JSON error', async () => {
    const own = new URL(server.baseUrl).host;
    const entry = JSON.stringify({ id: 'e1', title: 'x', content: '', dateCreated: 1, dateModified: 1, tags: [], photoIds: [] });
    const authorization = `Bearer ${server.token}`;
    const put = (headers: Record<string, string>) =>
      rawRequest(server.baseUrl, 'PUT', '/api/store/entries/e1', { 'Content-Type': 'application/json', Authorization: authorization, ...headers }, entry);

    for (const headers of [
      { Host: own, Origin: 'https://journal.example' } as Record<string, string>,
      { Host: own, Origin: 'null' },
      { Host: own, 'Sec-Fetch-Site': 'cross-site' },
      { Host: `rebound.example:${new URL(server.baseUrl).port}` },
    ]) {
      const refused = await put(headers);
      expect(refused.status).toBe(403);
      expect(JSON.parse(refused.body).error).toMatch(/^refused: /);
    }
    expect((await server.fetch('api/store/entries/e1').then((r) => r.json()))).toBeNull();
    expect((await put({ Host: own, Origin: `http://${own}` })).status).toBe(204);

    const tooLarge = await rawRequest(server.baseUrl, 'PUT', '/api/store/entries/e2', {
      Host: own,
      Authorization: authorization,
      'Content-Length': String(256 * 1024 * 1024 + 2),
    });
    expect(tooLarge.status).toBe(413);
    expect(JSON.parse(tooLarge.body)).toEqual({ error: 'Ces données sont trop volumineuses : 256 Mo au plus.' });
  });
});
