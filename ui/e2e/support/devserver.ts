// Starts build/brivane-devserver on a fresh temporary data folder and a free port.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';

export const repoRoot = resolve(import.meta.dirname, '../../..');

export interface DevServer {
  baseUrl: string;
  dataDir: string;
  stop(): Promise<void>;
}

export interface DevServerOptions {
  /** Reuse a data folder (to test what survives a restart); a fresh one otherwise. */
  dataDir?: string;
  env?: Record<string, string>;
  /**
   * Give the server a Secret Service of its own (a D-Bus session with an unlocked GNOME Keyring
   * whose files live in a temporary folder), where the sync password is kept.
   */
  keyring?: boolean;
}

// Starts the keyring's secrets component on the new session bus, then the server in its place.
const withKeyring = 'printf "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$0" "$@"';

export async function startDevServer(options: DevServerOptions = {}): Promise<DevServer> {
  const ownDir = options.dataDir === undefined;
  const dataDir = options.dataDir ?? mkdtempSync(join(tmpdir(), 'brivane-e2e-'));
  const command = [join(repoRoot, 'build/brivane-devserver'), '--data-dir', dataDir, '--port', '0'];
  const keyringHome = options.keyring ? mkdtempSync(join(tmpdir(), 'brivane-e2e-keyring-')) : undefined;
  const [program, ...args] = keyringHome ? ['dbus-run-session', '--', 'sh', '-c', withKeyring, ...command] : command;
  const child: ChildProcess = spawn(program, args, {
    stdio: ['ignore', 'pipe', 'inherit'],
    env: { ...process.env, ...(keyringHome ? { XDG_DATA_HOME: keyringHome } : {}), ...options.env },
    // Its own process group, so that stopping it also ends the bus and the keyring it started.
    detached: keyringHome !== undefined,
  });
  const firstLine = await new Promise<string>((resolveLine, reject) => {
    const lines = createInterface({ input: child.stdout! });
    lines.once('line', (line) => resolveLine(line.trim()));
    child.once('exit', (code) => reject(new Error(`brivane-devserver exited with ${code} before listening`)));
  });
  return {
    baseUrl: firstLine,
    dataDir,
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
