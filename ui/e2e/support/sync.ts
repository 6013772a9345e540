// Drives the core's sync of a devserver through its API, as a second device that shares the
// server with the one under test.
import type { SyncAccountFields, SyncState } from '../../src/sync/sync_api';
import type { DevServer } from './devserver';
import { callApi as call } from './journal';

export const syncState = (server: DevServer) => call<SyncState>(server, 'GET', '/api/sync/state');

/** Saves the account as the dialog does, once the settings are seeded as the page seeds them at start. */
export async function saveAccount(server: DevServer, account: SyncAccountFields): Promise<void> {
  await call(server, 'POST', '/api/store/settings/seed');
  await call(server, 'PUT', '/api/sync/account', account);
}

/** Waits, outside any page, until the server's engine has left "syncing"; returns that state. */
export async function runEnded(server: DevServer): Promise<SyncState> {
  for (;;) {
    const state = await syncState(server);
    if (state.status !== 'syncing') return state;
    await new Promise((resume) => setTimeout(resume, 50));
  }
}

/** Runs one sync of the server's journal with its saved account, to its end; the state it ended in. */
export async function syncOnce(server: DevServer): Promise<SyncState> {
  const { jobId } = await call<{ jobId: string }>(server, 'POST', '/api/sync');
  for (;;) {
    const job = await call<{ state: string; syncState?: SyncState }>(server, 'GET', `/api/jobs/${jobId}`);
    if (job.state !== 'running') return job.syncState!;
    await new Promise((resume) => setTimeout(resume, 50));
  }
}
