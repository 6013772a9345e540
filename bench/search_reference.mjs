// The search as described (every record normalised again for every query, terms looked up as
// substrings), written in JavaScript and run in Chromium over the benchmark journal: the reference
// the core's index is compared with. Checks that both find the same number of entries per query.
//   node bench/search_reference.mjs CORPUS.json [RUNS]
import { createServer } from 'node:http';
import { createReadStream } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(new URL('../ui/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const [corpusPath, runsText = '3'] = process.argv.slice(2);
const runs = Number(runsText);

const server = createServer((request, response) => {
  if (request.url === '/corpus.json') {
    response.writeHead(200, { 'Content-Type': 'application/json' });
    createReadStream(corpusPath).pipe(response);
  } else {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end('<!doctype html><title>search reference</title>');
  }
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'],
});
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  const expected = await page.evaluate(async () => {
    const corpus = await (await fetch('/corpus.json')).json();
    window.records = corpus.records;
    const normalizeForSearch = (text) =>
      text.toLowerCase().normalize('NFD').replace(/[\u0300-\u036f]/g, '').replace(/[^a-zA-Z0-9_\s]/g, ' ');
    window.search = (query) => {
      const trimmed = query.trim();
      if (trimmed === '') return [];
      const terms = normalizeForSearch(trimmed).split(/\s+/).filter((term) => term !== '');
      const ids = [];
      for (const record of window.records) {
        const text = normalizeForSearch(`${record.title} ${record.content}`);
        if (terms.every((term) => text.includes(term))) ids.push(record.id);
      }
      return ids;
    };
    return corpus.matches;
  });
  const entries = await page.evaluate(() => window.records.length);
  for (const [query, count] of Object.entries(expected)) {
    const timings = [];
    let found = 0;
    for (let run = 0; run < runs; run += 1) {
      const result = await page.evaluate((q) => {
        const start = performance.now();
        const ids = window.search(q);
        return { ms: performance.now() - start, found: ids.length };
      }, query);
      timings.push(result.ms);
      found = result.found;
    }
    timings.sort((a, b) => a - b);
    const median = timings[Math.floor(timings.length / 2)];
    const check = found === count ? '' : `   MISMATCH: the core finds ${count}`;
    console.log(`reference ${entries} "${query}": median ${median.toFixed(1)} ms, ${found} matches${check}`);
    if (found !== count) process.exitCode = 1;
  }
} finally {
  await browser.close();
  server.close();
}
