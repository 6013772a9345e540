import { describe, expect, test } from 'vitest';
import type { Request } from 'playwright-core';
import { openPage } from '../support/browser';
import { seedEntry, seedFolder, seedTag } from '../support/journal';
import { workspaceShown, workspaceTestBed } from '../support/workspace';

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
    const { page, consoleErrors } = await openPage(bed.browser, bed.server.baseUrl, {}, (page) =>
      page.clock.install({ time: now }),
    );
    const saves: Request[] = [];
    page.on('request', (request) => {
      if (request.method() === 'PUT' && request.url().includes(`/api/store/entries/${entry.id}`)) saves.push(request);
    });
    await workspaceShown(page);
    // From here on, time moves only when the test moves it.
    await page.clock.pauseAt(new Date(now.getTime() + 60_000));

    await page.getByPlaceholder('Écrivez votre journal...').click();
    await page.keyboard.type('abc');
    await page.clock.runFor(500);
    await page.keyboard.type('d');
    await page.clock.runFor(799);
    // Room for a request the page may have started to reach the test.
    await new Promise((resolve) => setTimeout(resolve, 300));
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
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(saves).toHaveLength(1);
    expect(consoleErrors).toEqual([]);
  });
});
