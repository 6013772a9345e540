// The sync set up in the real window against the Apache mod_dav test server: saved, run, and
// found again after a restart, with the password from the system's keyring and the entries that
// a second data folder had put on the server.
import { describe, expect, it } from 'vitest';
import { cleanupsAfterEach } from '../support/cleanups';
import { freshDataHome, removeDataHome, startDesktopApp, type DesktopApp } from '../support/desktop_app';
import { startDevServer } from '../support/devserver';
import { seedEntry } from '../support/journal';
import { startKeyring } from '../support/keyring';
import { saveAccount, syncOnce } from '../support/sync';
import { startWebDavServer } from '../support/webdav_server';

const lea = { name: 'lea', password: 'mot-de-passe-de-lea' };
const otherTitle = 'Écrit sur l’autre appareil';

// Page-side helpers, given to each script: the dialog's fields by label, buttons by text.
const helpers = `
  const dialog = () => document.querySelector('[role="dialog"][aria-label="Synchronisation cloud"]');
  const fieldOf = (label) => {
    const found = [...dialog().querySelectorAll('label')].find((element) => element.textContent === label);
    return document.getElementById(found.htmlFor);
  };
  const buttonOf = (text) => [...dialog().querySelectorAll('button')].find((button) => button.textContent === text);
`;

async function openSyncDialog(app: DesktopApp) {
  await app.session.waitFor(`return document.querySelector('button[aria-label="Synchronisation cloud"]') !== null`);
  await app.session.execute(`document.querySelector('button[aria-label="Synchronisation cloud"]').click();`);
  await app.session.waitFor(`${helpers} return dialog() !== null`);
}

const fieldValues = (app: DesktopApp) =>
  app.session.execute<string[]>(`${helpers} return ['URL du serveur', "Nom d'utilisateur", 'Mot de passe'].map((label) => fieldOf(label).value);`);

const shownTitle = (app: DesktopApp) =>
  app.session.execute<string | undefined>(`return document.querySelector('input[placeholder="Titre de l\\'entrée"]')?.value;`);

describe('sync in the application window', () => {
  const cleanups = cleanupsAfterEach();

  it('set up, saved and run; after a restart the account is back with its password, and the other device’s entries are there', async () => {
    const webdav = await startWebDavServer([lea]);
    cleanups.push(() => webdav.stop());
    const account = { provider: 'nextcloud' as const, url: webdav.baseUrl, username: lea.name, password: lea.password };

    // A second data folder puts its journal on the server first.
    const other = await startDevServer({ keyring: true });
    cleanups.push(() => other.stop());
    await seedEntry(other, { title: otherTitle, content: 'Synchronisé depuis le portable.', dateCreated: Date.now() - 60_000 });
    await saveAccount(other, account);
    expect((await syncOnce(other)).status).toBe('success');

    const keyring = await startKeyring();
    cleanups.push(() => keyring.stop());
    const dataHome = freshDataHome();
    cleanups.push(() => removeDataHome(dataHome));

    const first = await startDesktopApp({ dataHome });
    cleanups.push(() => first.stop());
    await openSyncDialog(first);
    await first.session.execute(
      `${helpers}
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      for (const [label, value] of args[0]) {
        setValue.call(fieldOf(label), value);
        fieldOf(label).dispatchEvent(new Event('input', { bubbles: true }));
      }
      buttonOf('☁️ Nextcloud').click();`,
      [
        ['URL du serveur', account.url],
        ["Nom d'utilisateur", account.username],
        ['Mot de passe', account.password],
      ],
    );
    await first.session.waitFor(`${helpers} return buttonOf('Enregistrer')?.disabled === false`);
    await first.session.execute(`${helpers} buttonOf('Enregistrer').click();`);
    // The stored account, or the dialog's text once it shows a failure: "✓ Enregistré" lasts two
    // seconds, which a loaded machine's round trips to the page can miss.
    const saved = await first.session.waitFor(
      `${helpers}
      if (dialog().textContent.includes('❌')) return dialog().textContent;
      return (await (await fetch('/api/sync/account')).json()).configured;`,
    );
    expect(saved).toBe(true);
    // The runs of this test are its own: no automatic one moves the last sync's time meanwhile.
    await first.session.execute(`await fetch('/api/store/settings', { method: 'PATCH', body: JSON.stringify({ autoSync: false }) });`);
    await first.session.execute(`${helpers} buttonOf('🔄 Sync').click();`);
    const success = await first.session.waitFor<string>(
      `${helpers} return [...dialog().querySelectorAll('span')].map((span) => span.textContent).find((text) => text.startsWith('Synchronisé — '))`,
    );
    expect(success).toBe('Synchronisé — 0 entrée(s) uploadée(s), 0 photo(s)');
    // The run's download is in the workspace at once: the newest entry, so the one on screen.
    await first.session.waitFor(`return document.querySelector('input[placeholder="Titre de l\\'entrée"]')?.value === ${JSON.stringify(otherTitle)}`);
    const lastSyncLine = await first.session.waitFor<string>(
      `${helpers} return [...dialog().querySelectorAll('p')].map((p) => p.textContent).find((text) => /^Dernière sync : \\d\\d\\/\\d\\d\\/\\d{4} \\d\\d:\\d\\d$/.test(text))`,
      10_000,
    );
    await first.close();

    const second = await startDesktopApp({ dataHome });
    cleanups.push(() => second.stop());
    await second.session.waitFor(`return document.querySelector('input[placeholder="Titre de l\\'entrée"]') !== null`);
    expect(await shownTitle(second)).toBe(otherTitle);
    await openSyncDialog(second);
    await second.session.waitFor(`${helpers} return fieldOf('Mot de passe').value !== ''`);
    expect(await fieldValues(second)).toEqual([account.url, account.username, account.password]);
    expect(await second.session.execute(`${helpers} return buttonOf('☁️ Nextcloud').getAttribute('aria-pressed')`)).toBe('true');
    expect(await second.session.execute(`${helpers} return dialog().textContent.includes(args[0])`, lastSyncLine)).toBe(true);
  });
});
