// A Secret Service for the desktop tests: GNOME Keyring's secrets component, unlocked, on the
// session bus of the test run (dbus-run-session), its files in a temporary folder.
import { execFile, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export interface Keyring {
  stop(): Promise<void>;
}

function secretServiceOnBus(): Promise<boolean> {
  const args = ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus.NameHasOwner', 'string:org.freedesktop.secrets'];
  return new Promise((resolve) => execFile('dbus-send', args, (error, stdout) => resolve(!error && stdout.includes('boolean true'))));
}

/** Runs gnome-keyring-daemon with `args` once, to its end. */
function keyringCommand(args: string[], env: NodeJS.ProcessEnv): Promise<void> {
  return new Promise((resolve, reject) =>
    execFile('gnome-keyring-daemon', args, { env }, (error) => (error ? reject(error) : resolve())),
  );
}

/**
 * The login keyring made and unlocked as at a desktop login, then its secrets component started,
 * as tests/support/with_keyring.sh does, but on the test run's own session bus.
 */
export async function startKeyring(): Promise<Keyring> {
  const home = mkdtempSync(join(tmpdir(), 'brivane-keyring-'));
  const env = { ...process.env, XDG_DATA_HOME: home, XDG_RUNTIME_DIR: home, HOME: home };
  const child = spawn('gnome-keyring-daemon', ['--foreground', '--login'], { stdio: ['pipe', 'ignore', 'inherit'], env });
  // The login password, read up to the end of the input.
  child.stdin!.end('brivane-tests');
  const stop = async () => {
    if (child.exitCode === null) {
      const exited = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      await exited;
    }
    rmSync(home, { recursive: true, force: true });
  };
  const deadline = Date.now() + 10_000;
  for (;;) {
    try {
      await keyringCommand(['--start', '--components=secrets'], env);
      if (await secretServiceOnBus()) break;
    } catch {
      // The daemon is not answering on its control folder yet.
    }
    if (child.exitCode !== null || Date.now() > deadline) {
      await stop();
      throw new Error('gnome-keyring-daemon did not take the Secret Service name on the session bus');
    }
    await new Promise((resume) => setTimeout(resume, 50));
  }
  return { stop };
}
