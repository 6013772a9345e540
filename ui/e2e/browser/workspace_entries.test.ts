import { describe, expect, test } from 'vitest';
import { openPage } from '../support/browser';
import { seedEntry, storedEntries } from '../support/journal';
import {
  answerNextConfirm,
  calendarDay,
  editorPane,
  expectShownTitle,
  nextButton,
  openWorkspace,
  previousButton,
  workspaceShown,
  workspaceTestBed,
} from '../support/workspace';

// 10 March 2025, 10:00 in Paris (the pages' time zone).
const now = new Date('2025-03-10T10:00:00+01:00');
const parisNoon = (day: number) => new Date(`2025-03-${String(day).padStart(2, '0')}T12:00:00+01:00`).getTime();

describe('entries in the workspace', () => {
  const bed = workspaceTestBed('each');

  test('an empty journal: nothing is drawn until the opening is answered, then the empty state at once', async () => {
    let releaseOpening: () => void = () => {};
    const openingHeld = new Promise<void>((resolve) => (releaseOpening = resolve));
    let openingAsked = false;
    const { page, consoleErrors } = await openPage(bed.browser, bed.server.url, {}, async (page) => {
      await page.route(/\/api\/store\/workspace\/open/, async (route) => {
        openingAsked = true;
        await openingHeld;
        await route.continue();
      });
    });
    await expect.poll(() => openingAsked).toBe(true);
    expect(await page.locator('#root').innerHTML()).toBe('');
    releaseOpening();
    await workspaceShown(page);
    expect(await page.getByText('Chargement…').count()).toBe(0);
    expect(await page.getByText('Aucune entrée pour cette date').isVisible()).toBe(true);
    expect(await page.getByText('Créez une nouvelle entrée ou sélectionnez une date').isVisible()).toBe(true);
    expect(await previousButton(page).count()).toBe(0);
    expect(await nextButton(page).count()).toBe(0);
    expect(consoleErrors).toEqual([]);
  });

  test('a new entry on a picked day is dated that day at the time of writing and placed among the others by date', async () => {
    await seedEntry(bed.server, { title: 'Quatre mars', dateCreated: parisNoon(4) });
    await seedEntry(bed.server, { title: 'Six mars', dateCreated: parisNoon(6) });
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    await expectShownTitle(page, 'Six mars');
    expect(await calendarDay(page, new Date(parisNoon(5))).getByText('5').count()).toBe(1);

    await calendarDay(page, new Date(parisNoon(5))).click();
    await page.getByRole('button', { name: 'Nouvelle entrée' }).click();
    await expect.poll(async () => (await storedEntries(bed.server)).length).toBe(3);
    const created = (await storedEntries(bed.server)).find((entry) => entry.title === '')!;
    expect(created.dateCreated).toBe(new Date('2025-03-05T10:00:00+01:00').getTime());
    expect(created.weather).toBeUndefined();
    expect(created.location).toBeUndefined();
    expect(created.folderId).toBeUndefined();

    // The new entry is shown, between the 6th (newer) and the 4th (older); written in, it is kept.
    await expectShownTitle(page, '');
    await page.keyboard.type('Cinq mars');
    await expect.poll(async () => (await storedEntries(bed.server)).some((entry) => entry.title === 'Cinq mars'), { timeout: 10_000 }).toBe(true);
    await previousButton(page).click();
    await expectShownTitle(page, 'Six mars');
    await nextButton(page).click();
    await expectShownTitle(page, 'Cinq mars');
    await nextButton(page).click();
    await expectShownTitle(page, 'Quatre mars');
    expect(consoleErrors).toEqual([]);
  });

  test('picking a day with entries shows its newest one; the list stays whole and new entries take that day', async () => {
    await seedEntry(bed.server, { title: 'Quatre mars', dateCreated: parisNoon(4) });
    await seedEntry(bed.server, { title: 'Cinq mars, matin', dateCreated: parisNoon(5) - 3 * 3_600_000 });
    await seedEntry(bed.server, { title: 'Cinq mars, soir', dateCreated: parisNoon(5) + 6 * 3_600_000 });
    await seedEntry(bed.server, { title: 'Sept mars', dateCreated: parisNoon(7) });
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    await expectShownTitle(page, 'Sept mars');

    await calendarDay(page, new Date(parisNoon(5))).click();
    await expectShownTitle(page, 'Cinq mars, soir');
    await previousButton(page).click();
    await expectShownTitle(page, 'Sept mars');
    // A day without entries shows the newest entry, as before.
    await calendarDay(page, new Date(parisNoon(6))).click();
    await expectShownTitle(page, 'Sept mars');
    await calendarDay(page, new Date(parisNoon(4))).click();
    await expectShownTitle(page, 'Quatre mars');
    await page.getByRole('button', { name: 'Nouvelle entrée' }).click();
    await expect.poll(async () => (await storedEntries(bed.server)).length).toBe(5);
    const created = (await storedEntries(bed.server)).find((entry) => entry.title === '')!;
    expect(created.dateCreated).toBe(new Date('2025-03-04T10:00:00+01:00').getTime());
    expect(consoleErrors).toEqual([]);
  });

  test('entries made before any day is picked carry the moment they are written; two presses make two entries', async () => {
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    const newEntry = page.getByRole('button', { name: 'Nouvelle entrée' });
    await newEntry.click();
    await expectShownTitle(page, '');
    await page.keyboard.type('Un');
    await newEntry.click();
    await expectShownTitle(page, '');
    await page.keyboard.type('Deux');
    await expect
      .poll(async () => (await storedEntries(bed.server)).map(({ title, dateCreated }) => ({ title, dateCreated })), { timeout: 10_000 })
      .toEqual(expect.arrayContaining([{ title: 'Un', dateCreated: now.getTime() }, { title: 'Deux', dateCreated: now.getTime() }]));
  });

  test('a new entry left untouched is not kept: it leaves the list, the calendar and the store; one with only a mood stays', async () => {
    await seedEntry(bed.server, { title: 'Quatre mars', dateCreated: parisNoon(4) });
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    const today = calendarDay(page, now);
    const newEntry = page.getByRole('button', { name: 'Nouvelle entrée' });
    const storedTitles = async () => (await storedEntries(bed.server)).map((entry) => `${entry.title}|${entry.mood ?? ''}`).sort();

    // Left for another entry.
    await newEntry.click();
    await expect.poll(() => today.getAttribute('data-has-entries')).toBe('true');
    await expect.poll(() => previousButton(page).isEnabled()).toBe(false);
    await nextButton(page).click();
    await expectShownTitle(page, 'Quatre mars');
    await expect.poll(storedTitles).toEqual(['Quatre mars|']);
    await expect.poll(() => today.getAttribute('data-has-entries')).toBe('false');
    expect(await previousButton(page).isDisabled()).toBe(true);

    // A mood alone keeps an entry; the untouched one made after it goes when the page is reloaded.
    await newEntry.click();
    await expectShownTitle(page, '');
    await editorPane(page).getByRole('button', { name: 'Mood' }).click();
    await page.getByRole('menuitem', { name: /Calme/ }).click();
    await expect.poll(storedTitles, { timeout: 10_000 }).toEqual(['Quatre mars|', '|calm']);
    await page.keyboard.press('Control+n');
    await expect.poll(async () => (await storedEntries(bed.server)).length).toBe(3);
    // The new entry is on screen: it has no mood yet.
    await editorPane(page).getByRole('button', { name: 'Mood' }).waitFor();
    await page.reload();
    await expect.poll(storedTitles).toEqual(['Quatre mars|', '|calm']);
    expect(consoleErrors).toEqual([]);
  });

  test('a new entry is written at once: the title has the keyboard, Enter goes on to the text', async () => {
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    await page.getByRole('button', { name: 'Nouvelle entrée' }).click();
    const title = page.getByPlaceholder("Titre de l'entrée");
    await expect.poll(() => title.evaluate((field) => field === document.activeElement)).toBe(true);
    await page.keyboard.type('Bonjour le journal');
    await page.keyboard.press('Enter');
    await page.keyboard.type('Premier jour.');
    await expect
      .poll(async () => (await storedEntries(bed.server)).map(({ title, content }) => ({ title, content })), { timeout: 10_000 })
      .toEqual([{ title: 'Bonjour le journal', content: 'Premier jour.' }]);
  });

  test('Ctrl+N from the text of another entry makes a new entry as the button does, its title taking the keyboard', async () => {
    await seedEntry(bed.server, { title: 'Quatre mars', dateCreated: parisNoon(4) });
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    await expectShownTitle(page, 'Quatre mars');
    await page.getByPlaceholder('Écrivez votre journal...').click();
    // Whether the browser's own action was kept from running: a listener after the page's own sees it.
    await page.evaluate(() => {
      window.addEventListener('keydown', (event) => {
        if (event.key === 'n') document.body.dataset.newEntryKeyPrevented = String(event.defaultPrevented);
      });
    });
    await page.keyboard.press('Control+n');
    const title = page.getByPlaceholder("Titre de l'entrée");
    await expect.poll(() => title.evaluate((field) => field === document.activeElement)).toBe(true);
    expect(await page.evaluate(() => document.body.dataset.newEntryKeyPrevented)).toBe('true');
    await page.keyboard.type('Au clavier');
    await expect
      .poll(async () => (await storedEntries(bed.server)).map(({ title, dateCreated }) => ({ title, dateCreated })), { timeout: 10_000 })
      .toEqual(expect.arrayContaining([{ title: 'Au clavier', dateCreated: now.getTime() }, { title: 'Quatre mars', dateCreated: parisNoon(4) }]));
    expect(page.context().pages()).toEqual([page]);
    expect(consoleErrors).toEqual([]);
  });

  test('previous leads to newer entries and is disabled on the newest; next is disabled on the oldest', async () => {
    for (const [day, title] of [[3, 'Trois'], [7, 'Sept'], [5, 'Cinq']] as const) {
      await seedEntry(bed.server, { title, dateCreated: parisNoon(day) });
    }
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    await expectShownTitle(page, 'Sept');
    expect(await previousButton(page).isDisabled()).toBe(true);
    expect(await nextButton(page).isEnabled()).toBe(true);
    await previousButton(page).click({ force: true });
    await expectShownTitle(page, 'Sept');

    await nextButton(page).click();
    await expectShownTitle(page, 'Cinq');
    expect(await previousButton(page).isEnabled()).toBe(true);
    await nextButton(page).click();
    await expectShownTitle(page, 'Trois');
    expect(await nextButton(page).isDisabled()).toBe(true);
    await nextButton(page).click({ force: true });
    await expectShownTitle(page, 'Trois');
    await previousButton(page).click();
    await expectShownTitle(page, 'Cinq');
  });

  test('deleting asks first: Cancel keeps the entry, OK deletes it and shows the newest remaining one', async () => {
    await seedEntry(bed.server, { title: 'Ancienne', dateCreated: parisNoon(1) });
    await seedEntry(bed.server, { title: 'Récente', dateCreated: parisNoon(8) });
    await seedEntry(bed.server, { title: 'Milieu', dateCreated: parisNoon(4) });
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    await nextButton(page).click();
    await expectShownTitle(page, 'Milieu');
    const deleteButton = page.getByRole('button', { name: 'Supprimer', exact: true });

    const cancelled = answerNextConfirm(page, false);
    await deleteButton.click();
    expect(await cancelled).toBe('Supprimer cette entrée ?');
    await expectShownTitle(page, 'Milieu');
    expect(await storedEntries(bed.server)).toHaveLength(3);

    const confirmed = answerNextConfirm(page, true);
    await deleteButton.click();
    expect(await confirmed).toBe('Supprimer cette entrée ?');
    await expect.poll(async () => (await storedEntries(bed.server)).map((entry) => entry.title).sort()).toEqual(['Ancienne', 'Récente']);
    await expectShownTitle(page, 'Récente');
  });

  test('the calendar marks follow creations and deletions', async () => {
    await seedEntry(bed.server, { title: 'Le deux', dateCreated: parisNoon(2) });
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    const marked = async (day: number) => (await calendarDay(page, new Date(parisNoon(day))).getAttribute('data-has-entries')) === 'true';
    expect(await marked(2)).toBe(true);
    expect(await marked(9)).toBe(false);

    await calendarDay(page, new Date(parisNoon(9))).click();
    await page.getByRole('button', { name: 'Nouvelle entrée' }).click();
    await expect.poll(() => marked(9)).toBe(true);

    await nextButton(page).click();
    await expectShownTitle(page, 'Le deux');
    const confirmed = answerNextConfirm(page, true);
    await page.getByRole('button', { name: 'Supprimer', exact: true }).click();
    await confirmed;
    await expect.poll(() => marked(2)).toBe(false);
  });

  test('after a sync run announces a changed journal, the workspace reads its lists again', async () => {
    const { page } = await openWorkspace(bed.browser, bed.server, { now });
    await seedEntry(bed.server, { title: 'Arrivée par la synchronisation', dateCreated: parisNoon(9) });
    await page.evaluate(() => window.dispatchEvent(new Event('brivane:journal-changed')));
    await expectShownTitle(page, 'Arrivée par la synchronisation');
  });
});
