// The store as the page sees it: Chromium calls the devserver's API on journals of 1k, 10k and
// 100k entries and times each round trip (request, core work, transfer, JSON.parse).
//   node bench/page_roundtrip.mjs BUILD_DIR        (BUILD_DIR holds brivane-devserver and brivane-bench-journal)
import { execFileSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { launchChromium, startDevServer } from './page_bench_support.mjs';

const build = resolve(process.argv[2] ?? 'build-bench');
const dataRoot = process.env.BRIVANE_BENCH_DATA ?? join(build, 'bench-data');
const sizes = [1000, 10000, 100000];
// Fewer rounds at 100k entries: one getEntries there moves some 200 MB into the page.
const roundsFor = (size) => (size >= 100000 ? 3 : 7);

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
    'getEntries payload (MB)': new TextEncoder().encode(JSON.stringify(all)).length / 1e6,
    'getEntries (no filter)': await median(() => call('POST', '/api/store/entries/find', {})),
    'getEntries (one folder)': await median(() => call('POST', '/api/store/entries/find', { folderId })),
    'getEntrySummaries (no filter, what the screen lists)': await median(() => call('POST', '/api/store/entries/summaries', {})),
    getEntry: await median(() => call('GET', `/api/store/entries/${entry.id}`)),
    saveEntry: await median((i) => call('PUT', `/api/store/entries/${entry.id}`, { ...entry, title: `Modifié ${i}` })),
    'deleteTag (~6% of entries)': await median((i) => call('DELETE', `/api/store/tags/tag-${10 + i}`)),
    exportAll: await median(() => call('GET', '/api/store/export')),
  };
}

const browser = await launchChromium();
const results = {};
try {
  for (const size of sizes) {
    const dataDir = join(dataRoot, `page-${size}`);
    execFileSync(join(build, 'brivane-bench-journal'), [String(size), dataRoot, dataDir]);
    const server = await startDevServer(build, dataDir);
    try {
      const page = await (await browser.newContext()).newPage();
      await page.goto(server.url);
      results[size] = await page.evaluate(measureInPage, { rounds: roundsFor(size), folderId: 'folder-3' });
      console.log(`${size} entries: ${JSON.stringify(results[size])}`);
      await page.context().close();
    } finally {
      await server.stop();
    }
  }
} finally {
  await browser.close();
}

console.log(`\nStore round trips from the page (Chromium → devserver), median of ${sizes.map(roundsFor).join('/')} rounds, ms`);
console.log(`| operation | ${sizes.map((s) => `${s / 1000}k entries`).join(' | ')} |`);
console.log(`|---|${sizes.map(() => '---:').join('|')}|`);
for (const operation of Object.keys(results[sizes[0]])) {
  console.log(`| ${operation} | ${sizes.map((s) => results[s][operation].toFixed(1)).join(' | ')} |`);
}
