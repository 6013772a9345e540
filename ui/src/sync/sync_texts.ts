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

/** How long ago a time was, in the sidebar's short French form: "à l’instant", "il y a 3 min". */
export function frenchTimeAgo(time: number, now: number): string {
  const minutes = Math.floor(Math.max(0, now - time) / 60_000);
  if (minutes < 1) return 'à l’instant';
  if (minutes < 60) return `il y a ${minutes} min`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `il y a ${hours} h`;
  return `il y a ${Math.floor(hours / 24)} j`;
}

/** The sidebar's line on the automatic sync: a run under way, its error, or when it last succeeded. */
export function syncFooterText(state: { status: SyncStatus; progress: number; lastSync?: number }, now: number): string {
  if (state.status === 'syncing') return state.progress > 0 ? `Synchronisation… ${state.progress} %` : 'Synchronisation…';
  if (state.status === 'error') return 'Erreur de synchronisation';
  return state.lastSync === undefined ? 'Jamais synchronisé' : `Synchronisé ${frenchTimeAgo(state.lastSync, now)}`;
}
