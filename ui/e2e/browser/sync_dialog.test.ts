// The sync dialog in Chromium against the devserver, which keeps the password in a Secret Service
// of its own, and the Apache mod_dav test server laid out like Nextcloud.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser } from '../support/browser';
import { startDevServer, type DevServer } from '../support/devserver';
import { seedEntry, storedEntries } from '../support/journal';
import { runEnded, saveAccount, syncOnce, syncState } from '../support/sync';
import { remoteFile, startWebDavServer, type WebDavServer } from '../support/webdav_server';
import { calendarDay, expectShownTitle, openWorkspace } from '../support/workspace';

const lea = { name: 'lea', password: 'mot-de-passe-de-lea' };

const dialog = (page: Page) => page.getByRole('dialog', { name: 'Synchronisation cloud' });
const field = (page: Page, label: string) => dialog(page).getByLabel(label, { exact: true });
const action = (page: Page, name: string) => dialog(page).getByRole('button', { name, exact: true });
const provider = (page: Page, name: string) => dialog(page).getByRole('button', { name: `☁️ ${name}` });
const runStatus = (page: Page) => dialog(page).locator('.sync-dialog__run');

async function openSyncDialog(page: Page) {
  await page.getByRole('button', { name: 'Synchronisation cloud' }).click();
  await dialog(page).waitFor();
}

async function closeByBackdrop(page: Page) {
  await page.mouse.click(5, 5);
  await expect.poll(() => dialog(page).count()).toBe(0);
}

/** Types the account into the three fields (the provider is left as it is). */
async function fillAccount(page: Page, account: { url: string; username: string; password: string }) {
  await field(page, 'URL du serveur').fill(account.url);
  await field(page, "Nom d'utilisateur").fill(account.username);
  await field(page, 'Mot de passe').fill(account.password);
}

async function fieldValues(page: Page) {
  return Promise.all(['URL du serveur', "Nom d'utilisateur", 'Mot de passe'].map((label) => field(page, label).inputValue()));
}

const pressedProviders = (page: Page) => dialog(page).locator('[aria-pressed="true"]').allTextContents();

/** The French numeric form of a time in Paris, as the page shows it. */
function parisNumeric(time: number): string {
  const part = (type: string) =>
    new Intl.DateTimeFormat('fr-FR', {
      timeZone: 'Europe/Paris',
      day: '2-digit',
      month: '2-digit',
      year: 'numeric',
      hour: '2-digit',
      minute: '2-digit',
      hourCycle: 'h23',
    })
      .formatToParts(time)
      .find((piece) => piece.type === type)!.value;
  return `${part('day')}/${part('month')}/${part('year')} ${part('hour')}:${part('minute')}`;
}

async function settingsOf(server: DevServer): Promise<Record<string, unknown>> {
  return (await server.fetch('api/store/settings')).json();
}

describe('sync dialog', () => {
  let browser: Browser;
  let webdav: WebDavServer;
  let server: DevServer;
  const others: DevServer[] = [];

  beforeAll(async () => {
    browser = await launchBrowser();
    webdav = await startWebDavServer([lea]);
  });
  afterAll(async () => {
    await browser?.close();
    await webdav?.stop();
  });
  beforeEach(async () => {
    server = await startDevServer({ keyring: true });
  });
  afterEach(async () => {
    await server?.stop();
    for (const other of others.splice(0)) await other.stop();
  });

  const account = () => ({ url: webdav.baseUrl, username: lea.name, password: lea.password });

  test('a first opening: nothing marked, nothing enabled; the password enables the actions; "Jamais" synced', async () => {
    const { page, consoleErrors } = await openWorkspace(browser, server);
    await openSyncDialog(page);
    expect(await fieldValues(page)).toEqual(['', '', '']);
    expect(await pressedProviders(page)).toEqual([]);
    expect(await dialog(page).getByText('Ex : https://nextcloud.exemple.fr').isVisible()).toBe(true);
    await dialog(page).getByText('Dernière sync : Jamais').waitFor();
    expect(await field(page, 'URL du serveur').getAttribute('spellcheck')).toBe('false');
    for (const name of ['Tester', 'Enregistrer', '🔄 Sync']) expect(await action(page, name).isDisabled()).toBe(true);

    await field(page, 'URL du serveur').fill(webdav.baseUrl);
    await field(page, "Nom d'utilisateur").fill(lea.name);
    for (const name of ['Tester', 'Enregistrer', '🔄 Sync']) expect(await action(page, name).isDisabled()).toBe(true);
    await field(page, 'Mot de passe').fill('x');
    for (const name of ['Tester', 'Enregistrer', '🔄 Sync']) expect(await action(page, name).isEnabled()).toBe(true);
    expect(await field(page, 'Mot de passe').getAttribute('type')).toBe('password');
    await action(page, 'Afficher').click();
    expect(await field(page, 'Mot de passe').getAttribute('type')).toBe('text');
    await action(page, 'Masquer').click();
    expect(await field(page, 'Mot de passe').getAttribute('type')).toBe('password');
    expect(consoleErrors).toEqual([]);
  });

  test('saved with no provider: the settings keep an empty provider, the keyring the password; reopened, the fields are back and nothing is marked', async () => {
    const { page } = await openWorkspace(browser, server);
    await openSyncDialog(page);
    await fillAccount(page, account());
    await action(page, 'Enregistrer').click();
    await action(page, '✓ Enregistré').waitFor();
    await action(page, 'Enregistrer').waitFor({ timeout: 4000 });

    const settings = await settingsOf(server);
    expect(settings.syncProvider).toBe('nextcloud');
    expect(settings.syncConfig).toEqual({ provider: '', url: webdav.baseUrl, username: lea.name });
    expect(JSON.stringify(settings)).not.toContain(lea.password);

    await closeByBackdrop(page);
    await page.reload();
    await openSyncDialog(page);
    await expect.poll(() => fieldValues(page)).toEqual([webdav.baseUrl, lea.name, lea.password]);
    expect(await pressedProviders(page)).toEqual([]);
  });

  test('saved with ownCloud chosen: the provider is kept, the sync provider stays "nextcloud", and the ownCloud hint shows', async () => {
    const { page } = await openWorkspace(browser, server);
    await openSyncDialog(page);
    await provider(page, 'OwnCloud').click();
    expect(await dialog(page).getByText('Ex : https://owncloud.exemple.fr').isVisible()).toBe(true);
    await fillAccount(page, account());
    await action(page, 'Enregistrer').click();
    await action(page, '✓ Enregistré').waitFor();
    const settings = await settingsOf(server);
    expect(settings.syncProvider).toBe('nextcloud');
    expect(settings.syncConfig).toEqual({ provider: 'owncloud', url: webdav.baseUrl, username: lea.name });

    await closeByBackdrop(page);
    await openSyncDialog(page);
    await expect.poll(() => pressedProviders(page)).toEqual(['☁️ OwnCloud']);
    expect(await dialog(page).getByText('Ex : https://owncloud.exemple.fr').isVisible()).toBe(true);
  });

  test('without a Secret Service the save says why and stores nothing', async () => {
    const lonely = await startDevServer({ env: { DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/bus' } });
    others.push(lonely);
    const { page } = await openWorkspace(browser, lonely);
    await openSyncDialog(page);
    await fillAccount(page, account());
    await action(page, 'Enregistrer').click();
    const refusal = dialog(page).locator('.sync-dialog__result');
    await refusal.waitFor();
    expect(await refusal.textContent()).toMatch(/^❌ Le trousseau de mots de passe du système \(Secret Service\) est indisponible/);
    expect(await refusal.textContent()).not.toContain(lea.password);
    expect(await action(page, 'Enregistrer').isVisible()).toBe(true);
    const settings = await settingsOf(lonely);
    expect(settings.syncProvider).toBeUndefined();
    expect(settings.syncConfig).toBeUndefined();
  });

  test('a test of the typed fields: success, a refused password, an unreachable server', async () => {
    const { page } = await openWorkspace(browser, server);
    await openSyncDialog(page);
    const result = dialog(page).locator('.sync-dialog__result');

    await fillAccount(page, account());
    await action(page, 'Tester').click();
    await expect.poll(() => result.textContent()).toBe('✅ Connexion réussie');

    await field(page, 'Mot de passe').fill('pas-le-bon');
    await action(page, 'Tester').click();
    await expect.poll(() => result.textContent()).toMatch(/^❌ Identifiants incorrects : le serveur a refusé le nom d’utilisateur ou le mot de passe\. Vérifiez-les/);

    // A port on which nothing listens: the server we just stopped.
    const gone = await startWebDavServer([lea]);
    await gone.stop();
    await field(page, 'URL du serveur').fill(gone.baseUrl);
    await action(page, 'Tester').click();
    await expect.poll(() => result.textContent()).toBe("❌ Impossible de joindre le serveur — vérifiez l'URL et la connexion");
    expect(await dialog(page).textContent()).not.toContain('CORS');
    // Testing saves nothing.
    expect((await settingsOf(server)).syncConfig).toBeUndefined();
  });

  test('a server with its own certificate: refused with its fingerprint until trusted; another server’s is still refused', async () => {
    const own = await startWebDavServer([lea], { tls: true });
    const other = await startWebDavServer([lea], { tls: true });
    try {
      const { page } = await openWorkspace(browser, server);
      await openSyncDialog(page);
      const result = dialog(page).locator('.sync-dialog__result');
      await fillAccount(page, { ...account(), url: own.baseUrl });
      await action(page, 'Tester').click();
      await expect.poll(() => result.textContent()).toMatch(
        /^❌ Certificat du serveur non reconnu : aucune autorité de confiance ne le garantit\. Son empreinte SHA-256 est ([0-9A-F]{2}:){31}[0-9A-F]{2}\. /,
      );

      await dialog(page).getByRole('button', { name: 'Faire confiance à ce certificat' }).click();
      await expect.poll(() => result.textContent()).toBe('✅ Connexion réussie');

      await field(page, 'URL du serveur').fill(other.baseUrl);
      await action(page, 'Tester').click();
      await expect.poll(() => result.textContent()).toMatch(/^❌ Certificat du serveur non reconnu/);
    } finally {
      await own.stop();
      await other.stop();
    }
  });

  test('an address that would carry the password in clear is refused at the save, and nothing is stored', async () => {
    const { page } = await openWorkspace(browser, server);
    await openSyncDialog(page);
    await fillAccount(page, { ...account(), url: 'http://cloud.exemple.fr' });
    await action(page, 'Enregistrer').click();
    await expect
      .poll(() => dialog(page).locator('.sync-dialog__result').textContent())
      .toMatch(/^❌ Adresse refusée : le mot de passe y circulerait en clair\. Utilisez l’adresse en https:\/\//);
    expect((await settingsOf(server)).syncConfig).toBeUndefined();
  });

  test('sync with nothing saved: "Erreur de synchronisation" and the red "Synchronisation non configurée"', async () => {
    const { page } = await openWorkspace(browser, server);
    await openSyncDialog(page);
    await fillAccount(page, account());
    await action(page, '🔄 Sync').click();
    await dialog(page).locator('.sync-dialog__error').getByText('Synchronisation non configurée', { exact: true }).waitFor();
    expect(await runStatus(page).getByText('Erreur de synchronisation').isVisible()).toBe(true);
    expect(await runStatus(page).textContent()).not.toContain('%');
    expect(await dialog(page).locator('.sync-dialog__track').count()).toBe(0);
    expect(await action(page, '🔄 Sync').isEnabled()).toBe(true);
  });

  test('a run uses the saved account, not the unsaved fields; success with 100%, then idle and the last sync date', async () => {
    const seeded = [
      await seedEntry(server, { title: 'Retour à Lyon', dateCreated: Date.now() - 3_600_000 }),
      await seedEntry(server, { title: 'Marché du samedi', dateCreated: Date.now() - 7_200_000 }),
    ];
    await saveAccount(server, { provider: 'nextcloud', ...account() });
    const { page } = await openWorkspace(browser, server);
    await openSyncDialog(page);
    await expect.poll(() => fieldValues(page)).toEqual([webdav.baseUrl, lea.name, lea.password]);
    await field(page, 'Mot de passe').fill('pas-le-bon');
    await field(page, 'URL du serveur').fill('http://127.0.0.1:9');

    await action(page, '🔄 Sync').click();
    const success = runStatus(page).getByText(/^Synchronisé — /);
    await success.waitFor();
    expect(await success.textContent()).toBe('Synchronisé — 2 entrée(s) uploadée(s), 0 photo(s)');
    // Sent with the saved account: the entries are in its "Brivane" folder.
    for (const entry of seeded) {
      expect(JSON.parse((await remoteFile(webdav, lea, `Brivane/entries/${entry.id}.json`))!)).toMatchObject({ title: entry.title });
    }
    expect(await runStatus(page).getByText('100%', { exact: true }).isVisible()).toBe(true);

    const lastSync = (await syncState(server)).lastSync!;
    await dialog(page).getByText(`Dernière sync : ${parisNumeric(lastSync)}`).waitFor({ timeout: 5000 });
    expect(await runStatus(page).count()).toBe(0);

    // Kept across openings.
    await closeByBackdrop(page);
    await openSyncDialog(page);
    expect(await dialog(page).getByText(`Dernière sync : ${parisNumeric(lastSync)}`).isVisible()).toBe(true);
  });

  test('a failed run shows the failed step at the left, no percentage, no bar, and the red error', async () => {
    await saveAccount(server, { provider: 'nextcloud', url: webdav.baseUrl, username: lea.name, password: 'pas-le-bon' });
    const { page } = await openWorkspace(browser, server);
    await openSyncDialog(page);
    await action(page, '🔄 Sync').click();
    const error = dialog(page).locator('.sync-dialog__error');
    await error.waitFor();
    expect(await error.textContent()).toMatch(/^Identifiants incorrects : le serveur a refusé le nom d’utilisateur ou le mot de passe\./);
    expect(await runStatus(page).getByText('Initialisation de la structure…', { exact: true }).isVisible()).toBe(true);
    expect(await runStatus(page).textContent()).not.toContain('%');
    expect(await dialog(page).locator('.sync-dialog__track').count()).toBe(0);
    expect(await dialog(page).textContent()).not.toContain('pas-le-bon');
  });

  test('a run goes on after the dialog closes; reopened, it is shown live; at its end the workspace shows the other device’s entries', async () => {
    // Another device has put its journal on the server.
    const other = await startDevServer({ keyring: true });
    others.push(other);
    await seedEntry(other, { title: 'Écrit sur l’autre appareil', dateCreated: Date.now() - 60_000 });
    await saveAccount(other, { provider: 'nextcloud', ...account() });
    expect((await syncOnce(other)).status).toBe('success');

    // A journal large enough for the run to last while the dialog is closed and opened again.
    const day = 86_400_000;
    for (let index = 0; index < 400; index += 1) {
      await seedEntry(server, { title: `Entrée ${index}`, dateCreated: Date.now() - (index + 2) * day });
    }
    await saveAccount(server, { provider: 'nextcloud', ...account() });
    const { page } = await openWorkspace(browser, server);
    await expectShownTitle(page, 'Entrée 0');

    await openSyncDialog(page);
    await action(page, '🔄 Sync').click();
    await action(page, '…').waitFor();
    await closeByBackdrop(page);
    await openSyncDialog(page);
    // The run under way is shown, and no second one can be started.
    expect(await syncState(server)).toMatchObject({ status: 'syncing' });
    expect(await action(page, '…').isDisabled()).toBe(true);
    expect(await dialog(page).locator('.sync-dialog__track').count()).toBe(1);
    await closeByBackdrop(page);

    expect((await runEnded(server)).status).toBe('success');
    expect((await storedEntries(server)).some((entry) => entry.title === 'Écrit sur l’autre appareil')).toBe(true);
    // The workspace shows it without a restart: it is the newest entry, so the one on screen.
    await expectShownTitle(page, 'Écrit sur l’autre appareil');
    expect(await calendarDay(page, new Date()).getAttribute('data-has-entries')).toBe('true');
  });
});
