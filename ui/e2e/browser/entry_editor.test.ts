import { describe, expect, test } from 'vitest';
import type { Locator } from 'playwright-core';
import { seedEntry, storedEntries } from '../support/journal';
import { editorPane, expectShownTitle, openWorkspace, workspaceTestBed } from '../support/workspace';

const now = new Date('2025-03-10T10:00:00+01:00');

/** Seen and usable: focus mode fades the header out and makes it inert, while it stays in the page. */
const reachable = (element: Locator) =>
  element.evaluate((node) => node.checkVisibility({ opacityProperty: true }) && node.closest('[inert]') === null);

describe('the entry editor', () => {
  const bed = workspaceTestBed('each');

  test('the mood button shows the chosen mood, and "Retirer" only while there is one', async () => {
    const entry = await seedEntry(bed.server, { title: 'Lundi', dateCreated: now.getTime() - 3_600_000 });
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    const moodButton = editorPane(page).locator('button[aria-haspopup="menu"]').last();
    const moods = page.getByRole('menu').getByRole('menuitem');

    expect(await moodButton.innerText()).toMatch(/^😊\s*Mood$/);
    await moodButton.click();
    expect(await moods.allInnerTexts()).toEqual(
      ['😊 Heureux', '🚀 Motivé', '😌 Calme', '😴 Fatigué', '😰 Stressé', '😢 Triste', '😠 En colère', '🙏 Reconnaissant'].map(
        (text) => expect.stringMatching(new RegExp(`^${text.replace(' ', '\\s*')}$`)),
      ),
    );

    await page.getByRole('menuitem', { name: 'Calme' }).click();
    await expect.poll(() => page.getByRole('menu').count()).toBe(0);
    expect(await moodButton.innerText()).toMatch(/^😌\s*Calme$/);
    await expect.poll(async () => (await storedEntries(bed.server))[0].mood).toBe('calm');

    await moodButton.click();
    expect(await moods.last().innerText()).toBe('Retirer');
    await page.getByRole('menuitem', { name: 'Retirer' }).click();
    expect(await moodButton.innerText()).toMatch(/^😊\s*Mood$/);
    await expect.poll(async () => (await storedEntries(bed.server))[0]).not.toHaveProperty('mood');
    expect((await storedEntries(bed.server))[0].id).toBe(entry.id);
    expect(consoleErrors).toEqual([]);
  });

  test('the counters count UTF-16 code units and the words between white space', async () => {
    await seedEntry(bed.server, { title: 'Lundi', dateCreated: now.getTime() - 3_600_000 });
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    const text = page.getByPlaceholder('Écrivez votre journal...');
    const counters = page.getByText(/^\d+ car\. · \d+ mots$/);
    const cases: [content: string, shown: string][] = [
      ['', '0 car. · 0 mots'],
      ['  hello   world \n', '17 car. · 2 mots'],
      [' \n  \n', '5 car. · 0 mots'],
      ['Salut 🙂', '8 car. · 2 mots'],
      ['deux\u00A0mots\u3000et\u202Fdemi', '17 car. · 4 mots'],
      // A zero-width space is not white space: one word.
      ['mot\u200Bcollé', '9 car. · 1 mots'],
      // French typography's spaced punctuation is no word.
      ['Il a dit : « Bonjour ! »', '24 car. · 4 mots'],
    ];
    for (const [content, shown] of cases) {
      await text.fill(content);
      await expect.poll(() => counters.innerText(), { message: JSON.stringify(content) }).toBe(shown);
    }
    expect(consoleErrors).toEqual([]);
  });

  test('F11 in the empty state turns focus mode on; the next entry is shown in it', async () => {
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    await page.keyboard.press('F11');
    await page.getByRole('button', { name: 'Nouvelle entrée' }).click();
    await expectShownTitle(page, '');

    const leave = page.getByRole('button', { name: 'Quitter le focus' });
    await expect.poll(() => leave.isVisible()).toBe(true);
    expect(await leave.getAttribute('title')).toBe('Quitter le mode focus (Échap)');
    const deleteButton = editorPane(page).getByRole('button', { name: 'Supprimer', exact: true });
    await expect.poll(() => reachable(deleteButton)).toBe(false);

    await page.keyboard.press('Escape');
    await expect.poll(() => leave.count()).toBe(0);
    await expect.poll(() => reachable(deleteButton)).toBe(true);
    // Outside focus mode Escape leaves the editor as it is.
    await page.keyboard.press('Escape');
    expect(await leave.count()).toBe(0);
    expect(consoleErrors).toEqual([]);
  });

  test('the date line, the meta line and the photos button show the entry as handed in', async () => {
    const place = { lat: 45.76, lon: 4.84 };
    const weather = { icon: '10d', city: 'Lyon', fetchedAt: 0 };
    await seedEntry(bed.server, {
      title: 'Sans détails',
      dateCreated: new Date('2025-03-14T09:05:00+01:00').getTime(),
      weather: { ...weather, temp: 13, description: '' },
      location: { ...place, city: 'Lyon', country: '' },
      photoIds: ['p1', 'p2'],
    });
    await seedEntry(bed.server, {
      title: 'Détaillée',
      dateCreated: new Date('2025-03-15T18:30:00+01:00').getTime(),
      weather: { ...weather, temp: -2, description: 'ciel dégagé' },
      location: { ...place, city: 'Lyon', country: 'France' },
      photoIds: ['p3'],
    });
    await seedEntry(bed.server, { title: 'Nue', dateCreated: new Date('2025-03-16T07:00:00+01:00').getTime() });
    const { page, consoleErrors } = await openWorkspace(bed.browser, bed.server, { now });
    const meta = editorPane(page).locator('.entry-editor__meta');
    // The toolbar's button (the panel it opens has photo buttons of its own).
    const photos = editorPane(page).getByRole('button', { name: /^(Photos|\d+ photos?)$/ });
    const dateLine = editorPane(page).getByText(/ à \d\d:\d\d$/);

    await expectShownTitle(page, 'Nue');
    expect(await dateLine.innerText()).toBe('Dimanche 16 Mars 2025 À 07:00');
    expect(await meta.textContent()).toBe('0 car. · 0 mots');
    expect(await photos.innerText()).toMatch(/^📷\s*Photos$/);
    expect(await photos.getAttribute('aria-pressed')).toBe('false');

    await editorPane(page).getByRole('button', { name: 'Suivant →' }).click();
    await expectShownTitle(page, 'Détaillée');
    expect(await dateLine.innerText()).toBe('Samedi 15 Mars 2025 À 18:30');
    await expect.poll(() => meta.textContent()).toBe('-2°C · ciel dégagé📍 Lyon, France0 car. · 0 mots');
    expect(await photos.innerText()).toMatch(/^📷\s*1 photo$/);
    // An entry with photos opens with its photos shown.
    expect(await photos.getAttribute('aria-pressed')).toBe('true');

    await editorPane(page).getByRole('button', { name: 'Suivant →' }).click();
    await expectShownTitle(page, 'Sans détails');
    expect(await dateLine.innerText()).toBe('Vendredi 14 Mars 2025 À 09:05');
    // An empty description leaves the separator; an empty country leaves the city alone.
    await expect.poll(() => meta.textContent()).toBe('13°C · 📍 Lyon0 car. · 0 mots');
    expect(await photos.innerText()).toMatch(/^📷\s*2 photos$/);
    expect(await meta.locator('img').getAttribute('alt')).toBe('');
    // The icon comes from the application's origin (the core fetches and keeps it).
    expect(await meta.locator('img').getAttribute('src')).toBe('/api/context/weather-icons/10d.png');
    expect(consoleErrors.filter((error) => !error.includes('404'))).toEqual([]);
  });
});
