import { randomUUID } from 'node:crypto';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import type { Entry } from '../../src/store/types';
import { launchBrowser, openPage } from '../support/browser';
import { startDevServer, type DevServer } from '../support/devserver';

// The core's search index as the page reaches it: entries stored through the store's API, the
// index built from them on the first question, queries sent as the page's search model sends them.
describe('accent-insensitive search through the devserver', () => {
  let server: DevServer;
  let browser: Browser;
  let page: Page;
  const ids: Record<string, string> = {};

  const seed = async (name: string, title: string, content: string, dateCreated: number) => {
    const entry: Entry = { id: randomUUID(), title, content, dateCreated, dateModified: dateCreated, tags: [], photoIds: [] };
    const answer = await server.fetch(`api/store/entries/${entry.id}`, {
      method: 'PUT',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(entry),
    });
    expect(answer.status).toBe(204);
    ids[name] = entry.id;
  };

  // The ids an answer marks, read through the index's positions as the page reads them.
  const search = (query: string) =>
    page.evaluate(async (q) => {
      const answer = await (await fetch(`/api/search?q=${encodeURIComponent(q)}`)).json();
      if (answer.state !== 'ready') return { state: answer.state as string, ids: [] as string[], count: 0 };
      const positions = await (await fetch('/api/search/positions?from=0')).json();
      const bits = atob(answer.matches);
      const ids = (positions.ids as string[]).filter((_, position) => (bits.charCodeAt(position >> 3) >> (position & 7)) & 1);
      return { state: answer.state as string, ids, count: answer.count as number };
    }, query);
  const found = async (query: string) => {
    const answer = await search(query);
    expect(answer.state).toBe('ready');
    expect(answer.count).toBe(answer.ids.length);
    const names = Object.fromEntries(Object.entries(ids).map(([name, id]) => [id, name]));
    return answer.ids.map((id) => names[id] ?? id);
  };

  beforeAll(async () => {
    server = await startDevServer();
    browser = await launchBrowser();
    // Newest first: the index keeps the journal's order.
    await seed('ete', 'Été', 'au bord de la mer', 5000);
    await seed('eleve', 'Classe', 'un élève attentif', 4000);
    await seed('naive', 'naive idée', '', 3000);
    await seed('cafe', 'Café du matin', 'une crème brûlée', 2000);
    await seed('achat', 'Courses', 'un achat', 1000);
    ({ page } = await openPage(browser, server.url));
    // The first question starts the build; a small journal is indexed at once.
    for (let tries = 0; (await search('x')).state !== 'ready' && tries < 100; tries += 1) {
      await page.waitForTimeout(50);
    }
  });
  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  test('case and accents are ignored, terms match inside words and in any order', async () => {
    expect(await found('ete')).toEqual(['ete']);
    expect(await found('ELEVE')).toEqual(['eleve']);
    expect(await found('naïve')).toEqual(['naive']);
    expect(await found('crème CAFÉ')).toEqual(['cafe']);
    expect(await found('chat')).toEqual(['achat']);
    expect(await found("l'été")).toEqual(['ete']); // the two terms l and ete
  });

  test('a query without terms matches every entry; white space alone is no search', async () => {
    const all = ['ete', 'eleve', 'naive', 'cafe', 'achat'];
    expect(await found('«»')).toEqual(all);
    expect(await found('日本語')).toEqual([]); // letters of every script are words
    expect(await found('œ')).toEqual([]); // "oe"
    expect(await found('?!')).toEqual(all);
    expect(await found(' \u00A0\t ')).toEqual([]);
  });

  test('entries saved and deleted through the store after the build are found, or no longer, at the next query', async () => {
    await seed('baleine', 'Baleine', 'vue au large', 6000);
    expect(await found('baleine large')).toEqual(['baleine']);
    const deleted = await page.evaluate((entryId) => fetch(`/api/store/entries/${entryId}`, { method: 'DELETE' }).then((a) => a.status), ids.ete);
    expect(deleted).toBe(204);
    expect(await found('ete')).toEqual([]);
  });
});
