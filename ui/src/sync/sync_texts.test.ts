import { describe, expect, test } from 'vitest';
import { formatSyncDate, syncStatusLabel } from './sync_texts';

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
    expect(syncStatusLabel(status)).toBe(label);
  });
});
