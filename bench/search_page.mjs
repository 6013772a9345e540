// The search as the page feels it: from the request to the parsed answer, for one letter that
// matches (nearly) every entry, a common word, three terms and a query that matches nothing, on
// journals of 10,000 and 100,000 entries of about 2 KB (the search benchmark's corpus). Measured
// through both transports: Chromium calling the devserver, and the application window's page
// calling the core through its own scheme (brivane-bench-page-script, under Xvfb).
//   node bench/search_page.mjs BUILD_DIR      (bench/run.sh starts it under Xvfb when needed)
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { launchChromium, startDevServer } from './page_bench_support.mjs';

const build = resolve(process.argv[2] ?? 'build-bench');
const dataRoot = process.env.BRIVANE_BENCH_DATA ?? join(build, 'bench-data');
const sizes = [10000, 100000];
const queries = { 'one letter': 'e', 'common word': 'soleil', 'three terms': 'journée mer pluie', 'no match': 'zzqx' };
const roundsFor = (size) => (size >= 100000 ? 9 : 15);

// The body of the async function run in the page: waits for the index, then the median time of
// each query's round trip, its count and the size of its answer.
const measuringScript = (rounds) => `
  const queries = ${JSON.stringify(queries)};
  const rounds = ${rounds};
  const ask = async (path) => (await fetch(path)).json();
  while ((await ask('/api/search/state')).state === 'building') await new Promise((r) => setTimeout(r, 50));
  // Let the interface's own start-up requests settle.
  await new Promise((r) => setTimeout(r, 1000));
  const results = {};
  for (const [name, query] of Object.entries(queries)) {
    const path = '/api/search?q=' + encodeURIComponent(query);
    const bytes = (await (await fetch(path)).arrayBuffer()).byteLength;
    const samples = [];
    let answer;
    for (let i = 0; i < rounds; i += 1) {
      const start = performance.now();
      answer = await ask(path);
      samples.push(performance.now() - start);
    }
    samples.sort((a, b) => a - b);
    const count = answer.count ?? answer.ids.length;
    results[name] = { ms: samples[Math.floor(samples.length / 2)], count, kB: bytes / 1000 };
  }
  return results;`;

function journalFor(size, dataDir) {
  execFileSync(join(build, 'bench/search_corpus_tool'), [String(size), '--journal', dataRoot, dataDir]);
}

async function throughDevServer(browser, size) {
  const dataDir = join(dataRoot, `search-page-${size}`);
  journalFor(size, dataDir);
  const server = await startDevServer(build, dataDir);
  try {
    const page = await (await browser.newContext()).newPage();
    await page.goto(server.url);
    const result = await page.evaluate(`(async () => {${measuringScript(roundsFor(size))}})()`);
    await page.context().close();
    return result;
  } finally {
    await server.stop();
  }
}

async function throughWindow(size) {
  const dataHome = mkdtempSync(join(tmpdir(), 'brivane-search-bench-'));
  try {
    journalFor(size, join(dataHome, 'app.brivane.journal'));
    const script = join(dataHome, 'measure.js');
    writeFileSync(script, measuringScript(roundsFor(size)));
    const probe = spawn(join(build, 'brivane-bench-page-script'), [], {
      stdio: ['ignore', 'pipe', 'ignore'],
      env: { ...process.env, XDG_DATA_HOME: dataHome, BRIVANE_BENCH_SCRIPT: script },
    });
    const line = await new Promise((done, fail) => {
      createInterface({ input: probe.stdout }).once('line', done);
      probe.once('exit', (code) => fail(new Error(`brivane-bench-page-script ended with ${code}`)));
    });
    probe.kill('SIGTERM');
    if (!line.startsWith('result ')) throw new Error(line);
    return JSON.parse(line.slice('result '.length));
  } finally {
    rmSync(dataHome, { recursive: true, force: true });
  }
}

const rows = [];
const browser = await launchChromium();
try {
  for (const size of sizes) {
    rows.push([`${size} entries, devserver (Chromium)`, await throughDevServer(browser, size)]);
    rows.push([`${size} entries, window (brivane scheme)`, await throughWindow(size)]);
    console.log(JSON.stringify(rows.at(-2)), JSON.stringify(rows.at(-1)));
  }
} finally {
  await browser.close();
}

console.log('\nSearch from the page, request to parsed answer: median ms (matches, answer size)');
console.log(`| | ${Object.keys(queries).map((name) => `${name} ("${queries[name]}")`).join(' | ')} |`);
console.log(`|---|${Object.keys(queries).map(() => '---:').join('|')}|`);
for (const [label, result] of rows) {
  const cells = Object.keys(queries).map((name) => {
    const { ms, count, kB } = result[name];
    return `${ms.toFixed(1)} ms (${count}, ${kB >= 100 ? kB.toFixed(0) : kB.toFixed(1)} kB)`;
  });
  console.log(`| ${label} | ${cells.join(' | ')} |`);
}
