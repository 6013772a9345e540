/** The colours offered for a folder, in the order shown; the first is the default. */
export const folderColors = [
  '#6366f1',
  '#8b5cf6',
  '#ec4899',
  '#ef4444',
  '#f97316',
  '#eab308',
  '#22c55e',
  '#14b8a6',
  '#3b82f6',
  '#64748b',
] as const;

export type FolderColor = (typeof folderColors)[number];
