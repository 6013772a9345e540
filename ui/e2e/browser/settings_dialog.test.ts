// The settings screen in Chromium against the devserver: opened from the sidebar by the keyboard,
// each change stored in the core at once, the theme applied, the other dialogs reached from it.
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { repoRoot } from '../support/devserver';
import { callApi } from '../support/journal';
import { openWorkspace, workspaceTestBed } from '../support/workspace';

const dialog = (page: Page) => page.getByRole('dialog', { name: 'Paramètres' });
const settingsButton = (page: Page) => page.getByRole('button', { name: 'Paramètres' });
const switchNamed = (page: Page, name: string) => dialog(page).getByRole('switch', { name, exact: true });

/** Presses Tab until the element has the focus (at most `limit` presses). */
async function tabTo(page: Page, target: ReturnType<Page["getByRole"]>, limit = 150) {
  for (let presses = 0; presses < limit; presses += 1) {
    if (await target.evaluate((element) => element === document.activeElement)) return;
    await page.keyboard.press('Tab');
  }
  throw new Error('not reached by Tab');
}

describe('settings screen', () => {
  const bed = workspaceTestBed('each');
  const stored = () => callApi<Record<string, unknown>>(bed.server, 'GET', '/api/store/settings');

  test('reached by the keyboard; every control named; changes stored at once; Escape gives the focus back', async () => {
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server);
    await tabTo(page, settingsButton(page));
    await page.keyboard.press('Enter');
    await dialog(page).waitFor();

    // Every control has a name a screen reader reads.
    const controls = dialog(page).locator('button, input');
    for (let index = 0; index < (await controls.count()); index += 1) {
      const name = await controls.nth(index).evaluate((element) => {
        const input = element as HTMLInputElement;
        return (input.labels?.[0]?.textContent ?? element.getAttribute('aria-label') ?? element.textContent ?? '').trim();
      });
      expect(name, await controls.nth(index).evaluate((element) => element.outerHTML)).not.toBe('');
    }
    expect(await dialog(page).ariaSnapshot()).toContain('switch "Géolocalisation automatique"');
    // As a new journal has them: the weather on, the place off, the automatic sync on.
    await expect.poll(() => switchNamed(page, 'Météo automatique').isChecked()).toBe(true);
    expect(await switchNamed(page, 'Géolocalisation automatique').isChecked()).toBe(false);
    expect(await switchNamed(page, 'Synchronisation automatique').isChecked()).toBe(true);

    // The keyboard alone: Tab to a switch, Space turns it.
    await tabTo(page, switchNamed(page, 'Géolocalisation automatique'));
    await page.keyboard.press('Space');
    await switchNamed(page, 'Synchronisation automatique').click();
    await switchNamed(page, 'Météo automatique').click();
    await dialog(page).getByRole('radio', { name: 'English' }).check();
    await expect
      .poll(stored)
      .toMatchObject({ autoLocation: true, autoSync: false, autoWeather: false, language: 'en' });

    await dialog(page).getByRole('radio', { name: 'Sombre' }).check();
    await expect.poll(() => page.evaluate(() => document.documentElement.classList.contains('dark'))).toBe(true);
    await expect.poll(async () => (await stored()).theme).toBe('dark');
    await page.screenshot({ path: join(repoRoot, 'build', 'settings-dialog-dark.png'), animations: 'disabled' });

    await page.keyboard.press('Escape');
    await expect.poll(() => dialog(page).count()).toBe(0);
    expect(await settingsButton(page).evaluate((element) => element === document.activeElement)).toBe(true);

    // Opened again, it shows what the core holds.
    await settingsButton(page).click();
    await expect.poll(() => switchNamed(page, 'Géolocalisation automatique').isChecked()).toBe(true);
    expect(await switchNamed(page, 'Synchronisation automatique').isChecked()).toBe(false);
    expect(await dialog(page).getByRole('radio', { name: 'English' }).isChecked()).toBe(true);
    expect(consoleErrors).toEqual([]);
  });

  test('its links open the export and the sync dialogs', async () => {
    const { page } = await openWorkspace(bed.browser, bed.server);
    for (const name of ['Exporter mes données', 'Synchronisation cloud']) {
      await settingsButton(page).click();
      await dialog(page).getByRole('button', { name }).click();
      await page.getByRole('dialog', { name }).waitFor();
      expect(await dialog(page).count()).toBe(0);
      await page.getByRole('dialog', { name }).getByRole('button', { name: 'Fermer' }).first().click();
      await expect.poll(() => page.getByRole('dialog').count()).toBe(0);
    }
  });
});
