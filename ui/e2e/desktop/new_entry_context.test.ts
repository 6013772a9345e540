// The real window on a machine without a location service: the host grants the page's position
// request, the engine finds no position, and a new entry is created without weather and place.
import { afterEach, describe, expect, it } from 'vitest';
import type { Entry } from '../../src/store/types';
import { startDesktopApp, type DesktopApp } from '../support/desktop_app';

const newEntryButton = `[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Nouvelle entrée'))`;

describe('a new entry without a location service', () => {
  let app: DesktopApp | undefined;
  afterEach(async () => {
    await app?.stop();
    app = undefined;
  });

  it('is created quickly, without weather and place', async () => {
    app = await startDesktopApp();
    await app.session.waitFor(`return ${newEntryButton} !== undefined`);
    await app.session.execute(`${newEntryButton}.click();`);
    // Under the place query's own 8-second limit: the missing service answered at once.
    const entries = await app.session.waitFor<Entry[]>(
      `const entries = await (await fetch('/api/store/entries/find', { method: 'POST', body: '{}' })).json();
       return entries.length > 0 && entries;`,
      6000,
    );
    expect(entries).toHaveLength(1);
    expect(entries[0].weather).toBeUndefined();
    expect(entries[0].location).toBeUndefined();
    // The button stays busy until the page has read the list again, just after the store.
    await app.session.waitFor(`return ${newEntryButton}.getAttribute('aria-busy') === 'false'`);
  });
});
