import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { DevServer } from '../support/devserver';
import { openWorkspace, workspaceShown, workspaceTestBed } from '../support/workspace';

const isDark = (page: Page) => page.evaluate(() => document.documentElement.classList.contains('dark'));
const toggle = (page: Page) => page.getByRole('button', { name: /^Thème : / });
const tooltip = async (page: Page) => `${await toggle(page).getAttribute('title')} ${await toggle(page).innerText()}`;

async function storedTheme(server: DevServer): Promise<string> {
  const settings = (await (await server.fetch('api/store/settings')).json()) as { theme: string };
  return settings.theme;
}

describe('theme', () => {
  const bed = workspaceTestBed('each');

  test('each press moves system → light → dark → system, is stored, and survives a reload', async () => {
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { colorScheme: 'dark' });
    await expect.poll(() => isDark(page)).toBe(true);
    expect(await tooltip(page)).toBe('Thème : Système 💻');

    const steps: Array<[string, string, boolean]> = [
      ['light', 'Thème : Clair ☀️', false],
      ['dark', 'Thème : Sombre 🌙', true],
      ['system', 'Thème : Système 💻', true],
    ];
    for (const [theme, shown, dark] of steps) {
      await toggle(page).click();
      expect(await tooltip(page)).toBe(shown);
      expect(await isDark(page)).toBe(dark);
      await expect.poll(() => storedTheme(bed.server)).toBe(theme);
    }

    await toggle(page).click();
    await expect.poll(() => storedTheme(bed.server)).toBe('light');
    await page.reload();
    await workspaceShown(page);
    await expect.poll(() => tooltip(page)).toBe('Thème : Clair ☀️');
    expect(await isDark(page)).toBe(false);
    expect(consoleErrors).toEqual([]);
  });

  test('"system" follows the system preference live; "light" and "dark" ignore it', async () => {
    const { page } = await openWorkspace(bed.browser, bed.server, { colorScheme: 'light' });
    await expect.poll(() => tooltip(page)).toBe('Thème : Système 💻');
    expect(await isDark(page)).toBe(false);
    await page.emulateMedia({ colorScheme: 'dark' });
    await expect.poll(() => isDark(page)).toBe(true);
    await page.emulateMedia({ colorScheme: 'light' });
    await expect.poll(() => isDark(page)).toBe(false);

    await page.emulateMedia({ colorScheme: 'dark' });
    await toggle(page).click(); // light
    expect(await isDark(page)).toBe(false);
    await page.emulateMedia({ colorScheme: 'light' });
    await page.emulateMedia({ colorScheme: 'dark' });
    expect(await isDark(page)).toBe(false);

    await toggle(page).click(); // dark
    await page.emulateMedia({ colorScheme: 'light' });
    expect(await isDark(page)).toBe(true);
  });
});
