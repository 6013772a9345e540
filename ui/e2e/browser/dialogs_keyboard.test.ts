// The dialogs by the keyboard alone, in Chromium against the devserver: each opens from its
// sidebar button (named as its dialog is), takes the focus, keeps Tab inside, and once closed
// gives the focus back to its button. The settings close on Escape; the export, sync and About
// dialogs stay open on it and close by their "Fermer" button.
import { describe, expect, test } from 'vitest';
import { openWorkspace, workspaceTestBed } from '../support/workspace';

describe('dialogs by the keyboard', () => {
  const bed = workspaceTestBed('shared');

  test.each([
    ['Exporter mes données', false],
    ['Synchronisation cloud', false],
    ['À propos de Brivane', false],
    ['Paramètres', true],
  ])('%s: focus inside while open, Tab kept in, closed on Escape: %s, focus given back', async (name, closesOnEscape) => {
    const { page } = await openWorkspace(bed.browser, bed.server);
    const opener = page.getByRole('button', { name, exact: true });
    await opener.focus();
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name });
    await dialog.waitFor();
    const focusInside = () =>
      page.evaluate((title) => document.activeElement?.closest('[role="dialog"]')?.getAttribute('aria-label') === title, name);
    await expect.poll(focusInside).toBe(true);
    for (let presses = 1; presses <= 25; presses += 1) {
      await page.keyboard.press(presses % 3 === 0 ? 'Shift+Tab' : 'Tab');
      expect(await focusInside(), `after ${presses} presses`).toBe(true);
    }
    await page.keyboard.press('Escape');
    if (!closesOnEscape) {
      expect(await dialog.isVisible()).toBe(true);
      await dialog.getByRole('button', { name: 'Fermer', exact: true }).first().focus();
      await page.keyboard.press('Enter');
    }
    await expect.poll(() => dialog.count()).toBe(0);
    expect(await opener.evaluate((element) => element === document.activeElement)).toBe(true);
  });
});
