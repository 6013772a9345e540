// Requests of the page in the real window: every one crosses the brivane scheme to the core's
// Router and comes back with its status, headers and body.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDesktopApp, type DesktopApp } from '../support/desktop_app';

describe('the window’s requests to the core', () => {
  let app: DesktopApp;
  beforeAll(async () => {
    app = await startDesktopApp();
  });
  afterAll(async () => {
    await app?.stop();
  });

  it.each([1, 70_000, 3 * 1024 * 1024])('brings a %i-byte ArrayBuffer body to the core intact', async (size) => {
    const answer = await app.session.execute<{ status: number; type: string; length: number; mismatch: number }>(
      `const [size] = args;
      const bytes = new Uint8Array(size);
      for (let i = 0; i < size; i++) bytes[i] = (i * 31 + (i >> 8)) & 255;
      const response = await fetch('/api/host/echo', {
        method: 'POST',
        headers: { 'Content-Type': 'application/octet-stream' },
        body: bytes.buffer,
      });
      const back = new Uint8Array(await response.arrayBuffer());
      return {
        status: response.status,
        type: response.headers.get('content-type'),
        length: back.length,
        mismatch: back.findIndex((byte, i) => byte !== bytes[i]),
      };`,
      size,
    );
    expect(answer).toEqual({ status: 200, type: 'application/octet-stream', length: size, mismatch: -1 });
  });

  it('passes the core’s error statuses and JSON errors through', async () => {
    const answers = await app.session.execute<Array<[number, string | null, string]>>(`
      const ask = async (method, path) => {
        const response = await fetch(path, { method });
        return [response.status, response.headers.get('content-type'), await response.text()];
      };
      return [await ask('GET', '/api/nothing/here'), await ask('DELETE', '/api/host/version')];
    `);
    expect(answers[0]).toEqual([404, 'application/json; charset=utf-8', '{"error":"no API endpoint at /api/nothing/here"}']);
    expect(answers[1][0]).toBe(405);
  });

  it('answers malformed paths without harm and keeps answering', async () => {
    const answers = await app.session.execute<Array<[number, string | null]>>(`
      const ask = async (path) => {
        const response = await fetch(path);
        await response.arrayBuffer();
        return [response.status, response.headers.get('content-type')];
      };
      return [await ask('/%E0%A4%A'), await ask('/api/host/%zz'), await ask('/favicon.svg'), await ask('/api/host/version')];
    `);
    expect(answers).toEqual([
      [200, 'text/html'],
      [404, 'application/json; charset=utf-8'],
      [200, 'image/svg+xml'],
      [200, 'application/json; charset=utf-8'],
    ]);
  });
});
