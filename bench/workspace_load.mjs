// Whole-flow benchmark of the workspace in Chromium against brivane-devserver:
//  - the empty-page floor: page load to the empty journal's first screen;
//  - page load to the first entry shown, with 10,000 entries;
//  - a list reload after a save, as the page sees it (read, store, read the whole list, sort);
//  - a list reload after a deletion made in the interface, until the next entry is shown.
// Usage: node bench/workspace_load.mjs BUILD_DIR   (BUILD_DIR holds brivane-devserver and
// brivane-bench-journal; prints one line per figure)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchChromium, startDevServer } from './page_bench_support.mjs';

const build = resolve(process.argv[2] ?? 'build-bench');
const dataRoot = process.env.BRIVANE_BENCH_DATA ?? join(build, 'bench-data');
const entryCount = 10_000;
const runs = 5;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** Milliseconds from navigation start until `shown` holds in the page (checked every frame). */
async function loadTime(browser, server, shown) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await server.admit(context);
  const page = await context.newPage();
  await page.goto(server.baseUrl, { waitUntil: 'commit' });
  const handle = await page.waitForFunction(shown, undefined, { polling: 'raf', timeout: 60_000 });
  const elapsed = await handle.jsonValue();
  await context.close();
  return elapsed;
}

const emptyStateShown = () =>
  document.body.innerText.includes('Aucune entrée pour cette date') ? performance.now() : false;
const firstEntryShown = () => {
  const title = document.querySelector('input[placeholder="Titre de l\'entrée"]');
  return title && title.value !== '' ? performance.now() : false;
};

/**
 * The reads and write of a save as the page makes them: read the entry, store it changed, reload
 * the list (summaries), read the shown entry again.
 */
async function saveAndReloadTime(page) {
  return page.evaluate(async () => {
    const summaries = () =>
      fetch('/api/store/entries/summaries', { method: 'POST', body: '{}', headers: { 'Content-Type': 'application/json' } });
    const list = await (await summaries()).json();
    const started = performance.now();
    const stored = await (await fetch(`/api/store/entries/${list[0].id}`)).json();
    stored.title = `${stored.title} ·`;
    stored.dateModified = Date.now();
    await fetch(`/api/store/entries/${stored.id}`, {
      method: 'PUT',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(stored),
    });
    const reloaded = await (await summaries()).json();
    reloaded.sort((a, b) => b.dateCreated - a.dateCreated);
    await (await fetch(`/api/store/entries/${reloaded[0].id}`)).json();
    return performance.now() - started;
  });
}

/** Deleting the shown entry in the interface until the next one is shown. */
async function deleteAndShowNextTime(page) {
  const title = page.getByPlaceholder("Titre de l'entrée");
  const before = await title.inputValue();
  page.once('dialog', (dialog) => dialog.accept());
  const started = Date.now();
  await page.getByRole('button', { name: 'Supprimer', exact: true }).click();
  await page.waitForFunction((shown) => document.querySelector('input[placeholder="Titre de l\'entrée"]')?.value !== shown, before, {
    polling: 'raf',
  });
  return Date.now() - started;
}

const browser = await launchChromium();
try {
  const emptyDir = mkdtempSync(join(tmpdir(), 'brivane-bench-'));
  const empty = await startDevServer(build, emptyDir);
  const floor = [];
  for (let run = 0; run < runs; run++) floor.push(await loadTime(browser, empty, emptyStateShown));
  await empty.stop();
  rmSync(emptyDir, { recursive: true, force: true });

  const fullDir = join(dataRoot, `workspace-${entryCount}`);
  execFileSync(join(build, 'brivane-bench-journal'), [String(entryCount), dataRoot, fullDir]);
  const full = await startDevServer(build, fullDir);
  const firstEntry = [];
  for (let run = 0; run < runs; run++) firstEntry.push(await loadTime(browser, full, firstEntryShown));

  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(full.url);
  await page.waitForFunction(firstEntryShown, undefined, { polling: 'raf', timeout: 60_000 });
  const saves = [];
  const deletions = [];
  for (let run = 0; run < runs; run++) {
    saves.push(await saveAndReloadTime(page));
    deletions.push(await deleteAndShowNextTime(page));
  }
  await context.close();
  await full.stop();

  const ms = (value) => `${value.toFixed(0)} ms`;
  console.log(`workspace: empty journal, page load to first screen (floor): ${ms(median(floor))}`);
  console.log(`workspace: ${entryCount} entries, page load to first entry shown: ${ms(median(firstEntry))} (${(median(firstEntry) / median(floor)).toFixed(2)} × floor)`);
  console.log(`workspace: ${entryCount} entries, save then list reload (in the page): ${ms(median(saves))}`);
  console.log(`workspace: ${entryCount} entries, delete in the interface until the next entry is shown: ${ms(median(deletions))}`);
} finally {
  await browser.close();
}
