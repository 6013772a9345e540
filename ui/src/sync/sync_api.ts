// The page's client of the core's sync endpoints. The engine, the account's password and the run
// itself live in the core; the page only starts, tests, saves and follows.
import { apiJson } from '../api/client';
import type { JobStatus } from '../api/jobs';

export type SyncStatus = 'idle' | 'syncing' | 'success' | 'error';

/** A server's certificate that no trusted authority vouches for, offered for trust. */
export interface ServerCertificate {
  /** "https://host:port" */
  server: string;
  /** SHA-256, "AB:CD:…" */
  fingerprint: string;
}

/** The engine's observable state. `lastSync` is kept by the core across runs and restarts. */
export interface SyncState {
  status: SyncStatus;
  progress: number;
  details: string;
  error?: string;
  lastSync?: number;
  /** The server writes whatever the conditions: two devices syncing at once may overwrite each other. */
  serverIgnoresConditions?: boolean;
  /** With an error: the certificate the server presented, which the person may trust. */
  certificate?: ServerCertificate;
  /** An account is saved: the sidebar shows the state. */
  accountSaved?: boolean;
}

export type SyncProviderId = 'nextcloud' | 'owncloud';

/** The saved account as the dialog shows it; the password comes from the system's keyring. */
export interface SyncAccount {
  provider: SyncProviderId | '';
  url: string;
  username: string;
  password: string;
  /** Whether a sync account is saved at all (the fields stay empty otherwise). */
  configured: boolean;
}

export type SyncAccountFields = Omit<SyncAccount, 'configured'>;

export interface ConnectionTestResult {
  ok: boolean;
  error?: string;
  certificate?: ServerCertificate;
}

export const getSyncState = () => apiJson<SyncState>('GET', '/api/sync/state');

/** Starts a run with the saved account, or joins the one under way. */
export const startSync = () => apiJson<{ jobId: string }>('POST', '/api/sync');

/** The job of a run started by startSync; once it has ended it carries the state the run ended in. */
export const getSyncRunJob = (jobId: string) =>
  apiJson<JobStatus & { syncState?: SyncState }>('GET', `/api/jobs/${encodeURIComponent(jobId)}`);

/** Tests the given, possibly unsaved, address and credentials with a client of their own. */
export const testSyncConnection = (config: { baseUrl: string; username: string; password: string }) =>
  apiJson<ConnectionTestResult>('POST', '/api/sync/test', config);

export const getSyncAccount = () => apiJson<SyncAccount>('GET', '/api/sync/account');

/** Saves the account (password into the keyring); the engine's next run uses it. */
export const saveSyncAccount = (account: SyncAccountFields) => apiJson<void>('PUT', '/api/sync/account', account);

/** Trusts that certificate for its server only, instead of any trusted before. */
export const trustServerCertificate = (certificate: ServerCertificate) =>
  apiJson<void>('POST', '/api/sync/trusted-certificate', certificate);
