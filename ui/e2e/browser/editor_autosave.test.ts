import { describe, expect, test } from 'vitest';
import { seedEntry, seedFolder, seedTag } from '../support/journal';
import {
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

  test('typing restarts the one 800 ms timer; its save carries all five fields', async () => {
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
    expect(saves[0].postDataJSON()).toMatchObject({
      id: entry.id,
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
    expect(newerSaves[0].postDataJSON()).toMatchObject({ id: newer.id, title: 'Mardi', content: 'vite' });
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
    expect(saves[0].postDataJSON()).toMatchObject({ folderId: folder.id });

    await page.getByPlaceholder("Titre de l'entrée").click();
    await page.keyboard.type('!');
    await page.clock.runFor(500);
    await chooseCarnets();
    // Still the timer of the key press: 800 ms after it, not after the choice.
    await page.clock.runFor(300);
    await expect.poll(() => saves.length).toBe(2);
    expect(saves[1].postDataJSON()).toMatchObject({ title: 'Lundi!', folderId: folder.id });
    expect(consoleErrors).toEqual([]);
  });
});
