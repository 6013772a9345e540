import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { seedFolder } from '../support/journal';
import { calendarDay, openWorkspace, workspaceTestBed } from '../support/workspace';

const menuButton = (page: Page) => page.getByRole('button', { name: 'Ouvrir le menu' });
const newEntryButton = (page: Page) => page.getByRole('button', { name: 'Nouvelle entrée' });
const drawerBox = (page: Page) => page.getByRole('complementary').boundingBox();

/** The day cells and leading empty cells of the month the calendar shows. */
async function calendarCells(page: Page) {
  const grid = page.getByRole('region', { name: 'Calendrier' });
  return {
    title: await grid.getByRole('heading').innerText(),
    days: await grid.locator('button[data-has-entries]').allInnerTexts(),
    leadingEmpty: await grid.locator('[role="presentation"]').count(),
  };
}

describe('layout, drawer and calendar', () => {
  // These tests only read the screen: one fresh data folder serves them all.
  const bed = workspaceTestBed('shared');

  test('below 768 pixels the pane gives way to a top bar and a drawer; it closes when the window becomes wide', async () => {
    const { page } = await openWorkspace(bed.browser, bed.server, { width: 767 });
    expect(await menuButton(page).isVisible()).toBe(true);
    expect(await newEntryButton(page).isVisible()).toBe(false);

    await menuButton(page).click();
    await expect.poll(async () => (await drawerBox(page))?.x).toBe(0);
    expect(await newEntryButton(page).isVisible()).toBe(true);
    expect(await page.evaluate(() => getComputedStyle(document.body).overflow)).toBe('hidden');
    // Picking inside the drawer leaves it open.
    await newEntryButton(page).click();
    expect(await newEntryButton(page).isVisible()).toBe(true);

    await page.setViewportSize({ width: 768, height: 800 });
    await expect.poll(() => menuButton(page).count()).toBe(0);
    expect(await newEntryButton(page).isVisible()).toBe(true);
    expect((await drawerBox(page))?.width).toBe(272);
    expect(await page.evaluate(() => getComputedStyle(document.body).overflow)).toBe('visible');

    // The layout follows the width on the page's next render: wait for it.
    await page.setViewportSize({ width: 767, height: 800 });
    await expect.poll(() => menuButton(page).isVisible()).toBe(true);
    await expect.poll(() => newEntryButton(page).isVisible()).toBe(false);
  });

  test('the drawer closes by its cross and by the dimmed page', async () => {
    const { page } = await openWorkspace(bed.browser, bed.server, { width: 500 });
    await menuButton(page).click();
    await page.getByRole('button', { name: 'Fermer le menu' }).click();
    await expect.poll(() => newEntryButton(page).isVisible()).toBe(false);

    await menuButton(page).click();
    await newEntryButton(page).waitFor();
    await page.mouse.click(480, 400);
    await expect.poll(() => newEntryButton(page).isVisible()).toBe(false);
    await expect.poll(() => page.evaluate(() => getComputedStyle(document.body).overflow)).toBe('visible');
  });

  test.each([
    [360, 306],
    [600, 384],
  ])('on a window %i pixels wide the drawer is %i pixels wide', async (width, drawerWidth) => {
    const { page } = await openWorkspace(bed.browser, bed.server, { width });
    await menuButton(page).click();
    await expect.poll(async () => (await drawerBox(page))?.x).toBe(0);
    expect((await drawerBox(page))?.width).toBeCloseTo(drawerWidth, 0);
  });

  test.each([
    [639, false],
    [640, true],
  ])('at %i pixels the Sync and Export labels are shown: %s', async (width, shown) => {
    const { page } = await openWorkspace(bed.browser, bed.server, { width });
    await menuButton(page).click();
    for (const [tooltip, label] of [['Synchronisation cloud', 'Sync'], ['Exporter mes données', 'Export']]) {
      const button = page.getByRole('button', { name: tooltip });
      expect(await button.getAttribute('title')).toBe(tooltip);
      expect(await button.getByText(label, { exact: true }).isVisible()).toBe(shown);
    }
    expect(await page.getByRole('button', { name: 'À propos de Brivane' }).isVisible()).toBe(true);
  });

  test('February 2024 has 29 days after three empty cells; a month starting on a Sunday has six', async () => {
    const { page } = await openWorkspace(bed.browser, bed.server, { now: new Date('2024-02-14T09:00:00+01:00') });
    let month = await calendarCells(page);
    expect(month.title).toBe('Février 2024');
    expect(month.leadingEmpty).toBe(3);
    expect(month.days).toEqual(Array.from({ length: 29 }, (_, index) => String(index + 1)));

    for (let step = 0; step < 7; step++) await page.getByRole('button', { name: 'Mois suivant' }).click();
    month = await calendarCells(page);
    expect(month.title).toBe('Septembre 2024');
    expect(month.leadingEmpty).toBe(6);
    expect(month.days).toHaveLength(30);
  });

  test('the weekday row starts on Monday; month moves keep the selected day, which shows again on return', async () => {
    const { page } = await openWorkspace(bed.browser, bed.server, { now: new Date('2025-03-10T10:00:00+01:00') });
    const calendar = page.getByRole('region', { name: 'Calendrier' });
    expect(await calendar.getByRole('columnheader').allInnerTexts()).toEqual(['Lu', 'Ma', 'Me', 'Je', 'Ve', 'Sa', 'Di']);
    const today = calendarDay(page, new Date('2025-03-10T12:00:00+01:00'));
    expect(await today.getAttribute('aria-pressed')).toBe('true');

    await calendarDay(page, new Date('2025-03-20T12:00:00+01:00')).click();
    expect(await today.getAttribute('aria-pressed')).toBe('false');
    expect(await today.getAttribute('aria-current')).toBe('date');
    await page.getByRole('button', { name: 'Mois précédent' }).click();
    expect(await calendar.getByRole('heading').innerText()).toBe('Février 2025');
    expect(await calendar.locator('[aria-pressed="true"]').count()).toBe(0);
    await page.getByRole('button', { name: 'Mois suivant' }).click();
    expect(await calendarDay(page, new Date('2025-03-20T12:00:00+01:00')).getAttribute('aria-pressed')).toBe('true');
  });
});

describe('the sidebar at the smallest window', () => {
  const bed = workspaceTestBed('each');

  test('at 900 × 600 the footer stays in view and calendar and folders scroll as one region', async () => {
    for (let i = 1; i <= 12; i++) await seedFolder(bed.server, { name: `Dossier ${String(i).padStart(2, '0')}` });
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { width: 900, height: 600 });
    const sync = page.getByRole('button', { name: 'Synchronisation cloud' });
    const bottom = async () => {
      const box = await sync.boundingBox();
      return box ? box.y + box.height : Infinity;
    };
    expect(await bottom()).toBeLessThanOrEqual(600);
    const regions = await page.evaluate(() =>
      [...document.querySelectorAll('.app-sidebar, .app-sidebar *')]
        .filter((element) => element.scrollHeight > element.clientHeight + 1 && getComputedStyle(element).overflowY !== 'visible')
        .map((element) => element.className),
    );
    expect(regions).toEqual(['sidebar__scroll']);

    // Scrolling that region brings the last folder into view; the footer does not move.
    const last = page.getByRole('button', { name: 'Dossier 12', exact: true });
    await last.scrollIntoViewIfNeeded();
    const lastBox = (await last.boundingBox())!;
    expect(lastBox.y + lastBox.height).toBeLessThanOrEqual(600);
    expect(await bottom()).toBeLessThanOrEqual(600);
    expect(consoleErrors).toEqual([]);
  });
});
