// Closing the window as the user does (the window manager's WM_DELETE_WINDOW message).
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { cleanupsAfterEach } from '../support/cleanups';
import {
  applicationId,
  freshDataHome,
  launchApp,
  removeDataHome,
  sendCloseRequest,
  startDesktopApp,
  type DesktopApp,
} from '../support/desktop_app';

// Opens the page's IndexedDB database "close-test" with its one object store "notes".
const openNotes = `
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('close-test', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('notes');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });`;

describe('closing the window', () => {
  const cleanups = cleanupsAfterEach();

  it('ends the product with status 0 and nothing on standard error', async () => {
    const dataHome = freshDataHome();
    cleanups.push(() => removeDataHome(dataHome));
    const app = launchApp(dataHome);
    cleanups.push(() => {
      if (app.child.exitCode === null && app.child.signalCode === null) app.child.kill('SIGKILL');
    });
    await sendCloseRequest(app.child.pid!);
    expect(await app.exited).toEqual({ code: 0, signal: null });
    expect(app.stderr()).toBe('');
    // The data folder holds the web engine's profile.
    expect(existsSync(join(dataHome, applicationId, 'web-profile'))).toBe(true);
  });

  it('lets the page finish storing before the window goes, and keeps what it stored for the next start', async () => {
    const dataHome = freshDataHome();
    cleanups.push(() => removeDataHome(dataHome));
    const first: DesktopApp = await startDesktopApp({ dataHome });
    cleanups.push(() => first.stop());
    // The hook resolves once the note is on disk (its transaction complete), well after the close.
    await first.session.execute(`
      window.brivaneBeforeClose = async () => {
        await new Promise((resolve) => setTimeout(resolve, 400));
        ${openNotes}
        await new Promise((resolve, reject) => {
          const tx = db.transaction('notes', 'readwrite');
          tx.objectStore('notes').put('stored while closing', 'last');
          tx.oncomplete = resolve;
          tx.onerror = () => reject(tx.error);
        });
        db.close();
      };`);
    await first.close();

    const second = await startDesktopApp({ dataHome });
    cleanups.push(() => second.stop());
    const note = await second.session.execute(`
      ${openNotes}
      const value = await new Promise((resolve, reject) => {
        const read = db.transaction('notes').objectStore('notes').get('last');
        read.onsuccess = () => resolve(read.result ?? null);
        read.onerror = () => reject(read.error);
      });
      db.close();
      return value;`);
    expect(note).toBe('stored while closing');
  });

  it('closes anyway when the page’s closing step never finishes', async () => {
    const app = await startDesktopApp();
    cleanups.push(() => app.stop());
    await app.session.execute('window.brivaneBeforeClose = () => new Promise(() => {});');
    await app.close();
  });
});
