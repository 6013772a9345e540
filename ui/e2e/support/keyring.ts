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

export async function startKeyring(): Promise<Keyring> {
  const home = mkdtempSync(join(tmpdir(), 'brivane-keyring-'));
  const child = spawn('gnome-keyring-daemon', ['--foreground', '--unlock', '--components=secrets'], {
    stdio: ['pipe', 'ignore', 'inherit'],
    env: { ...process.env, XDG_DATA_HOME: home },
  });
  // The unlock password, read up to the end of the input: empty.
  child.stdin!.end();
  const stop = async () => {
    if (child.exitCode === null) {
      const exited = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      await exited;
    }
    rmSync(home, { recursive: true, force: true });
  };
  const deadline = Date.now() + 10_000;
  while (!(await secretServiceOnBus())) {
    if (child.exitCode !== null || Date.now() > deadline) {
      await stop();
      throw new Error('gnome-keyring-daemon did not take the Secret Service name on the session bus');
    }
    await new Promise((resume) => setTimeout(resume, 50));
  }
  return { stop };
}
