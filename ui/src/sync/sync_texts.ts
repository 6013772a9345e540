// The texts of the sync that depend on the engine's state.
import { fill, type Translate } from '../i18n/translate';
import type { SyncStatus } from './sync_api';

const statusKeys: Partial<Record<string, string>> = {
  syncing: 'sync.statusSyncing',
  success: 'sync.statusSuccess',
  error: 'sync.statusError',
};

/** The text shown for a status when the engine gives no details; empty for "idle" and unknown ones. */
export function syncStatusLabel(status: SyncStatus | string, t: Translate): string {
  const key = statusKeys[status];
  return key === undefined ? '' : t(key);
}

const twoDigits = (value: number) => String(value).padStart(2, '0');

/** A time in local time, numeric form: "14/12/2025 09:05". */
export function formatSyncDate(time: number): string {
  const date = new Date(time);
  const day = `${twoDigits(date.getDate())}/${twoDigits(date.getMonth() + 1)}/${date.getFullYear()}`;
  return `${day} ${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}

/** How long ago a time was, in the sidebar's short form: "à l’instant", "il y a 3 min". */
function timeAgo(time: number, now: number, t: Translate): string {
  const minutes = Math.floor(Math.max(0, now - time) / 60_000);
  if (minutes < 1) return t('sync.justNow');
  if (minutes < 60) return fill(t('sync.minutesAgo'), { n: minutes });
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return fill(t('sync.hoursAgo'), { n: hours });
  return fill(t('sync.daysAgo'), { n: Math.floor(hours / 24) });
}

/** The sidebar's line on the automatic sync: a run under way, its error, or when it last succeeded. */
export function syncFooterText(
  state: { status: SyncStatus; progress: number; lastSync?: number },
  now: number,
  t: Translate,
): string {
  if (state.status === 'syncing') {
    return state.progress > 0 ? fill(t('sync.footerProgress'), { progress: state.progress }) : t('sync.footerSyncing');
  }
  if (state.status === 'error') return t('sync.statusError');
  if (state.lastSync === undefined) return t('sync.footerNever');
  return fill(t('sync.footerSynced'), { ago: timeAgo(state.lastSync, now, t) });
}
