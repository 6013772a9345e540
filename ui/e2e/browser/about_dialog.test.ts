import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openWorkspace, workspaceTestBed } from '../support/workspace';

const dialog = (page: Page) => page.getByRole('dialog', { name: 'À propos de Brivane' });

async function openAbout(page: Page) {
  await page.getByRole('button', { name: 'À propos de Brivane' }).click();
  await dialog(page).waitFor();
}

describe('About dialog', () => {
  const bed = workspaceTestBed('shared');

  test('presents the product and closes by "Fermer"', async () => {
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server);
    await openAbout(page);
    const text = await dialog(page).innerText();
    for (const line of [
      'Brivane',
      'Version 0.1.0 — Beta',
      'Fonctionne hors ligne. Ne transmet rien sans votre accord explicite. Vous restez propriétaire de votre mémoire numérique.',
      '« Nous laissons tous des brivanes dans la vie. Brivane vous aide à les retrouver. »',
      'Souveraineté numérique',
      'Local First · Open Source',
    ]) {
      expect(text).toContain(line);
    }
    expect(text.replace(/\s+/g, ' ')).toContain(
      'Brivane est un journal personnel Local First — vos données vivent sur votre appareil, pas sur un serveur distant.',
    );
    expect(await dialog(page).getByRole('heading', { name: 'Brivane' }).isVisible()).toBe(true);
    await dialog(page).getByRole('button', { name: 'Fermer' }).click();
    expect(await dialog(page).count()).toBe(0);
    expect(consoleErrors).toEqual([]);
  });

  test('stays open on Escape, on clicks inside the panel and on the contact link; closes on the overlay', async () => {
    const { page } = await openWorkspace(bed.browser, bed.server);
    await openAbout(page);
    await page.keyboard.press('Escape');
    await dialog(page).getByText('Souveraineté numérique').click();
    await dialog(page).getByText('Fonctionne hors ligne', { exact: false }).click();
    const contact = dialog(page).getByRole('link');
    expect(await contact.getAttribute('href')).toMatch(/^mailto:[^@\s]+@[^@\s]+$/);
    await contact.click();
    await page.waitForTimeout(200);
    expect(await dialog(page).isVisible()).toBe(true);

    await page.mouse.click(10, 10);
    await expect.poll(() => dialog(page).count()).toBe(0);
  });
});
