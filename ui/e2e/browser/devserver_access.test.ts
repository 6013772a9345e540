// The devserver serves only whoever holds the token it printed: another account of the machine,
// or another site's page in the developer's browser, reads and changes nothing.
import { createServer, request, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchBrowser, openPage } from '../support/browser';
import { startDevServer, type DevServer } from '../support/devserver';
import { seedEntry, storedEntries } from '../support/journal';
import { workspaceShown } from '../support/workspace';

interface RawAnswer {
  status: number;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

/**
 * A request that sends its headers and `announced` bytes of body length but never the body: the
 * answer comes only if the server answers without reading it.
 */
function headersOnly(server: DevServer, method: string, path: string, headers: Record<string, string>, announced = 0) {
  const { hostname, port } = new URL(server.baseUrl);
  return new Promise<RawAnswer>((resolve, reject) => {
    const call = request({ hostname, port, method, path, headers: { ...headers, 'Content-Length': String(announced) } }, (answer) => {
      let body = '';
      answer.setEncoding('utf8');
      answer.on('data', (chunk) => (body += chunk));
      answer.on('end', () => {
        resolve({ status: answer.statusCode ?? 0, headers: answer.headers, body });
        call.destroy();
      });
    });
    call.on('error', reject);
    call.flushHeaders();
    if (announced === 0) call.end();
  });
}

describe('the devserver’s token', () => {
  let server: DevServer;
  let browser: Browser;
  let entryId: string;

  beforeAll(async () => {
    server = await startDevServer();
    browser = await launchBrowser();
    entryId = (await seedEntry(server, { title: 'Privé', content: 'Rien que pour moi', dateCreated: Date.now() })).id;
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  test('is new at every start and printed in the address of the first line', () => {
    expect(server.url).toBe(`${server.baseUrl}?token=${server.token}`);
    expect(server.token).toMatch(/^[0-9a-f]{64}$/);
  });

  test('without it, every request gets 401 and nothing is read, written or served', async () => {
    const cookieName = `brivane-token-${new URL(server.baseUrl).port}`;
    const cases: Array<[string, string, Record<string, string>, number?]> = [
      ['GET', '/', {}],
      ['GET', '/assets/anything.js', {}],
      ['GET', '/api/store/export', {}],
      ['GET', '/api/sync/account', {}],
      ['GET', '/?token=wrong', {}],
      ['GET', `/?token=${server.token.slice(0, -1)}`, {}],
      ['GET', '/api/store/export', { Authorization: 'Bearer wrong' }],
      ['GET', '/api/store/export', { Authorization: `Basic ${server.token}` }],
      ['GET', '/api/store/export', { Cookie: `${cookieName}=wrong` }],
      ['GET', '/api/store/export', { Cookie: `brivane-token-1=${server.token}` }],
      // The body is announced and never sent: only a refusal made before reading it comes back.
      ['DELETE', `/api/store/entries/${entryId}`, {}],
      ['PUT', `/api/store/entries/${entryId}`, { 'Content-Type': 'application/json' }, 4096],
      ['POST', '/api/import', {}, 1024 * 1024],
      ['POST', `/api/store/entries/find?token=${server.token}`, {}, 2],
    ];
    for (const [method, path, headers, announced] of cases) {
      const answer = await headersOnly(server, method, path, headers, announced);
      expect(answer.status, `${method} ${path} ${JSON.stringify(headers)}`).toBe(401);
      expect(answer.headers['www-authenticate']).toBe('Bearer');
      expect(answer.headers['x-frame-options']).toBe('DENY');
      expect(answer.headers['set-cookie']).toBeUndefined();
      expect(JSON.parse(answer.body).error).toMatch(/^refused: /);
      expect(answer.body).not.toContain('Rien que pour moi');
    }
    expect((await storedEntries(server)).map((entry) => entry.content)).toEqual(['Rien que pour moi']);
  });

  test('as a Bearer token it opens the API; in the printed address it sets an HttpOnly, SameSite=Strict cookie and leaves the address', async () => {
    const exported = await headersOnly(server, 'GET', '/api/store/export', { Authorization: `Bearer ${server.token}` });
    expect(exported.status).toBe(200);
    expect(exported.headers['x-frame-options']).toBe('DENY');
    expect(exported.body).toContain('Rien que pour moi');

    const admitted = await headersOnly(server, 'GET', `/?token=${server.token}`, {});
    expect(admitted.status).toBe(303);
    expect(admitted.headers.location).toBe('/');
    expect(admitted.headers['set-cookie']).toEqual([
      `brivane-token-${new URL(server.baseUrl).port}=${server.token}; Path=/; HttpOnly; SameSite=Strict`,
    ]);

    const { page, consoleErrors } = await openPage(browser, server.url);
    await workspaceShown(page);
    expect(page.url()).toBe(server.baseUrl);
    expect(await page.evaluate(() => document.cookie)).toBe('');
    await page.reload();
    await workspaceShown(page);
    expect(consoleErrors).toEqual([]);
    await page.context().close();
  });

  describe('from another site’s page in a browser that holds the cookie', () => {
    let hostile: Server;
    let hostileUrl: string;
    beforeAll(async () => {
      // Another site: "localhost" and "127.0.0.1" are different sites to the browser.
      hostile = createServer((_request, answer) => {
        answer.writeHead(200, { 'Content-Type': 'text/html' });
        answer.end(`<!DOCTYPE html><iframe src="${server.baseUrl}"></iframe><script>
          fetch('${server.baseUrl}api/store/entries/${entryId}', { method: 'DELETE', mode: 'no-cors', credentials: 'include' })
            .catch(() => {}).finally(() => { document.title = 'sent'; });
        </script>`);
      });
      await new Promise<void>((resolve) => hostile.listen(0, '127.0.0.1', resolve));
      hostileUrl = `http://localhost:${(hostile.address() as AddressInfo).port}/`;
    });
    afterAll(async () => {
      await new Promise((resolve) => hostile?.close(resolve));
    });

    test('neither shows the journal in a frame nor changes it', async () => {
      const { page } = await openPage(browser, server.url);
      await workspaceShown(page);
      await page.goto(hostileUrl);
      await page.waitForFunction(() => document.title === 'sent');
      const frame = page.frames().find((each) => each !== page.mainFrame());
      expect(frame).toBeDefined();
      // A refused frame holds the browser's error page, never the interface.
      await page.waitForLoadState('load');
      expect(await frame!.evaluate(() => document.querySelector('#root')).catch(() => null)).toBeNull();
      expect((await storedEntries(server)).map((entry) => entry.id)).toEqual([entryId]);
      await page.context().close();
    });
  });
});
