import { describe, expect, test } from 'vitest';
import { translator } from '../i18n/translate';
import { formatSyncDate, syncFooterText, syncStatusLabel } from './sync_texts';

const t = translator('fr');

describe('sync texts', () => {
  test.each([
    [new Date(2025, 11, 14, 9, 5), '14/12/2025 09:05'],
    [new Date(2026, 0, 1, 0, 0), '01/01/2026 00:00'],
    [new Date(2024, 1, 29, 23, 59, 59, 999), '29/02/2024 23:59'],
  ])('%s is written in the French numeric form', (time, text) => {
    expect(formatSyncDate(time.getTime())).toBe(text);
  });

  test.each([
    ['syncing', 'Synchronisation en cours…'],
    ['success', 'Synchronisation réussie'],
    ['error', 'Erreur de synchronisation'],
    ['idle', ''],
    ['paused', ''],
  ])('the status %s reads "%s"', (status, label) => {
    expect(syncStatusLabel(status, t)).toBe(label);
  });

  const now = Date.UTC(2026, 11, 16, 12, 0);
  const minute = 60_000;
  test.each([
    [{ status: 'success', progress: 100, lastSync: now - 3 * minute }, 'Synchronisé il y a 3 min'],
    [{ status: 'idle', progress: 0, lastSync: now - 59_999 }, 'Synchronisé à l’instant'],
    [{ status: 'idle', progress: 0, lastSync: now + 5000 }, 'Synchronisé à l’instant'],
    [{ status: 'idle', progress: 0, lastSync: now - 59 * minute }, 'Synchronisé il y a 59 min'],
    [{ status: 'idle', progress: 0, lastSync: now - 60 * minute }, 'Synchronisé il y a 1 h'],
    [{ status: 'idle', progress: 0, lastSync: now - 49 * 60 * minute }, 'Synchronisé il y a 2 j'],
    [{ status: 'idle', progress: 0 }, 'Jamais synchronisé'],
    [{ status: 'syncing', progress: 0, lastSync: now }, 'Synchronisation…'],
    [{ status: 'syncing', progress: 40, lastSync: now }, 'Synchronisation… 40 %'],
    [{ status: 'error', progress: 0, lastSync: now }, 'Erreur de synchronisation'],
  ] as const)('the sidebar line for %o reads "%s"', (state, text) => {
    expect(syncFooterText(state, now, t)).toBe(text);
  });
});
