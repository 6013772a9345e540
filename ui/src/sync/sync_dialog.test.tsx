import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { I18nProvider } from '../i18n/i18n_provider';
import { onJournalChanged } from '../store/journal_changed';
import type { ConnectionTestResult, SyncAccount, SyncState } from './sync_api';
import { SyncDialog } from './sync_dialog';
import { SyncStateFollower, syncStatePollInterval } from './sync_state_follower';

const idle: SyncState = { status: 'idle', progress: 0, details: '' };
const noAccount: SyncAccount = { provider: '', url: '', username: '', password: '', configured: false };

interface FakeCore {
  /** Every request, as "METHOD path" or "METHOD path body". */
  requests: string[];
  /** The answers to GET /api/sync/state, one per read; the last one stays. */
  states: SyncState[];
  account: SyncAccount;
  testAnswer: ConnectionTestResult;
  /** The test's answer once a certificate has been trusted. */
  testAnswerOnceTrusted?: ConnectionTestResult;
  /** An error text makes the account's save fail with 503. */
  saveRefusal?: string;
  /**
   * The answers to GET /api/jobs/3, the run's job, one per read. When none are left, the job runs
   * while the last state served is "syncing" and is done, carrying that state, once it is not.
   */
  jobs: Array<{ state: 'running' | 'done'; syncState?: SyncState }>;
}

/** The core's sync endpoints, as the contract describes them. */
function fakeCore(fields: Partial<FakeCore> = {}): FakeCore {
  const core: FakeCore = { requests: [], states: [idle], account: noAccount, testAnswer: { ok: true }, jobs: [], ...fields };
  let lastServed = idle;
  const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status });
  vi.stubGlobal(
    'fetch',
    vi.fn(async (path: string, init?: RequestInit) => {
      const method = init?.method ?? 'GET';
      core.requests.push(init?.body ? `${method} ${path} ${init.body as string}` : `${method} ${path}`);
      const route = `${method} ${path}`;
      if (route === 'GET /api/sync/state') {
        lastServed = (core.states.length > 1 ? core.states.shift() : core.states[0])!;
        return json(lastServed);
      }
      if (route === 'GET /api/jobs/3') {
        const running = lastServed.status === 'syncing';
        return json(core.jobs.shift() ?? { state: running ? 'running' : 'done', progress: 0, ...(running ? {} : { syncState: lastServed }) });
      }
      if (route === 'GET /api/sync/account') return json(core.account);
      if (route === 'POST /api/sync/test') return json(core.testAnswer);
      if (route === 'POST /api/sync') return json({ jobId: '3' }, 202);
      if (route === 'POST /api/sync/trusted-certificate') {
        if (core.testAnswerOnceTrusted) core.testAnswer = core.testAnswerOnceTrusted;
        return new Response(null, { status: 204 });
      }
      if (route === 'PUT /api/sync/account') {
        return core.saveRefusal ? json({ error: core.saveRefusal }, 503) : new Response(null, { status: 204 });
      }
      return json({ error: 'not found' }, 404);
    }),
  );
  return core;
}

const dialog = () => screen.getByRole('dialog', { name: 'Synchronisation cloud' });
const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const actions = () => ['Tester', 'Enregistrer', '🔄 Sync'].map(button);
const type = (label: string, text: string) => fireEvent.input(field(label), { target: { value: text } });
const pressedProviders = () => screen.getAllByRole('button', { pressed: true }).map((pressed) => pressed.textContent);
const settle = () => vi.advanceTimersByTimeAsync(0);

const savedAccount: SyncAccount = {
  provider: 'owncloud',
  url: 'https://owncloud.exemple.fr',
  username: 'léa',
  password: 'mot de passe €',
  configured: true,
};

function openDialog(follower = new SyncStateFollower(), language = 'fr') {
  const onClose = vi.fn();
  const view = render(
    <I18nProvider initialLang={language}>
      <SyncDialog onClose={onClose} follower={follower} />
    </I18nProvider>,
  );
  return { onClose, follower, ...view };
}

async function fillFields() {
  type('URL du serveur', 'https://cloud.exemple.fr');
  type("Nom d'utilisateur", 'léa');
  type('Mot de passe', 'secret');
}

describe('SyncDialog', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  test('a first opening: empty fields, no provider marked, the Nextcloud hint, nothing enabled, never synced', async () => {
    fakeCore();
    openDialog();
    await settle();
    expect(dialog()).toBeTruthy();
    expect(screen.getByText('Fournisseur')).toBeTruthy();
    expect(screen.getAllByRole('button', { pressed: false }).map((choice) => choice.textContent)).toEqual(['☁️ Nextcloud', '☁️ OwnCloud']);
    expect([field('URL du serveur'), field("Nom d'utilisateur"), field('Mot de passe')].map((input) => input.value)).toEqual(['', '', '']);
    expect(field('URL du serveur').type).toBe('url');
    expect(field('URL du serveur').placeholder).toBe('https://cloud.exemple.fr');
    expect(field("Nom d'utilisateur").placeholder).toBe('votre_identifiant');
    expect(field('Mot de passe').placeholder).toBe('••••••••••');
    expect(field('Mot de passe').type).toBe('password');
    expect(screen.getByText('Ex : https://nextcloud.exemple.fr')).toBeTruthy();
    expect(actions().every((action) => action.disabled)).toBe(true);
    expect(screen.getByText('Dernière sync : Jamais')).toBeTruthy();
    expect(screen.getByText(/^ℹ️ .*dans le dossier « Brivane » de votre compte\.$/)).toBeTruthy();
    expect(document.body.textContent).not.toContain('CORS');
  });

  test('the actions are enabled only once the address, the user name and the password are all there', async () => {
    fakeCore();
    openDialog();
    await settle();
    type('URL du serveur', 'https://cloud.exemple.fr');
    type("Nom d'utilisateur", 'léa');
    expect(actions().every((action) => action.disabled)).toBe(true);
    type('Mot de passe', 's');
    expect(actions().every((action) => !action.disabled)).toBe(true);
    type("Nom d'utilisateur", '');
    expect(actions().every((action) => action.disabled)).toBe(true);
  });

  test('opening fills the fields from the saved account, with the password from the keyring', async () => {
    fakeCore({ account: savedAccount });
    openDialog();
    await settle();
    expect(pressedProviders()).toEqual(['☁️ OwnCloud']);
    expect(field('URL du serveur').value).toBe('https://owncloud.exemple.fr');
    expect(field("Nom d'utilisateur").value).toBe('léa');
    expect(field('Mot de passe').value).toBe('mot de passe €');
    expect(screen.getByText('Ex : https://owncloud.exemple.fr')).toBeTruthy();

    fireEvent.click(button('Afficher'));
    expect(field('Mot de passe').type).toBe('text');
    fireEvent.click(button('Masquer'));
    expect(field('Mot de passe').type).toBe('password');
    fireEvent.click(button('☁️ Nextcloud'));
    expect(pressedProviders()).toEqual(['☁️ Nextcloud']);
    expect(screen.getByText('Ex : https://nextcloud.exemple.fr')).toBeTruthy();
  });

  test('a refused certificate offers its trust, which pins it and tests again', async () => {
    const certificate = { server: 'https://cloud.exemple.fr:443', fingerprint: 'AB:CD:EF' };
    const refusal = 'Certificat du serveur non reconnu : … Son empreinte SHA-256 est AB:CD:EF. …';
    const core = fakeCore({
      account: savedAccount,
      testAnswer: { ok: false, error: refusal, certificate },
      testAnswerOnceTrusted: { ok: true },
    });
    openDialog();
    await settle();
    fireEvent.click(button('Tester'));
    await settle();
    expect(screen.getByRole('status').textContent).toBe(`❌ ${refusal}`);

    fireEvent.click(button('Faire confiance à ce certificat'));
    await settle();
    expect(core.requests).toContain(`POST /api/sync/trusted-certificate ${JSON.stringify(certificate)}`);
    expect(screen.getByRole('status').textContent).toBe('✅ Connexion réussie');
    expect(screen.queryByRole('button', { name: 'Faire confiance à ce certificat' })).toBeNull();
  });

  test('a run stopped by a refused certificate offers its trust, then runs again', async () => {
    const certificate = { server: 'https://cloud.exemple.fr:443', fingerprint: 'AB:CD:EF' };
    const failed: SyncState = { status: 'error', progress: 0, details: 'Connexion…', error: 'Certificat…', certificate };
    const core = fakeCore({ account: savedAccount, states: [failed] });
    openDialog();
    await settle();
    fireEvent.click(button('Faire confiance à ce certificat'));
    await settle();
    expect(core.requests).toContain(`POST /api/sync/trusted-certificate ${JSON.stringify(certificate)}`);
    expect(core.requests).toContain('POST /api/sync');
  });

  test('an account saved without a provider fills the fields and marks no provider', async () => {
    fakeCore({ account: { ...savedAccount, provider: '' } });
    openDialog();
    await settle();
    expect(field('URL du serveur').value).toBe('https://owncloud.exemple.fr');
    expect(screen.queryAllByRole('button', { pressed: true })).toEqual([]);
  });

  test.each([
    [{ ok: true }, '✅ Connexion réussie'],
    [{ ok: false, error: 'Identifiants incorrects' }, '❌ Identifiants incorrects'],
    [
      { ok: false, error: 'Impossible de joindre le serveur — vérifiez l’URL et la connexion' },
      '❌ Impossible de joindre le serveur — vérifiez l’URL et la connexion',
    ],
  ])('a test with the unsaved fields shows its outcome: %j', async (answer, shown) => {
    const core = fakeCore({ account: savedAccount, testAnswer: answer });
    openDialog();
    await settle();
    type('Mot de passe', 'tapé à l’instant');
    fireEvent.click(button('Tester'));
    expect(button('Test…').disabled).toBe(true);
    await settle();
    expect(screen.getByRole('status').textContent).toBe(shown);
    expect(button('Tester').disabled).toBe(false);
    expect(core.requests).toContain(
      `POST /api/sync/test ${JSON.stringify({ baseUrl: 'https://owncloud.exemple.fr', username: 'léa', password: 'tapé à l’instant' })}`,
    );
    expect(core.requests.some((request) => request.startsWith('PUT'))).toBe(false);
  });

  test('saving sends the fields and the chosen provider; each mark lasts 2000 ms from its own save', async () => {
    const core = fakeCore();
    openDialog();
    await settle();
    fireEvent.click(button('☁️ OwnCloud'));
    await fillFields();
    fireEvent.click(button('Enregistrer'));
    await settle();
    expect(core.requests).toContain(
      `PUT /api/sync/account ${JSON.stringify({ provider: 'owncloud', url: 'https://cloud.exemple.fr', username: 'léa', password: 'secret' })}`,
    );
    expect(button('✓ Enregistré')).toBeTruthy();
    await vi.advanceTimersByTimeAsync(1000);
    fireEvent.click(button('✓ Enregistré'));
    await vi.advanceTimersByTimeAsync(999);
    expect(button('✓ Enregistré')).toBeTruthy();
    await vi.advanceTimersByTimeAsync(1);
    expect(button('Enregistrer')).toBeTruthy();
    expect(core.requests.filter((request) => request.startsWith('PUT /api/sync/account'))).toHaveLength(2);
  });

  test('saving with no provider chosen sends an empty provider', async () => {
    const core = fakeCore();
    openDialog();
    await settle();
    await fillFields();
    fireEvent.click(button('Enregistrer'));
    await settle();
    expect(core.requests.find((request) => request.startsWith('PUT'))).toContain('"provider":""');
  });

  test('a save the core refuses shows its message and no mark', async () => {
    fakeCore({ saveRefusal: 'Aucun trousseau du système n’est disponible : le mot de passe ne peut pas être enregistré.' });
    openDialog();
    await settle();
    await fillFields();
    fireEvent.click(button('Enregistrer'));
    await settle();
    expect(screen.getByText('❌ Aucun trousseau du système n’est disponible : le mot de passe ne peut pas être enregistré.')).toBeTruthy();
    expect(screen.queryByText('✓ Enregistré')).toBeNull();
  });

  test('a run: its steps and progress, then the success for a while, then the last sync time; the workspace reloads once', async () => {
    const lastSync = new Date(2025, 11, 14, 9, 5).getTime();
    const core = fakeCore({ account: savedAccount });
    const reloads = vi.fn();
    const stopListening = onJournalChanged(reloads);
    openDialog();
    await settle();
    core.states = [
      { status: 'syncing', progress: 5, details: 'Initialisation de la structure…' },
      { status: 'syncing', progress: 47, details: 'Upload des entrées (2/3)…' },
      { status: 'success', progress: 100, details: 'Synchronisé — 3 entrée(s) uploadée(s), 0 photo(s)', lastSync },
      { status: 'idle', progress: 0, details: '', lastSync },
    ];
    fireEvent.click(button('🔄 Sync'));
    await settle();
    expect(core.requests).toContain('POST /api/sync');
    expect(screen.getByText('Initialisation de la structure…')).toBeTruthy();
    expect(screen.getByText('5%')).toBeTruthy();
    expect(button('…').disabled).toBe(true);
    expect(button('Tester').disabled).toBe(true);
    expect(button('Enregistrer').disabled).toBe(false);
    expect(screen.queryByText(/^Dernière sync/)).toBeNull();

    await vi.advanceTimersByTimeAsync(syncStatePollInterval);
    expect(screen.getByText('Upload des entrées (2/3)…')).toBeTruthy();
    expect((document.querySelector('.sync-dialog__bar') as HTMLElement).style.width).toBe('47%');
    expect(reloads).not.toHaveBeenCalled();

    await vi.advanceTimersByTimeAsync(syncStatePollInterval);
    expect(screen.getByText('Synchronisé — 3 entrée(s) uploadée(s), 0 photo(s)')).toBeTruthy();
    expect(screen.getByText('100%')).toBeTruthy();
    expect(document.querySelector('.sync-dialog__bar')).toBeNull();
    expect(button('🔄 Sync').disabled).toBe(false);
    expect(reloads).toHaveBeenCalledTimes(1);

    await vi.advanceTimersByTimeAsync(syncStatePollInterval);
    expect(screen.queryByText('100%')).toBeNull();
    expect(screen.getByText('Dernière sync : 14/12/2025 09:05')).toBeTruthy();
    const reads = core.requests.length;
    await vi.advanceTimersByTimeAsync(10 * syncStatePollInterval);
    expect(core.requests.length).toBe(reads);
    expect(reloads).toHaveBeenCalledTimes(1);
    stopListening();
  });

  test('until the run shows in the state, the state from before it is not taken for its end', async () => {
    const before: SyncState = { status: 'error', progress: 0, details: '', error: 'Synchronisation non configurée' };
    const core = fakeCore({ account: savedAccount, states: [before] });
    const reloads = vi.fn();
    const stopListening = onJournalChanged(reloads);
    openDialog();
    await settle();
    expect(screen.getByText('Synchronisation non configurée')).toBeTruthy();
    // The job's thread has not begun: the engine still shows the earlier outcome.
    core.jobs = [{ state: 'running' }, { state: 'running' }];
    core.states = [before, before, { status: 'syncing', progress: 5, details: 'Initialisation de la structure…' }];
    fireEvent.click(button('🔄 Sync'));
    await settle();
    expect(button('🔄 Sync').disabled).toBe(true);
    await vi.advanceTimersByTimeAsync(syncStatePollInterval);
    expect(button('🔄 Sync').disabled).toBe(true);
    expect(reloads).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(syncStatePollInterval);
    expect(screen.getByText('Initialisation de la structure…')).toBeTruthy();
    expect(button('…').disabled).toBe(true);
    expect(screen.queryByText('Synchronisation non configurée')).toBeNull();

    core.states = [{ status: 'success', progress: 100, details: 'Synchronisé — 0 entrée(s) uploadée(s), 0 photo(s)', lastSync: 5 }, { ...idle, lastSync: 5 }];
    await vi.advanceTimersByTimeAsync(syncStatePollInterval);
    expect(screen.getByText('Synchronisé — 0 entrée(s) uploadée(s), 0 photo(s)')).toBeTruthy();
    expect(reloads).toHaveBeenCalledTimes(1);
    stopListening();
  });

  test.each([
    [
      { status: 'error', progress: 0, details: 'Initialisation de la structure…', error: 'Erreur WebDAV 401: WebDAV MKCOL / → 401: ' },
      'Initialisation de la structure…',
    ],
    [{ status: 'error', progress: 0, details: '', error: 'Synchronisation non configurée' }, 'Erreur de synchronisation'],
  ] as const)('a failed run shows its step or the status label, no percentage, no bar, and the red error', async (failed, left) => {
    const core = fakeCore({ account: savedAccount });
    openDialog();
    await settle();
    core.states = [failed];
    fireEvent.click(button('🔄 Sync'));
    await settle();
    expect(screen.getByText(left)).toBeTruthy();
    expect(document.querySelector('.sync-dialog__error')?.textContent).toBe(failed.error);
    expect(screen.queryByText(/%$/)).toBeNull();
    expect(document.querySelector('.sync-dialog__track')).toBeNull();
    expect(screen.queryByText(/^Dernière sync/)).toBeNull();
    expect(button('🔄 Sync').disabled).toBe(false);
  });

  test('a run goes on after the dialog closes, a new opening shows it live, and its end reloads the workspace', async () => {
    const core = fakeCore({ account: savedAccount });
    const reloads = vi.fn();
    const stopListening = onJournalChanged(reloads);
    const first = openDialog();
    await settle();
    core.states = [
      { status: 'syncing', progress: 20, details: 'Upload des entrées (0/2)…' },
      { status: 'syncing', progress: 40, details: 'Upload des entrées (1/2)…' },
      { status: 'syncing', progress: 62, details: 'Vérification des entrées distantes…' },
      { status: 'syncing', progress: 70, details: 'Propagation des suppressions…' },
      { status: 'success', progress: 100, details: 'Synchronisé — 2 entrée(s) uploadée(s), 0 photo(s)', lastSync: 1 },
      { status: 'idle', progress: 0, details: '', lastSync: 1 },
    ];
    fireEvent.click(button('🔄 Sync'));
    await settle();
    first.unmount();
    await vi.advanceTimersByTimeAsync(syncStatePollInterval);

    openDialog(first.follower);
    await settle();
    expect(screen.getByText('Upload des entrées (1/2)…')).toBeTruthy();
    expect(button('…').disabled).toBe(true);
    expect(reloads).not.toHaveBeenCalled();
    cleanup();

    await vi.advanceTimersByTimeAsync(4 * syncStatePollInterval);
    expect(reloads).toHaveBeenCalledTimes(1);
    expect(core.requests.filter((request) => request === 'POST /api/sync')).toHaveLength(1);
    stopListening();
  });

  test('a server that ignores write conditions is named in a warning, in the interface language, also between runs', async () => {
    const warned = { ...idle, serverIgnoresConditions: true };
    const texts = {
      fr: '⚠️ Ce serveur ne respecte pas les écritures conditionnelles : si deux appareils se synchronisent en même temps, l’un peut écraser les modifications de l’autre. Synchronisez un appareil à la fois.',
      en: '⚠️ This server ignores conditional writes: if two devices sync at the same time, one may overwrite the other’s changes. Sync one device at a time.',
    };
    for (const [language, text] of Object.entries(texts)) {
      fakeCore({ account: savedAccount, states: [warned] });
      openDialog(new SyncStateFollower(), language);
      await settle();
      expect(screen.getByRole('alert').textContent).toBe(text);
      cleanup();
    }
    fakeCore({ account: savedAccount, states: [idle] });
    openDialog();
    await settle();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  test('the close button and the backdrop close the dialog, also during a run', async () => {
    fakeCore({ states: [{ status: 'syncing', progress: 5, details: 'Initialisation de la structure…' }] });
    const { onClose } = openDialog();
    await settle();
    expect(button('Fermer').disabled).toBe(false);
    fireEvent.click(button('Fermer'));
    fireEvent.click(document.querySelector('.modal-frame')!);
    fireEvent.click(dialog());
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
