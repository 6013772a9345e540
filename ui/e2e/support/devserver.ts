// Starts build/brivane-devserver on a fresh temporary data folder and a free port. The server
// answers only with the token it printed: open pages at `url` (its first line, which sets the
// token's cookie) and send the tests' own requests with `fetch`, which carries it.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';

export const repoRoot = resolve(import.meta.dirname, '../../..');
/** Node's own fetch, even where a test puts a shim that comes here in its place. */
const nodeFetch = globalThis.fetch;

export interface DevServer {
  /** "http://127.0.0.1:PORT/", without the token. */
  baseUrl: string;
  /** The address the server printed, with its token: a page opened there is let in. */
  url: string;
  token: string;
  /** fetch() of a path or an address on the server (relative to baseUrl), with the token. */
  fetch(path: string | URL, init?: RequestInit): Promise<Response>;
  dataDir: string;
  pid: number;
  stop(): Promise<void>;
}

export interface DevServerOptions {
  /** Reuse a data folder (to test what survives a restart); a fresh one otherwise. */
  dataDir?: string;
  env?: Record<string, string>;
  /**
   * Give the server a Secret Service of its own (tests/support/with_keyring.sh: a D-Bus session
   * with an unlocked GNOME Keyring in a temporary folder), where the sync password is kept.
   */
  keyring?: boolean;
  /**
   * Let the journal sync by itself, as the application does (at start, every 15 minutes, 30 s
   * after a change). Off unless asked: a test decides when its runs happen.
   */
  automaticSync?: boolean;
}

export async function startDevServer(options: DevServerOptions = {}): Promise<DevServer> {
  const ownDir = options.dataDir === undefined;
  const dataDir = options.dataDir ?? mkdtempSync(join(tmpdir(), 'brivane-e2e-'));
  const command = [join(repoRoot, 'build/brivane-devserver'), '--data-dir', dataDir, '--port', '0'];
  if (!options.automaticSync) command.push('--no-automatic-sync');
  // The keyring's script makes its folders under TMPDIR: a folder of ours, removed at the stop.
  const keyringHome = options.keyring ? mkdtempSync(join(tmpdir(), 'brivane-e2e-keyring-')) : undefined;
  const [program, ...args] = keyringHome ? [join(repoRoot, 'tests/support/with_keyring.sh'), ...command] : command;
  const child: ChildProcess = spawn(program, args, {
    stdio: ['ignore', 'pipe', 'inherit'],
    env: { ...process.env, ...(keyringHome ? { TMPDIR: keyringHome } : {}), ...options.env },
    // Its own process group, so that stopping it also ends the bus and the keyring it started.
    detached: keyringHome !== undefined,
  });
  const firstLine = await new Promise<string>((resolveLine, reject) => {
    const lines = createInterface({ input: child.stdout! });
    lines.once('line', (line) => resolveLine(line.trim()));
    child.once('exit', (code) => reject(new Error(`brivane-devserver exited with ${code} before listening`)));
  });
  const printed = new URL(firstLine);
  const token = printed.searchParams.get('token');
  if (!token) throw new Error(`brivane-devserver printed no token: ${firstLine}`);
  const baseUrl = `${printed.origin}/`;
  return {
    baseUrl,
    url: firstLine,
    token,
    fetch(path, init = {}) {
      const headers = new Headers(init.headers);
      headers.set('Authorization', `Bearer ${token}`);
      return nodeFetch(new URL(path, baseUrl), { ...init, headers });
    },
    dataDir,
    pid: child.pid!,
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((done) => child.once('exit', done));
        if (keyringHome) process.kill(-child.pid!, 'SIGTERM');
        else child.kill('SIGTERM');
        await exited;
      }
      if (ownDir) rmSync(dataDir, { recursive: true, force: true });
      if (keyringHome) rmSync(keyringHome, { recursive: true, force: true });
    },
  };
}
