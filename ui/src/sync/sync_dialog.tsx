import { useEffect, useRef, useState } from 'preact/hooks';
import { useI18n } from '../i18n/i18n_provider';
import { ModalFrame, ModalTitleBar } from '../components/modal_frame';
import { LabelledInput } from '../components/labelled_input';
import {
  getSyncAccount,
  saveSyncAccount,
  testSyncConnection,
  trustServerCertificate,
  type ConnectionTestResult,
  type ServerCertificate,
  type SyncProviderId,
  type SyncState,
} from './sync_api';
import { useSyncState, type SyncStateFollower } from './sync_state_follower';
import { formatSyncDate, syncStatusLabel } from './sync_texts';
import './sync_dialog.css';

const providers: ReadonlyArray<{ id: SyncProviderId; label: string }> = [
  { id: 'nextcloud', label: '☁️ Nextcloud' },
  { id: 'owncloud', label: '☁️ OwnCloud' },
];

const urlHintKeys: Record<SyncProviderId, string> = {
  nextcloud: 'sync.urlHintNextcloud',
  owncloud: 'sync.urlHintOwncloud',
};

/** How long "✓ Enregistré" stays after a save. */
export const savedMarkDuration = 2000;

/** The message of a failure, or `unknown` when it has none. */
const failureText = (error: unknown, unknown: string) => (error instanceof Error && error.message ? error.message : unknown);

function ResultBox({ ok, text }: { ok: boolean; text: string }) {
  return (
    <p class={`sync-dialog__result sync-dialog__result--${ok ? 'ok' : 'failed'}`} role="status">
      {ok ? '✅' : '❌'} {text}
    </p>
  );
}

/** The choice offered under a refusal of the server's certificate, whose fingerprint the refusal's text gives. */
function TrustCertificateButton({ certificate, onTrust }: { certificate: ServerCertificate; onTrust: (certificate: ServerCertificate) => void }) {
  const { t } = useI18n();
  return (
    <button type="button" class="sync-dialog__trust" onClick={() => onTrust(certificate)}>
      {t('sync.trustCertificate')}
    </button>
  );
}

function RunStatus({ state, onTrust }: { state: SyncState; onTrust: (certificate: ServerCertificate) => void }) {
  const { t } = useI18n();
  return (
    <div class="sync-dialog__run" role="status">
      <div class="sync-dialog__run-line">
        <span>{state.details || syncStatusLabel(state.status, t)}</span>
        {state.progress > 0 && <span>{state.progress}%</span>}
      </div>
      {state.status === 'syncing' && (
        <div class="sync-dialog__track">
          <div class="sync-dialog__bar" style={{ width: `${state.progress}%` }} />
        </div>
      )}
      {state.status === 'error' && state.error && <p class="sync-dialog__error">{state.error}</p>}
      {state.status === 'error' && state.certificate && <TrustCertificateButton certificate={state.certificate} onTrust={onTrust} />}
    </div>
  );
}

export interface SyncDialogProps {
  onClose: () => void;
  /** The workspace's follower of the core's engine: a run outlives the dialog. */
  follower: SyncStateFollower;
}

/**
 * The sync account (provider, address, user name, password from the keyring), its test and save,
 * and the engine's runs. The run belongs to the core: closing the dialog never stops it, and a
 * new opening shows the run under way.
 */
export function SyncDialog({ onClose, follower }: SyncDialogProps) {
  const { t } = useI18n();
  const syncState = useSyncState(follower);
  const [provider, setProvider] = useState<SyncProviderId | ''>('');
  const [url, setUrl] = useState('');
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [passwordShown, setPasswordShown] = useState(false);
  const [testing, setTesting] = useState(false);
  const [testResult, setTestResult] = useState<ConnectionTestResult | undefined>(undefined);
  const [saved, setSaved] = useState(false);
  const [saveError, setSaveError] = useState<string | undefined>(undefined);
  const [starting, setStarting] = useState(false);
  const savedTimers = useRef<number[]>([]);

  useEffect(() => {
    let open = true;
    getSyncAccount().then(
      (account) => {
        if (!open || !account.configured) return;
        setProvider(account.provider);
        setUrl(account.url);
        setUsername(account.username);
        setPassword(account.password);
      },
      () => {
        // Without the saved account the fields stay empty, as for a first set-up.
      },
    );
    return () => {
      open = false;
      savedTimers.current.forEach((timer) => clearTimeout(timer));
    };
  }, []);

  const complete = url !== '' && username !== '' && password !== '';
  const syncing = syncState?.status === 'syncing';

  const test = async () => {
    setTesting(true);
    setTestResult(undefined);
    try {
      setTestResult(await testSyncConnection({ baseUrl: url, username, password }));
    } catch (error) {
      setTestResult({ ok: false, error: failureText(error, t('sync.unknownError')) });
    } finally {
      setTesting(false);
    }
  };

  const save = async () => {
    setSaveError(undefined);
    try {
      await saveSyncAccount({ provider, url, username, password });
    } catch (error) {
      // Nothing was stored (no keyring to hold the password, for instance): say so.
      setSaveError(failureText(error, t('sync.unknownError')));
      return;
    }
    setSaved(true);
    // Each save's mark ends 2000 ms after that save, whatever came between.
    savedTimers.current.push(window.setTimeout(() => setSaved(false), savedMarkDuration));
  };

  /** Trusts the certificate, then tries again what it stopped: the test, or the run. */
  const trust = async (certificate: ServerCertificate, retry: () => Promise<void>) => {
    setSaveError(undefined);
    try {
      await trustServerCertificate(certificate);
    } catch (error) {
      setSaveError(failureText(error, t('sync.unknownError')));
      return;
    }
    await retry();
  };

  const sync = async () => {
    setStarting(true);
    try {
      await follower.sync();
    } catch {
      // The core did not take the request; the state on show stays as it is.
    } finally {
      setStarting(false);
    }
  };

  const title = t('settings.sync');
  return (
    <ModalFrame onClose={onClose} label={title}>
      <ModalTitleBar title={title} onClose={onClose} />
      <div class="sync-dialog__body">
        <div>
          <p class="section-label sync-dialog__section-label">{t('sync.provider')}</p>
          <div class="sync-dialog__providers">
            {providers.map((choice) => (
              <button
                key={choice.id}
                type="button"
                class="sync-dialog__provider"
                aria-pressed={provider === choice.id}
                onClick={() => setProvider(choice.id)}
              >
                {choice.label}
              </button>
            ))}
          </div>
        </div>

        <div class="sync-dialog__fields">
          <LabelledInput
            label={t('sync.serverUrl')}
            type="url"
            placeholder={t('sync.urlPlaceholder')}
            value={url}
            onChange={setUrl}
            hint={t(urlHintKeys[provider === 'owncloud' ? 'owncloud' : 'nextcloud'])}
          />
          <LabelledInput
            label={t('sync.username')}
            placeholder={t('sync.usernamePlaceholder')}
            value={username}
            onChange={setUsername}
          />
          <LabelledInput
            label={t('sync.password')}
            type={passwordShown ? 'text' : 'password'}
            placeholder="••••••••••"
            value={password}
            onChange={setPassword}
          >
            <button type="button" class="sync-dialog__reveal" onClick={() => setPasswordShown((shown) => !shown)}>
              {passwordShown ? t('sync.hidePassword') : t('sync.showPassword')}
            </button>
          </LabelledInput>
        </div>

        {testResult && <ResultBox ok={testResult.ok} text={testResult.ok ? t('sync.connected') : testResult.error ?? ''} />}
        {testResult?.certificate && (
          <TrustCertificateButton certificate={testResult.certificate} onTrust={(certificate) => void trust(certificate, test)} />
        )}
        {saveError && <ResultBox ok={false} text={saveError} />}

        {syncState && syncState.status !== 'idle' && (
          <RunStatus state={syncState} onTrust={(certificate) => void trust(certificate, sync)} />
        )}
        {syncState?.serverIgnoresConditions && (
          <p class="sync-dialog__warning" role="alert">
            ⚠️ {t('sync.serverIgnoresConditions')}
          </p>
        )}

        {syncState?.status === 'idle' && (
          <p class="sync-dialog__last-sync">
            {t('sync.lastSyncShort')} {syncState.lastSync === undefined ? t('sync.never') : formatSyncDate(syncState.lastSync)}
          </p>
        )}

        <div class="sync-dialog__actions">
          <button type="button" class="sync-dialog__action sync-dialog__action--test" disabled={!complete || testing || syncing} onClick={() => void test()}>
            {testing ? t('sync.testing') : t('sync.test')}
          </button>
          <button type="button" class="sync-dialog__action sync-dialog__action--save" disabled={!complete} onClick={() => void save()}>
            {saved ? t('sync.saved') : t('common.save')}
          </button>
          <button
            type="button"
            class="sync-dialog__action sync-dialog__action--sync"
            disabled={!complete || syncing || starting}
            onClick={() => void sync()}
          >
            {syncing ? '…' : `🔄 ${t('nav.syncShort')}`}
          </button>
        </div>

        <p class="sync-dialog__info">
          {`ℹ️ ${t('sync.keptOnServer')}`}
        </p>
      </div>
    </ModalFrame>
  );
}
