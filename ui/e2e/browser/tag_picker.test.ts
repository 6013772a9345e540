import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { DevServer } from '../support/devserver';
import { seedEntry, seedTag, storedEntry, storedTags } from '../support/journal';
import { openWorkspace, workspaceTestBed } from '../support/workspace';

const now = new Date('2025-03-10T10:00:00+01:00');

const picker = (page: Page) => page.locator('.tag-picker');
const searchField = (page: Page) => page.getByPlaceholder('Rechercher ou créer…');
const createRow = (page: Page) => picker(page).getByRole('button', { name: /^\+ Créer/ });
const notFound = (page: Page) => picker(page).getByText('Aucun tag trouvé', { exact: true });
const chipNames = (page: Page) => picker(page).locator('.tag-chip').evaluateAll((chips) => chips.map((chip) => chip.firstChild?.textContent));

/** The drop-down's rows in order: the tag's name, and whether the row is marked selected and checked. */
function listedRows(page: Page) {
  return picker(page)
    .getByRole('option')
    .evaluateAll((rows) =>
      rows.map((row) => ({
        name: row.querySelector('span')?.textContent,
        selected: row.getAttribute('aria-selected') === 'true',
        checked: row.querySelector('.tag-picker__check') !== null,
      })),
    );
}

const row = (name: string, selected = false) => ({ name, selected, checked: selected });

/** Opens the drop-down the way a person does: a click on the chip row's hint. */
async function openDropDown(page: Page) {
  await picker(page).locator('.tag-picker__hint').click();
  await searchField(page).waitFor();
}

async function tagNames(server: DevServer): Promise<string[]> {
  return (await storedTags(server)).map((tag) => tag.name).sort();
}

describe('the tag picker in the editor toolbar', () => {
  const bed = workspaceTestBed('each');

  test('lists the unselected tags then the checked selected ones, and searches the text as typed without creating', async () => {
    await seedTag(bed.server, 'Travail');
    const voyage = await seedTag(bed.server, 'Voyage');
    const entry = await seedEntry(bed.server, { title: 'Lundi', dateCreated: now.getTime() - 3_600_000, tags: [voyage.id] });
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    expect(await chipNames(page)).toEqual(['Voyage']);

    await openDropDown(page);
    expect(await searchField(page).evaluate((field) => field === document.activeElement)).toBe(true);
    expect(await listedRows(page)).toEqual([row('Travail'), row('Voyage', true)]);

    // Another case of an existing name: listed, nothing offered, and Enter stores nothing.
    await searchField(page).fill('travail');
    expect(await listedRows(page)).toEqual([row('Travail')]);
    expect(await createRow(page).count()).toBe(0);
    await searchField(page).press('Enter');
    expect(await searchField(page).inputValue()).toBe('travail');

    // Blank text offers nothing; the listing keeps the spaces typed, so no name contains them.
    for (const text of ['   ', '  travail']) {
      await searchField(page).fill(text);
      await notFound(page).waitFor();
      expect(await listedRows(page)).toEqual([]);
      expect(await createRow(page).count()).toBe(0);
      await searchField(page).press('Enter');
    }

    await page.waitForTimeout(1_000); // longer than the autosave's delay
    expect(await tagNames(bed.server)).toEqual(['Travail', 'Voyage']);
    expect((await storedEntry(bed.server, entry.id)).tags).toEqual([voyage.id]);
    expect(consoleErrors).toEqual([]);
  });

  test('Escape in the field and a press outside the picker close the drop-down and clear the text', async () => {
    await seedTag(bed.server, 'Travail');
    await seedEntry(bed.server, { title: 'Lundi', dateCreated: now.getTime() - 3_600_000 });
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    const hint = picker(page).getByText('+ Ajouter un tag…', { exact: true });

    const closers: Array<[string, () => Promise<void>]> = [
      ['Escape', () => searchField(page).press('Escape')],
      ['a press on the title', () => page.getByPlaceholder("Titre de l'entrée").click()],
      ['a press on the sidebar', () => page.getByRole('button', { name: 'Toutes les entrées' }).click()],
    ];
    for (const [closer, close] of closers) {
      await openDropDown(page);
      await searchField(page).fill('tra');
      await close();
      await expect.poll(() => searchField(page).count(), { message: closer }).toBe(0);
      await hint.click();
      expect(await searchField(page).inputValue(), closer).toBe('');
      expect(await listedRows(page), closer).toEqual([row('Travail')]);
      await searchField(page).press('Escape');
    }

    // A press inside the picker keeps the drop-down open.
    await openDropDown(page);
    await searchField(page).fill('tra');
    await searchField(page).click();
    await picker(page).locator('.tag-picker__chips').click({ position: { x: 2, y: 2 } });
    expect(await searchField(page).inputValue()).toBe('tra');
    expect(consoleErrors).toEqual([]);
  });

  test('creating from the trimmed text stores the tag, selects it and keeps the drop-down open; rows and chips attach and detach', async () => {
    const travail = await seedTag(bed.server, 'Travail');
    const voyage = await seedTag(bed.server, 'Voyage');
    // A tag deleted elsewhere (by a sync, say) shows no chip, yet stays on the entry.
    const gone = 'tag-supprime';
    const entry = await seedEntry(bed.server, { title: 'Lundi', dateCreated: now.getTime() - 3_600_000, tags: [gone, voyage.id] });
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    expect(await chipNames(page)).toEqual(['Voyage']);
    const savedTags = async () => (await storedEntry(bed.server, entry.id)).tags;
    const tagId = async (name: string) => (await storedTags(bed.server)).find((tag) => tag.name === name)?.id;

    await openDropDown(page);
    await searchField(page).fill('  Lecture  ');
    expect(await createRow(page).textContent()).toBe('+ Créer "Lecture"');
    expect(await createRow(page).locator('strong').innerText()).toBe('"Lecture"');
    // Enter pressed twice before the store answers makes one tag.
    await searchField(page).evaluate((field) => {
      for (let press = 0; press < 2; press++) {
        field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      }
    });

    await expect.poll(() => tagNames(bed.server)).toEqual(['Lecture', 'Travail', 'Voyage']);
    await page.waitForTimeout(300);
    expect(await tagNames(bed.server)).toEqual(['Lecture', 'Travail', 'Voyage']);
    const lecture = await tagId('Lecture');
    await expect.poll(() => chipNames(page)).toEqual(['Voyage', 'Lecture']);
    expect(await searchField(page).inputValue()).toBe('');
    expect(await listedRows(page)).toEqual([row('Travail'), row('Lecture', true), row('Voyage', true)]);
    await expect.poll(savedTags).toEqual([gone, voyage.id, lecture]);

    // The create row works with the pointer too.
    await searchField(page).fill('Musique');
    await createRow(page).click();
    await expect.poll(() => chipNames(page)).toEqual(['Voyage', 'Lecture', 'Musique']);
    const musique = await tagId('Musique');
    expect(musique).toBeDefined();
    expect(await searchField(page).inputValue()).toBe('');

    // A row attaches at the end and detaches; the text and the drop-down stay.
    await searchField(page).fill('a');
    await picker(page).getByRole('option', { name: 'Travail' }).click();
    await expect.poll(() => chipNames(page)).toEqual(['Voyage', 'Lecture', 'Musique', 'Travail']);
    await picker(page).getByRole('option', { name: 'Voyage' }).click();
    await expect.poll(() => chipNames(page)).toEqual(['Lecture', 'Musique', 'Travail']);
    expect(await searchField(page).inputValue()).toBe('a');
    await expect.poll(savedTags).toEqual([gone, lecture, musique, travail.id]);

    // The chip's "×" detaches without opening the closed drop-down.
    await searchField(page).press('Escape');
    await picker(page).getByRole('button', { name: 'Retirer Musique' }).click();
    await expect.poll(() => chipNames(page)).toEqual(['Lecture', 'Travail']);
    expect(await searchField(page).count()).toBe(0);
    await expect.poll(savedTags).toEqual([gone, lecture, travail.id]);
    expect(await tagNames(bed.server)).toEqual(['Lecture', 'Musique', 'Travail', 'Voyage']);
    expect(consoleErrors).toEqual([]);
  });

  test('a tag whose creation ends after the next entry is shown lands on the entry it was made on', async () => {
    const un = await seedEntry(bed.server, { title: 'Un', dateCreated: now.getTime() - 3_600_000 });
    const deux = await seedEntry(bed.server, { title: 'Deux', dateCreated: now.getTime() - 7_200_000 });
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    await page.route('**/api/store/tags/*', async (route) => {
      await new Promise((resolve) => setTimeout(resolve, 1_500));
      await route.continue();
    });
    await expect.poll(() => page.getByPlaceholder("Titre de l'entrée").inputValue()).toBe('Un');
    await openDropDown(page);
    await searchField(page).fill('Lent');
    await searchField(page).press('Enter');
    await page.getByRole('button', { name: 'Suivant →' }).click();
    await expect.poll(() => page.getByPlaceholder("Titre de l'entrée").inputValue()).toBe('Deux');

    // The tag's creation is held 1.5 s: longer than a poll waits by default.
    await expect.poll(() => tagNames(bed.server), { timeout: 5_000 }).toEqual(['Lent']);
    const lent = (await storedTags(bed.server))[0].id;
    await expect.poll(async () => (await storedEntry(bed.server, un.id)).tags).toEqual([lent]);
    await page.waitForTimeout(1_000);
    expect((await storedEntry(bed.server, deux.id)).tags).toEqual([]);
    expect(await chipNames(page)).toEqual([]);
    expect(consoleErrors).toEqual([]);
  });
});
