// The store as the page sees it: Chromium calls the devserver's API on journals of 1k, 10k and
// 100k entries and times each round trip (request, core work, transfer, JSON.parse).
//   node bench/page_roundtrip.mjs BUILD_DIR        (BUILD_DIR holds brivane-devserver and brivane-bench-journal)
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const build = resolve(process.argv[2] ?? 'build-bench');
const { chromium } = createRequire(join(root, 'ui/package.json'))('playwright-core');
const dataRoot = process.env.BRIVANE_BENCH_DATA ?? join(build, 'bench-data');
const sizes = [1000, 10000, 100000];
const rounds = 7;

async function startDevServer(dataDir) {
  const child = spawn(join(build, 'brivane-devserver'), ['--data-dir', dataDir, '--port', '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await new Promise((done, fail) => {
    createInterface({ input: child.stdout }).once('line', (line) => done(line.trim()));
    child.once('exit', (code) => fail(new Error(`brivane-devserver exited with ${code}`)));
  });
  return { url, stop: () => new Promise((done) => (child.once('exit', done), child.kill('SIGTERM'))) };
}

// Runs in the page: the median of `rounds` timings of each operation, in milliseconds.
async function measureInPage({ rounds, folderId }) {
  const call = async (method, path, body) => {
    const init = body === undefined ? { method } : { method, body: JSON.stringify(body), headers: { 'Content-Type': 'application/json' } };
    const response = await fetch(path, init);
    if (!response.ok) throw new Error(`${method} ${path}: ${response.status}`);
    return response.status === 204 ? undefined : response.json();
  };
  const median = async (operation) => {
    const samples = [];
    for (let i = 0; i < rounds; i += 1) {
      const start = performance.now();
      await operation(i);
      samples.push(performance.now() - start);
    }
    return samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
  };
  const all = await call('POST', '/api/store/entries/find', {});
  const entry = all[0];
  return {
    'getEntries (no filter)': await median(() => call('POST', '/api/store/entries/find', {})),
    'getEntries (one folder)': await median(() => call('POST', '/api/store/entries/find', { folderId })),
    getEntry: await median(() => call('GET', `/api/store/entries/${entry.id}`)),
    saveEntry: await median((i) => call('PUT', `/api/store/entries/${entry.id}`, { ...entry, title: `Modifié ${i}` })),
    'deleteTag (~6% of entries)': await median((i) => call('DELETE', `/api/store/tags/tag-${10 + i}`)),
    exportAll: await median(() => call('GET', '/api/store/export')),
  };
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const results = {};
try {
  for (const size of sizes) {
    const dataDir = join(dataRoot, `page-${size}`);
    execFileSync(join(build, 'brivane-bench-journal'), [String(size), dataRoot, dataDir]);
    const server = await startDevServer(dataDir);
    try {
      const page = await (await browser.newContext()).newPage();
      await page.goto(server.url);
      results[size] = await page.evaluate(measureInPage, { rounds, folderId: 'folder-3' });
      await page.context().close();
    } finally {
      await server.stop();
    }
  }
} finally {
  await browser.close();
}

console.log(`\nStore round trips from the page (Chromium → devserver), median of ${rounds}, ms`);
console.log(`| operation | ${sizes.map((s) => `${s / 1000}k entries`).join(' | ')} |`);
console.log(`|---|${sizes.map(() => '---:').join('|')}|`);
for (const operation of Object.keys(results[sizes[0]])) {
  console.log(`| ${operation} | ${sizes.map((s) => results[s][operation].toFixed(1)).join(' | ')} |`);
}
