// The export dialog's two doors out of the real window, under Xvfb: "Ouvrir le dossier" hands the
// export's folder to the session's file manager (here a recording handler for inode/directory),
// and "Importer une sauvegarde" shows the system's file chooser (GTK's own dialog, driven with
// xdotool), whose file is imported into a fresh journal and counted on screen.
import { execFile } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { cleanupsAfterEach } from '../support/cleanups';
import { freshDataHome, removeDataHome, startDesktopApp, type DesktopApp } from '../support/desktop_app';

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Runs a program; its standard output, or the failure with its status. */
function run(program: string, args: string[]): Promise<string> {
  return new Promise((resolve, reject) => {
    execFile(program, args, (error, stdout) => (error ? reject(error) : resolve(stdout)));
  });
}

/** Polls until probe gives a value; fails naming what was awaited. */
async function until<T>(what: string, probe: () => Promise<T | undefined> | T | undefined, timeoutMs = 30_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`still waiting for ${what} after ${timeoutMs} ms`);
    await sleep(100);
  }
}

/**
 * A session of its own: the download folder named in user-dirs.dirs, and a file manager that
 * records the folder it is asked to open (the default handler of inode/directory).
 */
function makeSession(root: string, dataHome: string) {
  const configHome = join(root, 'config');
  const downloads = join(root, 'Downloads'); // its path is typed by xdotool: ASCII only
  const record = join(root, 'opened-folders.txt');
  const fileManager = join(root, 'file-manager.sh');
  mkdirSync(configHome);
  writeFileSync(join(configHome, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  writeFileSync(fileManager, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
  chmodSync(fileManager, 0o755);
  mkdirSync(join(dataHome, 'applications'), { recursive: true });
  writeFileSync(
    join(dataHome, 'applications', 'recording-file-manager.desktop'),
    `[Desktop Entry]\nType=Application\nName=Recording file manager\nExec=${fileManager} %f\nMimeType=inode/directory;\nNoDisplay=true\n`,
  );
  writeFileSync(join(configHome, 'mimeapps.list'), '[Default Applications]\ninode/directory=recording-file-manager.desktop\n');
  return { env: { XDG_CONFIG_HOME: configHome }, downloads, record };
}

const openDialog = async (app: DesktopApp) => {
  await app.session.waitFor(`return document.querySelector('button[aria-label="Exporter mes données"]') !== null`);
  await app.session.execute(`document.querySelector('button[aria-label="Exporter mes données"]').click();`);
  await app.session.waitFor(`return document.querySelector('[role="dialog"][aria-label="Exporter mes données"]') !== null`);
};

/** The id of the viewable X window with this exact title; none while there is none. */
async function visibleWindow(title: string): Promise<string | undefined> {
  try {
    return (await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`])).trim().split('\n')[0] || undefined;
  } catch {
    return undefined; // xdotool ends with status 1 while no window matches
  }
}

/**
 * Opens the file at `path` in GTK's file chooser titled `title`: its location entry (Ctrl+L), the
 * path typed, then Return. The entry completes folder names as they load, which can garble what
 * is typed quickly: while the chooser stays open, the whole entry is typed again (the folders are
 * loaded by then).
 */
async function chooseInGtkChooser(title: string, path: string) {
  const chooser = await until(`the window “${title}”`, () => visibleWindow(title));
  for (let attempt = 1; ; attempt++) {
    await run('xdotool', ['windowfocus', '--sync', chooser]);
    await run('xdotool', ['key', '--clearmodifiers', attempt === 1 ? 'ctrl+l' : 'ctrl+a']);
    await run('xdotool', ['type', '--delay', '40', path]);
    await run('xdotool', ['key', 'Return']);
    const closed = await until('the chooser to close', async () => ((await visibleWindow(title)) ? undefined : true), 5_000).catch(
      () => false,
    );
    if (closed) return;
    if (attempt === 4) throw new Error(`the file chooser did not take ${path}`);
  }
}

describe('the export dialog in the application window', () => {
  const cleanups = cleanupsAfterEach();

  it('opens the export’s folder in the file manager, and imports a file chosen in the system’s chooser', async () => {
    const root = mkdtempSync(join(tmpdir(), 'brivane-desktop-export-'));
    cleanups.push(() => rmSync(root, { recursive: true, force: true }));
    const firstHome = freshDataHome();
    cleanups.push(() => removeDataHome(firstHome));
    const session = makeSession(root, firstHome);

    const first = await startDesktopApp({ dataHome: firstHome, env: session.env });
    cleanups.push(() => first.stop());
    await first.session.execute(`
      const put = (path, record) => fetch(path, { method: 'PUT', body: JSON.stringify(record) })
        .then((response) => { if (!response.ok) throw new Error(path + ' ' + response.status); });
      const folder = { id: crypto.randomUUID(), name: 'Voyages', color: '#3b82f6', createdAt: 1736932500000 };
      await put('/api/store/folders/' + folder.id, folder);
      for (const [title, day] of [['Balade au port', 14], ['Retour à Brest', 15]]) {
        const entry = { id: crypto.randomUUID(), title, content: 'Vent frais.', dateCreated: Date.UTC(2025, 0, day, 9),
          dateModified: Date.UTC(2025, 0, day, 9), folderId: folder.id, tags: [], photoIds: [] };
        await put('/api/store/entries/' + entry.id, entry);
      }`);
    await openDialog(first);
    await first.session.execute(`document.querySelector('button[data-format="json"]').click();`);
    await first.session.waitFor(`return document.querySelector('.export-dialog__file') !== null`, 60_000);
    const saved = await first.session.execute<{ file: string; folder: string }>(`
      return { file: document.querySelector('.export-dialog__file').textContent,
               folder: document.querySelector('.export-dialog__folder').textContent };`);
    expect(saved.folder).toBe(`dans ${session.downloads}`);
    const exported = join(session.downloads, saved.file);
    expect(existsSync(exported)).toBe(true);

    await first.session.execute(
      `[...document.querySelectorAll('button')].find((button) => button.textContent === 'Ouvrir le dossier').click();`,
    );
    const opened = await until('the file manager', () =>
      existsSync(session.record) ? readFileSync(session.record, 'utf8') : undefined,
    );
    expect(opened).toBe(`${session.downloads}\n`);
    await first.close();

    // A fresh journal takes the file back through the window's file chooser.
    const second = await startDesktopApp({ env: session.env });
    cleanups.push(() => second.stop());
    await openDialog(second);
    await second.session.execute(`document.querySelector('button.export-dialog__import').click();`);
    await chooseInGtkChooser('Importer une sauvegarde', exported);

    await second.session.waitFor(`return document.querySelector('.export-dialog__counts') !== null`, 60_000);
    const counts = await second.session.execute<string[]>(
      `return [...document.querySelectorAll('.export-dialog__counts li')].map((item) => item.textContent);`,
    );
    expect(counts).toEqual([
      'Entrées\u00a0: 2 ajoutées, 0 mise à jour, 0 inchangée',
      'Dossiers\u00a0: 1 ajouté, 0 mis à jour, 0 inchangé',
      'Étiquettes\u00a0: 0 ajoutée, 0 mise à jour, 0 inchangée',
      'Photos\u00a0: 0 ajoutée, 0 mise à jour, 0 inchangée',
    ]);
    const titles = await second.session.execute<string[]>(`
      const entries = await (await fetch('/api/store/entries/find', { method: 'POST', body: '{}' })).json();
      return entries.map((entry) => entry.title);`);
    expect(titles).toEqual(['Retour à Brest', 'Balade au port']);
  });
});
