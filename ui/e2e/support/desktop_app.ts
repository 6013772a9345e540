// Starts the application window for the desktop tests, on its own data folder: under WebDriver
// (the automation build, started by WebKitWebDriver) or directly (the product binary), and
// closes it the way the user does, with a real WM_DELETE_WINDOW message.
import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { repoRoot } from './devserver';
import { newSession, startWebDriver, type WebDriverService, type WebDriverSession } from './webdriver';

export const productBinary = join(repoRoot, 'build/brivane');
export const automationBinary = join(repoRoot, 'build/brivane-automation');
const sendWmDelete = join(repoRoot, 'build/tests/send-wm-delete');
/** The data folder's name under XDG_DATA_HOME (the application identifier). */
export const applicationId = 'app.brivane.journal';
/** The editor's text area, as an expression for the scripts a session runs in the page. */
export const editorContentArea = `document.querySelector('textarea[placeholder="Écrivez votre journal..."]')`;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** A fresh XDG_DATA_HOME; pass it to several starts to test what survives a restart. */
export function freshDataHome(): string {
  return mkdtempSync(join(tmpdir(), 'brivane-desktop-'));
}

/**
 * Removes a data home once its window has ended. WebKit's own processes outlive the window by a
 * moment and can still write in it (its storage, its cache), so a removal that meets a new file
 * starts again, for up to 2 s.
 */
export async function removeDataHome(dataHome: string): Promise<void> {
  for (let attempt = 1; ; attempt++) {
    try {
      rmSync(dataHome, { recursive: true, force: true });
      return;
    } catch (error) {
      if (attempt === 40) throw error;
      await sleep(50);
    }
  }
}

function isRunning(pid: number): boolean {
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

async function waitUntilEnded(pid: number, timeoutMs = 30_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (isRunning(pid)) {
    if (Date.now() > deadline) throw new Error(`process ${pid} is still running ${timeoutMs} ms after the close`);
    await sleep(50);
  }
}

/** Whether a process still owns the application's name on the session bus. */
export function applicationOnBus(): Promise<boolean> {
  return new Promise((resolve) =>
    execFile(
      'gdbus',
      ['call', '--session', '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus',
        '--method', 'org.freedesktop.DBus.NameHasOwner', applicationId],
      (error, stdout) => resolve(!error && stdout.includes('true')),
    ),
  );
}

/**
 * Until the bus has let go of the application's name: it can outlive the process by a moment
 * (WebKit's processes end after it), and a launch meanwhile would take it for a running window.
 */
async function waitUntilOffBus(timeoutMs = 30_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (await applicationOnBus()) {
    if (Date.now() > deadline) throw new Error(`${applicationId} is still on the session bus ${timeoutMs} ms after its end`);
    await sleep(50);
  }
}

/** The processes running now, each with its parent's pid. */
function processParents(): Map<number, number> {
  const parents = new Map<number, number>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // The process ended while we looked.
    }
  }
  return parents;
}

/** The processes `root` started, and theirs: a window's are WebKit's web and network processes. */
function descendantsOf(root: number): number[] {
  const parents = processParents();
  const found: number[] = [];
  for (let generation = [root]; generation.length > 0; ) {
    const parentsOfNext = generation;
    generation = [...parents].filter(([, parent]) => parentsOfNext.includes(parent)).map(([pid]) => pid);
    found.push(...generation);
  }
  return found;
}

/**
 * Waits until the window of process `pid` has ended, and with it WebKit's processes, which
 * outlive it by a moment and still write in the data folder meanwhile.
 */
async function waitUntilWindowEnded(pid: number, helpers: number[]): Promise<void> {
  for (const each of [pid, ...helpers]) await waitUntilEnded(each);
}

/** The child of `parent` running `binary`, once it exists. */
async function childRunning(parent: number, binary: string, timeoutMs = 30_000): Promise<number> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    for (const [pid, parentPid] of processParents()) {
      if (parentPid !== parent) continue;
      try {
        if (readlinkSync(`/proc/${pid}/exe`) === binary) return pid;
      } catch {
        // The process ended while we looked.
      }
    }
    if (Date.now() > deadline) throw new Error(`${binary} did not start`);
    await sleep(50);
  }
}

/**
 * Asks the window of process `pid` to close, as the window manager does when the user clicks
 * the close button. Retries until the window exists.
 */
export async function sendCloseRequest(pid: number, timeoutMs = 30_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const status = await new Promise<number>((resolve) => {
      execFile(sendWmDelete, [String(pid)], (error) => resolve(error ? Number(error.code ?? 1) : 0));
    });
    if (status === 0) return;
    if (status !== 1 || Date.now() > deadline) throw new Error(`cannot ask the window of ${pid} to close (status ${status})`);
    await sleep(100);
  }
}

export interface DesktopApp {
  session: WebDriverSession;
  /** XDG_DATA_HOME of this run. */
  dataHome: string;
  /** The application process. */
  pid: number;
  /** Closes the window with WM_DELETE_WINDOW and waits until the process has ended. */
  close(): Promise<void>;
  /** Ends what is still running; removes the data folder unless it was given. */
  stop(): Promise<void>;
}

/**
 * Starts the automation build under WebKitWebDriver and waits until the interface has loaded.
 * Given `dataHome`, reuses it (and leaves it in place on stop); `env` adds to the environment. The
 * window takes part in the single instance (a later launch of the product comes to it) only with
 * `singleInstance`: the tests share one session bus, where a window still closing must not be found
 * by the next one.
 */
export async function startDesktopApp(
  options: { dataHome?: string; singleInstance?: boolean; env?: NodeJS.ProcessEnv } = {},
): Promise<DesktopApp> {
  const dataHome = options.dataHome ?? freshDataHome();
  const ownsDataHome = options.dataHome === undefined;
  let driver: WebDriverService | undefined;
  let pid = 0;
  const stop = async () => {
    if (pid && isRunning(pid)) {
      const helpers = descendantsOf(pid);
      process.kill(pid, 'SIGTERM');
      await waitUntilWindowEnded(pid, helpers);
    }
    if (options.singleInstance) await waitUntilOffBus();
    await driver?.stop();
    if (ownsDataHome) await removeDataHome(dataHome);
  };
  try {
    const singleInstance = options.singleInstance ? { BRIVANE_AUTOMATION_SINGLE_INSTANCE: '1' } : {};
    driver = await startWebDriver({ ...process.env, ...options.env, XDG_DATA_HOME: dataHome, ...singleInstance });
    const session = await newSession(driver, automationBinary);
    pid = await childRunning(driver.process.pid!, automationBinary);
    await session.waitFor("return document.readyState === 'complete'");
    return {
      session,
      dataHome,
      pid,
      async close() {
        const helpers = descendantsOf(pid);
        await sendCloseRequest(pid);
        await waitUntilWindowEnded(pid, helpers);
        if (options.singleInstance) await waitUntilOffBus();
      },
      stop,
    };
  } catch (error) {
    await stop();
    throw error;
  }
}

export interface LaunchedApp {
  child: ChildProcess;
  /** The exit status, or the signal that ended the process. */
  exited: Promise<{ code: number | null; signal: NodeJS.Signals | null }>;
  stderr(): string;
}

/** Starts the product binary directly, as the user does, on `dataHome`. */
export function launchApp(dataHome: string): LaunchedApp {
  const child = spawn(productBinary, [], { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, XDG_DATA_HOME: dataHome } });
  let stderr = '';
  child.stderr!.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
  const exited = new Promise<{ code: number | null; signal: NodeJS.Signals | null }>((resolve) =>
    child.once('exit', (code, signal) => resolve({ code, signal })),
  );
  return { child, exited, stderr: () => stderr };
}
