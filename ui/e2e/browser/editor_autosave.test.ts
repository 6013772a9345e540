import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { seedEntry, seedFolder, seedTag, storedEntry } from '../support/journal';
import {
  answerNextConfirm,
  editorPane,
  expectShownTitle,
  nextButton,
  openWorkspaceOnPausedClock,
  previousButton,
  recordSaves,
  settle,
  workspaceTestBed,
} from '../support/workspace';

const now = new Date('2025-03-10T10:00:00+01:00');

describe('the editor autosave', () => {
  const bed = workspaceTestBed('each');

  test('typing restarts the one 800 ms timer; its save carries the fields changed', async () => {
    const folder = await seedFolder(bed.server, { name: 'Carnets' });
    const tag = await seedTag(bed.server, 'Travail');
    const entry = await seedEntry(bed.server, {
      title: 'Lundi',
      dateCreated: now.getTime() - 3_600_000,
      folderId: folder.id,
      tags: [tag.id],
      mood: 'calm',
    });
    const { page, consoleErrors } = await openWorkspaceOnPausedClock(bed.browser, bed.server, now);
    const saves = recordSaves(page, entry.id);

    await page.getByPlaceholder('Écrivez votre journal...').click();
    await page.keyboard.type('abc');
    await page.clock.runFor(500);
    await page.keyboard.type('d');
    await page.clock.runFor(799);
    await settle();
    expect(saves).toHaveLength(0);

    await page.clock.runFor(1);
    await expect.poll(() => saves.length).toBe(1);
    expect(saves[0].postDataJSON()).toEqual({ content: 'abcd' });
    expect(await storedEntry(bed.server, entry.id)).toMatchObject({
      title: 'Lundi',
      content: 'abcd',
      folderId: folder.id,
      tags: [tag.id],
      mood: 'calm',
    });

    await page.clock.runFor(2_000);
    await settle();
    expect(saves).toHaveLength(1);
    expect(consoleErrors).toEqual([]);
  });

  test('a change still waiting for its timer is saved to its own entry before another is shown', async () => {
    const newer = await seedEntry(bed.server, { title: 'Mardi', dateCreated: now.getTime() - 3_600_000 });
    const older = await seedEntry(bed.server, { title: 'Lundi', dateCreated: now.getTime() - 90_000_000 });
    const { page, consoleErrors } = await openWorkspaceOnPausedClock(bed.browser, bed.server, now);
    const newerSaves = recordSaves(page, newer.id);
    const olderSaves = recordSaves(page, older.id);
    await expectShownTitle(page, 'Mardi');

    await page.getByPlaceholder('Écrivez votre journal...').click();
    await page.keyboard.type('vite');
    await nextButton(page).click();
    await expectShownTitle(page, 'Lundi');
    // Handed over at once, without waiting for the timer.
    await expect.poll(() => newerSaves.length).toBe(1);
    expect(newerSaves[0].postDataJSON()).toEqual({ content: 'vite' });
    expect(await page.getByPlaceholder('Écrivez votre journal...').inputValue()).toBe('');

    await page.clock.runFor(2_000);
    await settle();
    expect(olderSaves).toHaveLength(0);
    expect(newerSaves).toHaveLength(1);

    await previousButton(page).click();
    await expectShownTitle(page, 'Mardi');
    expect(await page.getByPlaceholder('Écrivez votre journal...').inputValue()).toBe('vite');
    expect(consoleErrors).toEqual([]);
  });

  test('choosing the current folder again saves when nothing waits, and leaves a running timer alone', async () => {
    const folder = await seedFolder(bed.server, { name: 'Carnets' });
    const entry = await seedEntry(bed.server, { title: 'Lundi', dateCreated: now.getTime() - 3_600_000, folderId: folder.id });
    const { page, consoleErrors } = await openWorkspaceOnPausedClock(bed.browser, bed.server, now);
    const saves = recordSaves(page, entry.id);
    const chooseCarnets = async () => {
      await editorPane(page).getByRole('button', { name: 'Carnets', exact: true }).click();
      await page.getByRole('menuitem', { name: 'Carnets' }).click();
      await expect.poll(() => page.getByRole('menu').count()).toBe(0);
    };

    await chooseCarnets();
    await page.clock.runFor(799);
    await settle();
    expect(saves).toHaveLength(0);
    await page.clock.runFor(1);
    await expect.poll(() => saves.length).toBe(1);
    expect(saves[0].postDataJSON()).toEqual({ folderId: folder.id });

    await page.getByPlaceholder("Titre de l'entrée").click();
    await page.keyboard.type('!');
    await page.clock.runFor(500);
    await chooseCarnets();
    // Still the timer of the key press: 800 ms after it, not after the choice.
    await page.clock.runFor(300);
    await expect.poll(() => saves.length).toBe(2);
    expect(saves[1].postDataJSON()).toEqual({ title: 'Lundi!' });
    expect(consoleErrors).toEqual([]);
  });

  test('an autosave is one request, and a folder deleted while its entry is shown does not come back', async () => {
    const travail = await seedFolder(bed.server, { name: 'Travail' });
    const entry = await seedEntry(bed.server, { title: 'Réunion', dateCreated: now.getTime() - 3_600_000, folderId: travail.id });
    const { page, consoleErrors } = await openWorkspaceOnPausedClock(bed.browser, bed.server, now);
    await expectShownTitle(page, 'Réunion');
    const confirmed = answerNextConfirm(page, true);
    await page.getByRole('button', { name: 'Supprimer le dossier Travail' }).click();
    await confirmed;
    await expect.poll(() => page.getByRole('button', { name: 'Supprimer le dossier Travail' }).count()).toBe(0);
    await settle();

    // The search index's own reads (it waits for its build on the paused clock) are no part of a save.
    const requests: string[] = [];
    page.on('request', (request) => {
      const call = `${request.method()} ${new URL(request.url()).pathname}`;
      if (call.includes('/api/') && !call.startsWith('GET /api/search')) requests.push(call);
    });
    await page.getByPlaceholder("Titre de l'entrée").click();
    await page.keyboard.press('End');
    await page.keyboard.type(' bis');
    await page.clock.runFor(800);
    await expect.poll(async () => (await storedEntry(bed.server, entry.id)).title).toBe('Réunion bis');
    await settle();
    expect(requests).toEqual([`PATCH /api/store/entries/${entry.id}`]);
    expect((await storedEntry(bed.server, entry.id)).folderId).toBeUndefined();
    expect(consoleErrors).toEqual([]);
  });

  // The clock stands still: the autosave's timer never runs, only the page's going can send the words.
  test.each([
    ['reloaded', (page: Page) => page.reload()],
    ['closed', (page: Page) => page.close({ runBeforeUnload: true })],
  ])('the words typed just before the page is %s are stored', async (_, leave) => {
    const entry = await seedEntry(bed.server, { title: 'Lundi', dateCreated: now.getTime() - 3_600_000 });
    const { page } = await openWorkspaceOnPausedClock(bed.browser, bed.server, now);
    await page.getByPlaceholder('Écrivez votre journal...').click();
    await page.keyboard.type('les derniers mots');
    await leave(page);
    await expect.poll(async () => (await storedEntry(bed.server, entry.id)).content).toBe('les derniers mots');
  });

  test('a refused save is shown in French, the text kept and tried again until it is stored', async () => {
    const entry = await seedEntry(bed.server, { title: 'Lundi', dateCreated: now.getTime() - 3_600_000 });
    const { page } = await openWorkspaceOnPausedClock(bed.browser, bed.server, now);
    let refuse = true;
    await page.route(`**/api/store/entries/${entry.id}`, (route) =>
      refuse && route.request().method() === 'PATCH'
        ? route.fulfill({ status: 500, contentType: 'application/json', body: '{"error":"disk full"}' })
        : route.continue(),
    );
    const notice = page.getByRole('alert');
    await page.getByPlaceholder('Écrivez votre journal...').click();
    await page.keyboard.type('à garder');
    await page.clock.runFor(800);
    await expect.poll(() => notice.textContent()).toContain('Modifications non enregistrées');
    expect(await page.getByPlaceholder('Écrivez votre journal...').inputValue()).toBe('à garder');
    expect((await storedEntry(bed.server, entry.id)).content).toBe('');

    refuse = false;
    await page.clock.runFor(3_000);
    await expect.poll(async () => (await storedEntry(bed.server, entry.id)).content).toBe('à garder');
    await expect.poll(() => notice.count()).toBe(0);
  });

  test('a lone surrogate in the typed text is stored as U+FFFD and the rest is saved', async () => {
    const entry = await seedEntry(bed.server, { title: 'Lundi', dateCreated: now.getTime() - 3_600_000 });
    const { page } = await openWorkspaceOnPausedClock(bed.browser, bed.server, now);
    await page.getByPlaceholder("Titre de l'entrée").evaluate((field: HTMLInputElement) => {
      field.value = 'Lundi \uD83D soir';
      field.dispatchEvent(new InputEvent('input', { bubbles: true }));
    });
    await page.clock.runFor(800);
    await expect.poll(async () => (await storedEntry(bed.server, entry.id)).title).toBe('Lundi \uFFFD soir');
    expect(await page.getByRole('alert').count()).toBe(0);
  });
});
