// The dialog's fixed texts that depend on the engine's state.
import type { SyncStatus } from './sync_api';

const statusLabels: Partial<Record<string, string>> = {
  syncing: 'Synchronisation en cours…',
  success: 'Synchronisation réussie',
  error: 'Erreur de synchronisation',
};

/** The text shown for a status when the engine gives no details; empty for "idle" and unknown ones. */
export function syncStatusLabel(status: SyncStatus | string): string {
  return statusLabels[status] ?? '';
}

const twoDigits = (value: number) => String(value).padStart(2, '0');

/** A time in local time, French numeric form: "14/12/2025 09:05". */
export function formatSyncDate(time: number): string {
  const date = new Date(time);
  const day = `${twoDigits(date.getDate())}/${twoDigits(date.getMonth() + 1)}/${date.getFullYear()}`;
  return `${day} ${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}
