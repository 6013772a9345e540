// One process per journal: a second launch hands over to the running window, and nothing else
// opens a data folder that a running process holds.
import { execFile, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { describe, expect, it } from 'vitest';
import { cleanupsAfterEach } from '../support/cleanups';
import { repoRoot, startDevServer } from '../support/devserver';
import {
  applicationId,
  applicationOnBus,
  editorContentArea,
  freshDataHome,
  launchApp,
  removeDataHome,
  sendCloseRequest,
  startDesktopApp,
} from '../support/desktop_app';

/** The output of a command, or '' when it fails (xdotool finds nothing). */
function run(command: string, args: string[]): Promise<string> {
  return new Promise((resolve) => execFile(command, args, (error, stdout) => resolve(error ? '' : stdout)));
}

/** The visible top-level windows titled "Brivane" (of process `pid` only, when given). */
async function brivaneWindows(pid?: number): Promise<string[]> {
  const ofProcess = pid === undefined ? [] : ['--pid', String(pid)];
  return (await run('xdotool', ['search', '--onlyvisible', ...ofProcess, '--name', '^Brivane$'])).split('\n').filter(Boolean);
}

/** Whether process `pid` exists and has not ended (a zombie has). */
function stillRunning(pid: number): boolean {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return !['Z', 'X'].includes(stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3));
  } catch {
    return false;
  }
}

describe('one process per journal', () => {
  const cleanups = cleanupsAfterEach();

  it('a second launch brings the running window back and exits 0; the first keeps its text', async () => {
    const dataHome = freshDataHome();
    cleanups.push(() => removeDataHome(dataHome));
    const first = await startDesktopApp({ dataHome, singleInstance: true });
    cleanups.push(() => first.stop());
    await first.session.waitFor(
      `return [...document.querySelectorAll('button')].some((b) => b.textContent.includes('Nouvelle entrée'))`,
    );
    await first.session.execute(
      `[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Nouvelle entrée')).click();`,
    );
    await first.session.waitFor(`return ${editorContentArea} !== null`);
    await first.session.execute(`${editorContentArea}.focus();`);
    for (const key of 'Matin') await first.session.pressKeys(key);
    expect(await brivaneWindows()).toHaveLength(1);
    // The window names its program as the desktop entry does.
    const [windowId] = await brivaneWindows();
    expect(await run('xprop', ['-id', windowId, 'WM_CLASS'])).toContain(`"${applicationId}", "${applicationId}"`);

    const second = launchApp(dataHome);
    expect(await second.exited).toEqual({ code: 0, signal: null });
    expect(second.stderr()).toBe('');
    expect(await brivaneWindows()).toEqual([windowId]);
    expect(await first.session.execute(`return ${editorContentArea}.value`)).toBe('Matin');
    expect(await first.session.title()).toBe('Brivane');
  });

  it('a launch while the last window is closing opens a window of its own once the journal is free', async () => {
    const dataHome = freshDataHome();
    cleanups.push(() => removeDataHome(dataHome));
    const first = await startDesktopApp({ dataHome, singleInstance: true });
    cleanups.push(() => first.stop());
    await first.session.waitFor(`return document.querySelector('.app-content') !== null`);
    // A page that takes its time to store its last changes keeps its window closing for 2 s.
    await first.session.execute(`window.brivaneBeforeClose = () => new Promise((done) => setTimeout(done, 2000));`);
    await sendCloseRequest(first.pid);
    // The closing window gives up its name on the bus at once, while its page is still storing.
    while (await applicationOnBus()) await new Promise((resume) => setTimeout(resume, 10));
    expect(stillRunning(first.pid)).toBe(true);
    const second = launchApp(dataHome);
    cleanups.push(() => {
      if (second.child.exitCode === null && second.child.signalCode === null) second.child.kill('SIGKILL');
    });
    const outcome = await Promise.race([
      second.exited,
      (async () => {
        while ((await brivaneWindows(second.child.pid)).length !== 1) await new Promise((resume) => setTimeout(resume, 100));
        return 'window shown';
      })(),
    ]);
    expect(outcome).toBe('window shown');
    expect(second.stderr()).toBe('');
    await sendCloseRequest(second.child.pid!);
    expect(await second.exited).toEqual({ code: 0, signal: null });
  });

  it('a window over a data folder that another process holds ends with 101 and says why', async () => {
    const dataHome = freshDataHome();
    cleanups.push(() => removeDataHome(dataHome));
    const server = await startDevServer({ dataDir: join(dataHome, applicationId) });
    cleanups.push(() => server.stop());
    const app = launchApp(dataHome);
    cleanups.push(() => {
      if (app.child.exitCode === null && app.child.signalCode === null) app.child.kill('SIGKILL');
    });
    expect(await app.exited).toEqual({ code: 101, signal: null });
    expect(app.stderr()).toMatch(/is already in use by another Brivane process \(pid \d+\)/);
    expect(app.stderr().split('\n').filter(Boolean)).toHaveLength(1);
  });

  it('a second devserver on the same data folder refuses with a clear message', async () => {
    const server = await startDevServer();
    cleanups.push(() => server.stop());
    const second = spawn(join(repoRoot, 'build/brivane-devserver'), ['--data-dir', server.dataDir], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stderr = '';
    second.stderr!.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
    const stdoutLines: string[] = [];
    createInterface({ input: second.stdout! }).on('line', (line) => stdoutLines.push(line));
    const code = await new Promise<number | null>((resolve) => second.once('exit', resolve));
    expect(code).toBe(1);
    expect(stdoutLines).toEqual([]);
    expect(stderr).toBe(
      `brivane-devserver: the data folder ${server.dataDir} is already in use by another Brivane process ` +
        `(pid ${server.pid}); close it first\n`,
    );
    // The first still answers.
    expect((await server.fetch('api/host/version')).status).toBe(200);
  });
});
