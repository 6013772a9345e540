// What the page inside the real window may do: its documents run under the content policy (no
// outside picture, no script but the interface's own, no frames), nothing but the interface itself
// changes the journal, only a link the person clicks reaches the system's browser, and everything
// the window writes on a fresh home is its owner's alone.
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cleanupsAfterEach } from '../support/cleanups';
import { freshDataHome, removeDataHome, startDesktopApp, type DesktopApp } from '../support/desktop_app';
import { openToOthers } from '../support/file_modes';

/** Page script: records the policy's refusals from now on in `window.refusals` (their directives). */
const recordRefusals = `
  window.refusals = [];
  document.addEventListener('securitypolicyviolation', (event) => window.refusals.push(event.effectiveDirective));
  window.refused = async (directive) => {
    while (!window.refusals.includes(directive)) await new Promise((resume) => setTimeout(resume, 20));
  };`;

describe('the page’s content policy in the window', () => {
  let app: DesktopApp;
  beforeAll(async () => {
    app = await startDesktopApp();
  });
  afterAll(async () => {
    await app?.stop();
  });

  it('refuses outside pictures (a hostile folder colour), inline scripts and eval', async () => {
    const outcome = await app.session.execute<{ evaluated: boolean; inline: boolean }>(`${recordRefusals}
      const swatch = document.createElement('span');
      swatch.className = 'folder-square';
      swatch.style.cssText = 'display:block;width:12px;height:12px';
      swatch.style.background = 'url(https://tracker.invalid/beacon.png)';
      document.body.append(swatch);
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true';
      document.body.append(script);
      let evaluated = false;
      try { evaluated = eval('true'); } catch {}
      await window.refused('img-src');
      await window.refused('script-src');
      return { evaluated, inline: window.inlineRan === true };`);
    expect(outcome).toEqual({ evaluated: false, inline: false });
  });

  it('a frame of another origin inside the view changes nothing, even with a request the engine sends unasked', async () => {
    // A sandboxed frame has an origin of its own ("null"); a POST of raw bytes needs no preflight,
    // so it reaches the core whatever the frame may read of the answer.
    const picture = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';
    await app.session.execute(`
      const entry = { id: 'target', title: 'Cible', content: '', dateCreated: 1, dateModified: 1, tags: [], photoIds: [] };
      await fetch('/api/store/entries/target', { method: 'PUT', body: JSON.stringify(entry) });
      const frame = document.createElement('iframe');
      frame.id = 'foreign';
      frame.sandbox = 'allow-scripts';
      frame.srcdoc = '<p>Un cadre</p>';
      const loaded = new Promise((resolve) => (frame.onload = resolve));
      document.body.append(frame);
      await loaded;`);
    await app.session.switchToFrame(await app.session.findElement('#foreign'));
    const frameOrigin = await app.session.execute<string>(`
      const [picture] = args;
      const bytes = Uint8Array.from(atob(picture), (c) => c.charCodeAt(0));
      await fetch('brivane://app/api/store/entries/target/photos?filename=a.png&mediaType=image%2Fpng', { method: 'POST', body: bytes })
        .catch(() => {});
      return self.origin;`, picture);
    await app.session.switchToFrame(null);
    expect(frameOrigin).toBe('null');
    const photos = await app.session.execute<unknown[]>(`return (await fetch('/api/store/entries/target/photos')).json();`);
    expect(photos).toEqual([]);
  });

  it('loads no data: frame, and a write that does not come from the interface changes nothing', async () => {
    const entry = { id: 'framed', title: 'Importée par un cadre', content: '', dateCreated: 1, dateModified: 1, tags: [], photoIds: [] };
    const outcome = await app.session.execute<{ frame: string; stored: unknown }>(`${recordRefusals}
      const [entry] = args;
      const written = new Promise((resolve) => addEventListener('message', (event) => resolve(String(event.data))));
      const frame = document.createElement('iframe');
      frame.src = 'data:text/html,' + encodeURIComponent('<script>fetch("brivane://app/api/store/entries/framed", ' +
        '{ method: "PUT", body: ' + JSON.stringify(JSON.stringify(entry)) + ' })' +
        '.then((answer) => parent.postMessage("answered " + answer.status, "*"), () => parent.postMessage("failed", "*"))<' + '/script>');
      document.body.append(frame);
      const result = await Promise.race([written, window.refused('frame-src').then(() => 'refused')]);
      const stored = await (await fetch('/api/store/entries/framed')).json();
      return { frame: result, stored };`, entry);
    expect(outcome).toEqual({ frame: 'refused', stored: null });
  });
});

describe('links and files of the window', () => {
  const cleanups = cleanupsAfterEach();

  it('hands the system’s browser only a link the person clicked', async () => {
    const root = mkdtempSync(join(tmpdir(), 'brivane-desktop-links-'));
    cleanups.push(() => rmSync(root, { recursive: true, force: true }));
    const dataHome = freshDataHome();
    cleanups.push(() => removeDataHome(dataHome));
    // A browser that records the addresses it is given: the session's handler of https.
    const configHome = join(root, 'config');
    const record = join(root, 'opened.txt');
    const browser = join(root, 'browser.sh');
    mkdirSync(configHome);
    writeFileSync(record, '');
    writeFileSync(browser, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
    chmodSync(browser, 0o755);
    mkdirSync(join(dataHome, 'applications'), { recursive: true });
    writeFileSync(
      join(dataHome, 'applications', 'recording-browser.desktop'),
      `[Desktop Entry]\nType=Application\nName=Recording browser\nExec=${browser} %u\nMimeType=x-scheme-handler/https;\nNoDisplay=true\n`,
    );
    writeFileSync(join(configHome, 'mimeapps.list'), '[Default Applications]\nx-scheme-handler/https=recording-browser.desktop\n');
    const app = await startDesktopApp({ dataHome, env: { XDG_CONFIG_HOME: configHome } });
    cleanups.push(() => app.stop());

    await app.session.execute(`
      window.open('https://opened-by-script.example/');
      location.href = 'https://navigated-by-script.example/';
      const scripted = document.createElement('a');
      scripted.href = 'https://clicked-by-script.example/';
      document.body.append(scripted);
      setTimeout(() => scripted.click(), 0);  // outside the test's own call, as a page's script
      const link = document.createElement('a');
      link.id = 'outside';
      link.href = 'https://clicked.example/';
      link.textContent = 'Un lien';
      link.style.cssText = 'position:fixed;top:40px;left:40px;z-index:99999;padding:10px;background:#fff';
      document.body.append(link);`);
    await app.session.clickElement(await app.session.findElement('#outside'));
    await expect.poll(() => readFileSync(record, 'utf8'), { timeout: 30_000 }).toContain('https://clicked.example/');
    expect(readFileSync(record, 'utf8')).toBe('https://clicked.example/\n');
    expect(await app.session.url()).toBe('brivane://app/');
  });

  it('writes its files 0600 in folders of 0700, its missing data home’s parents included', async () => {
    const root = freshDataHome();
    cleanups.push(() => removeDataHome(root));
    const dataHome = join(root, 'nested', 'share');
    const app = await startDesktopApp({ dataHome });
    cleanups.push(() => app.stop());
    const status = await app.session.execute<number>(`
      const entry = { id: 'e1', title: 'Privé', content: 'Rien que pour moi', dateCreated: 1, dateModified: 1, tags: [], photoIds: [] };
      return (await fetch('/api/store/entries/e1', { method: 'PUT', body: JSON.stringify(entry) })).status;`);
    expect(status).toBe(204);
    await app.close();
    expect(openToOthers(root)).toEqual([]);
  });
});
