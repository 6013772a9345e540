// The real application window, driven through WebKitWebDriver under Xvfb.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { freshDataHome, removeDataHome, startDesktopApp, type DesktopApp } from '../support/desktop_app';
import { CONTROL } from '../support/webdriver';

describe('the application window', () => {
  let app: DesktopApp;
  beforeAll(async () => {
    app = await startDesktopApp();
  });
  afterAll(async () => {
    await app?.stop();
  });

  it('opens titled "Brivane" at 1280 × 800 with the interface from brivane://app/', async () => {
    expect(await app.session.title()).toBe('Brivane');
    expect(await app.session.url()).toBe('brivane://app/');
    const rect = await app.session.windowRect();
    expect([rect.width, rect.height]).toEqual([1280, 800]);
    expect(await app.session.execute('return [innerWidth, innerHeight, document.documentElement.lang]')).toEqual([
      1280,
      800,
      'fr',
    ]);
    // The workspace has been built and its first reads answered through the window's scheme: a
    // fresh journal shows its empty state.
    expect(
      await app.session.waitFor("return document.body.innerText.includes('Aucune entrée pour cette date')"),
    ).toBe(true);
  });

  it('refuses to shrink below 900 × 600 and resizes freely above', async () => {
    const shrunk = await app.session.setWindowRect({ width: 700, height: 450 });
    expect([shrunk.width, shrunk.height]).toEqual([900, 600]);
    const grown = await app.session.setWindowRect({ width: 1500, height: 1000 });
    expect([grown.width, grown.height]).toEqual([1500, 1000]);
    expect(await app.session.execute('return [innerWidth, innerHeight]')).toEqual([1500, 1000]);
  });

  it('keeps the page on brivane://app when it follows an outside link or opens a window', async () => {
    const opened = await app.session.execute<boolean>(`
      window.stayedHere = true;
      const link = document.createElement('a');
      link.href = 'mailto:someone@example.org';
      document.body.append(link);
      link.click();
      link.remove();
      const popup = window.open('mailto:other@example.org');
      await new Promise((resolve) => setTimeout(resolve, 500));
      return popup !== null;
    `);
    expect(opened).toBe(false);
    expect(await app.session.url()).toBe('brivane://app/');
    // The same document: nothing navigated away and came back.
    expect(await app.session.execute('return window.stayedHere === true')).toBe(true);
  });

  it('has no page zoom keys: Control with +, = or - reaches the page and zooms nothing', async () => {
    await app.session.execute(`
      window.zoomKeys = [];
      addEventListener('keydown', (event) => { if (event.ctrlKey && event.key !== 'Control') window.zoomKeys.push(event.key); });`);
    const before = await app.session.execute<number[]>('return [innerWidth, devicePixelRatio]');
    for (const key of ['+', '=', '-']) {
      await app.session.pressKeys(CONTROL, key);
      expect(await app.session.execute('return [innerWidth, devicePixelRatio]'), key).toEqual(before);
    }
    // Each press reached the page (the + of this keyboard layout arrives as =).
    expect(await app.session.execute('return window.zoomKeys.length')).toBe(3);
  });
});

describe('the application window on a desktop with its own interface font', () => {
  const configHome = freshDataHome();
  let app: DesktopApp;
  beforeAll(async () => {
    mkdirSync(join(configHome, 'gtk-3.0'));
    writeFileSync(join(configHome, 'gtk-3.0', 'settings.ini'), '[Settings]\ngtk-font-name = Brivane Probe Sans 11\n');
    app = await startDesktopApp({ env: { XDG_CONFIG_HOME: configHome } });
  });
  afterAll(async () => {
    await app?.stop();
    await removeDataHome(configHome);
  });

  it("writes in Inter where installed, else in GTK's interface font, named by the window", async () => {
    const interInstalled = execFileSync('fc-list', [':family=Inter', 'family'], { encoding: 'utf8' }).trim() !== '';
    expect(await app.session.execute('return getComputedStyle(document.body).fontFamily')).toBe(
      interInstalled ? 'Inter, "Brivane Probe Sans", sans-serif' : '"Brivane Probe Sans", sans-serif',
    );
  });
});
