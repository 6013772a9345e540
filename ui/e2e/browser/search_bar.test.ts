import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openPage } from '../support/browser';
import type { DevServer } from '../support/devserver';
import { seedEntry, storedEntries } from '../support/journal';
import { expectShownTitle, nextButton, openWorkspace, previousButton, shownTitle, workspaceShown, workspaceTestBed } from '../support/workspace';

const now = new Date('2025-03-10T10:00:00+01:00');
const hour = 3_600_000;

const searchField = (page: Page) => page.getByPlaceholder('Rechercher... (Ctrl+F)');
const resultLine = (page: Page) => page.locator('.search-bar__results');
const fieldHasFocus = (page: Page) => searchField(page).evaluate((field) => field === document.activeElement);

/**
 * Checks the titles of the entries the workspace lets the user step through, newest first. The
 * entry on screen is read after the list has changed, so the first title is awaited.
 */
async function expectSteppableTitles(page: Page, expected: string[], message?: string): Promise<void> {
  await expectShownTitle(page, expected[0]);
  await expect.poll(() => previousButton(page).isDisabled()).toBe(true);
  const titles = [await shownTitle(page)];
  while (await nextButton(page).isEnabled()) {
    const before = titles[titles.length - 1];
    await nextButton(page).click();
    await expect.poll(() => shownTitle(page)).not.toBe(before);
    titles.push(await shownTitle(page));
  }
  expect(titles, message).toEqual(expected);
}

/** Three entries: Café in a title with crème in its text, and each word alone in the others. */
async function seedCafeJournal(server: DevServer) {
  await seedEntry(server, { title: 'Café du matin', content: 'une crème brûlée', dateCreated: now.getTime() - 3 * hour });
  await seedEntry(server, { title: 'Hiver', content: 'un café noir', dateCreated: now.getTime() - 2 * hour });
  await seedEntry(server, { title: 'Printemps', content: 'de la crème solaire', dateCreated: now.getTime() - hour });
}

describe('the search bar in the workspace', () => {
  const bed = workspaceTestBed('each');

  test('narrows the entries to the matches, counts them, and says when nothing matches', async () => {
    await seedEntry(bed.server, { title: 'Été à Paris', dateCreated: now.getTime() - 7_200_000 });
    await seedEntry(bed.server, { title: 'Hiver', dateCreated: now.getTime() - 3_600_000 });
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    await expectShownTitle(page, 'Hiver');
    const field = page.getByPlaceholder('Rechercher... (Ctrl+F)');

    await field.fill('ete');
    await expectShownTitle(page, 'Été à Paris');
    await expect.poll(() => page.getByText('1 entrée', { exact: true }).isVisible()).toBe(true);

    await field.fill('ete neige');
    await expect.poll(() => page.getByText('Aucun résultat', { exact: true }).isVisible()).toBe(true);
    await expect.poll(() => page.getByText('Aucune entrée pour cette date').isVisible()).toBe(true);

    await field.press('Escape');
    await expectShownTitle(page, 'Hiver');
    expect(await page.getByText('Aucun résultat').count()).toBe(0);
    expect(consoleErrors).toEqual([]);
  });

  test('blank queries show the whole list without a result line; queries without terms count every entry; words match across title and text', async () => {
    await seedCafeJournal(bed.server);
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    const everything = ['Printemps', 'Hiver', 'Café du matin'];
    await expectShownTitle(page, 'Printemps');

    await searchField(page).fill(' \u00a0 ');
    await page.waitForTimeout(300);
    expect(await resultLine(page).count()).toBe(0);
    await expectSteppableTitles(page, everything);

    for (const query of ['«»', ' ?! ']) {
      await searchField(page).fill(query);
      await expect.poll(() => resultLine(page).textContent(), { message: query }).toBe('3 entrées');
      await expectSteppableTitles(page, everything, query);
    }

    for (const query of ['café crème', 'CREME cafe']) {
      await searchField(page).fill(query);
      await expect.poll(() => resultLine(page).textContent(), { message: query }).toBe('1 entrée');
      await expectSteppableTitles(page, ['Café du matin'], query);
    }
    expect(consoleErrors).toEqual([]);
  });

  test('Ctrl+F reaches the field instead of the host\'s find, Ctrl+Shift+F does not; "×" clears and keeps the focus; Escape elsewhere keeps the query', async () => {
    await seedCafeJournal(bed.server);
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    const content = page.getByPlaceholder('Écrivez votre journal...');
    // Runs after the page's own window listeners: what they did to each Ctrl+F.
    await page.evaluate(() => {
      const seen: boolean[] = [];
      (window as unknown as { ctrlF: boolean[] }).ctrlF = seen;
      window.addEventListener('keydown', (event) => {
        if (event.ctrlKey && event.key.toLowerCase() === 'f') seen.push(event.defaultPrevented);
      });
    });
    const ctrlFPrevented = () => page.evaluate(() => (window as unknown as { ctrlF: boolean[] }).ctrlF);

    await content.click();
    await page.keyboard.press('Control+Shift+F');
    expect(await fieldHasFocus(page)).toBe(false);
    await page.keyboard.press('Control+f');
    await expect.poll(() => fieldHasFocus(page)).toBe(true);
    expect(await ctrlFPrevented()).toEqual([false, true]);
    expect(await content.inputValue()).toBe('de la crème solaire');

    await page.keyboard.type('hiver');
    await expect.poll(() => resultLine(page).textContent()).toBe('1 entrée');
    await expectShownTitle(page, 'Hiver');
    await page.getByRole('button', { name: 'Effacer la recherche' }).click();
    expect(await searchField(page).inputValue()).toBe('');
    expect(await fieldHasFocus(page)).toBe(true);
    await expect.poll(() => resultLine(page).count()).toBe(0);
    await expectShownTitle(page, 'Printemps');

    await page.keyboard.type('hiver');
    await expectShownTitle(page, 'Hiver');
    await page.getByPlaceholder("Titre de l'entrée").click();
    await page.keyboard.press('Escape');
    await page.waitForTimeout(300);
    expect(await searchField(page).inputValue()).toBe('hiver');
    expect(await resultLine(page).textContent()).toBe('1 entrée');
    expect(await shownTitle(page)).toBe('Hiver');
    expect(consoleErrors).toEqual([]);
  });

  test('an entry edited so that it no longer matches stays shown until the query changes', async () => {
    await seedCafeJournal(bed.server);
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    await searchField(page).fill('hiver');
    await expectShownTitle(page, 'Hiver');

    await page.getByPlaceholder("Titre de l'entrée").fill('Automne');
    await expect.poll(async () => (await storedEntries(bed.server)).map((entry) => entry.title)).toContain('Automne');
    await page.waitForTimeout(300);
    expect(await shownTitle(page)).toBe('Automne');
    expect(await resultLine(page).textContent()).toBe('1 entrée');

    await searchField(page).fill('hiver ');
    await expect.poll(() => resultLine(page).textContent()).toBe('Aucun résultat');
    await searchField(page).fill('automne');
    await expectShownTitle(page, 'Automne');
    expect(consoleErrors).toEqual([]);
  });

  test('a query typed while the index is being built finds nothing until the build completes, then its matches', async () => {
    await seedCafeJournal(bed.server);
    // Holding the build's state at "building" stands for the long first build of a large journal.
    let held = true;
    let stateAnswers = 0;
    const { page, consoleErrors } = await openPage(bed.browser, bed.server.url, {}, async (page) => {
      await page.clock.setFixedTime(now);
      await page.route('**/api/search/state', async (route) => {
        if (!held) return route.continue();
        stateAnswers += 1;
        return route.fulfill({ json: { state: 'building' } });
      });
    });
    await workspaceShown(page);
    await expectShownTitle(page, 'Printemps');

    await searchField(page).fill('hiver');
    await expect.poll(() => resultLine(page).textContent()).toBe('Aucun résultat');
    await page.getByText('Aucune entrée pour cette date').waitFor();
    // Still nothing while the page keeps asking.
    const asked = stateAnswers;
    await expect.poll(() => stateAnswers).toBeGreaterThan(asked + 2);
    expect(await resultLine(page).textContent()).toBe('Aucun résultat');
    expect(await page.getByText('Aucune entrée pour cette date').isVisible()).toBe(true);

    held = false;
    await expect.poll(() => resultLine(page).textContent()).toBe('1 entrée');
    await expectShownTitle(page, 'Hiver');
    expect(consoleErrors).toEqual([]);
  });
});
