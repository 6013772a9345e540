import { describe, expect, test } from 'vitest';
import { seedEntry } from '../support/journal';
import { expectShownTitle, openWorkspace, workspaceTestBed } from '../support/workspace';

const now = new Date('2025-03-10T10:00:00+01:00');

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
});
