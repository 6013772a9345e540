// The figures the photo panel shows: a batch's progress and the photos' count and total size.
import { countText, fill, type Translate } from '../../i18n/translate';

/** Halves go up, as Math.round does for the positive numbers used here. */
const roundHalfUp = (value: number) => Math.round(value);

/** The share of a batch already stored, in whole percent. */
export function batchProgress(stored: number, total: number): number {
  return roundHalfUp((stored / total) * 100);
}

/** "0 Ko" to "1024 Ko" below a mebibyte, then "1.0 Mo", with one decimal. */
export function formatTotalSize(bytes: number, t: Translate): string {
  const mebibyte = 1024 * 1024;
  if (bytes < mebibyte) return fill(t('entry.kilobytes'), { size: roundHalfUp(bytes / 1024) });
  // bytes × 10 ÷ 2^20 is exact in binary: a value halfway between two tenths rounds up as it should.
  return fill(t('entry.megabytes'), { size: (roundHalfUp((bytes * 10) / mebibyte) / 10).toFixed(1) });
}

/** "3 photos · 1.5 Mo" */
export function photoCountAndSize(photos: readonly { size: number }[], t: Translate): string {
  const total = photos.reduce((sum, photo) => sum + photo.size, 0);
  return `${countText(t, 'entry.photoCount', photos.length)} · ${formatTotalSize(total, t)}`;
}
