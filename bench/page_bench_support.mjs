// What the page benchmarks share: the devserver of a build on a data folder, and Debian's Chromium.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = createRequire(join(root, 'ui/package.json'))('playwright-core');

/**
 * The devserver of `build` on `dataDir`: `url` is the address it printed, whose token lets the page
 * in (through a cookie and a redirect); `admit` gives a browser context that cookie beforehand, so
 * that a measured load of `baseUrl` holds no redirect.
 */
export async function startDevServer(build, dataDir) {
  const child = spawn(join(build, 'brivane-devserver'), ['--data-dir', dataDir, '--port', '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await new Promise((done, fail) => {
    createInterface({ input: child.stdout }).once('line', (line) => done(line.trim()));
    child.once('exit', (code) => fail(new Error(`brivane-devserver exited with ${code}`)));
  });
  const printed = new URL(url);
  const baseUrl = `${printed.origin}/`;
  const cookie = { name: `brivane-token-${printed.port}`, value: printed.searchParams.get('token'), url: baseUrl };
  return {
    url,
    baseUrl,
    admit: (context) => context.addCookies([{ ...cookie, httpOnly: true, sameSite: 'Strict' }]),
    stop: () => new Promise((done) => (child.once('exit', done), child.kill('SIGTERM'))),
  };
}

export function launchChromium() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}
