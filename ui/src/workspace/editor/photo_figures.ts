// The figures the photo panel shows: a batch's progress and the photos' count and total size.

/** Halves go up, as Math.round does for the positive numbers used here. */
const roundHalfUp = (value: number) => Math.round(value);

/** The share of a batch already stored, in whole percent. */
export function batchProgress(stored: number, total: number): number {
  return roundHalfUp((stored / total) * 100);
}

/** "0 Ko" to "1024 Ko" below a mebibyte, then "1.0 Mo", with one decimal. */
export function formatTotalSize(bytes: number): string {
  const mebibyte = 1024 * 1024;
  if (bytes < mebibyte) return `${roundHalfUp(bytes / 1024)} Ko`;
  // bytes × 10 ÷ 2^20 is exact in binary: a value halfway between two tenths rounds up as it should.
  return `${(roundHalfUp((bytes * 10) / mebibyte) / 10).toFixed(1)} Mo`;
}

/** "3 photos · 1.5 Mo" */
export function photoCountAndSize(photos: readonly { size: number }[]): string {
  const count = photos.length;
  const total = photos.reduce((sum, photo) => sum + photo.size, 0);
  return `${count} photo${count > 1 ? 's' : ''} · ${formatTotalSize(total)}`;
}
