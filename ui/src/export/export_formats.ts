// The three export formats, in the order the dialog lists them.

export type ExportFormatId = 'json' | 'markdown' | 'zip';

/** A format's label and description are keys of the text tables. */
export interface ExportFormat {
  id: ExportFormatId;
  icon: string;
  labelKey: string;
  descriptionKey: string;
}

export const exportFormats: readonly ExportFormat[] = [
  {
    id: 'json',
    icon: '📦',
    labelKey: 'settings.exportJson',
    descriptionKey: 'settings.exportJsonDescription',
  },
  {
    id: 'markdown',
    icon: '📝',
    labelKey: 'settings.exportMarkdown',
    descriptionKey: 'settings.exportMarkdownDescription',
  },
  {
    id: 'zip',
    icon: '🗂️',
    labelKey: 'settings.exportZip',
    descriptionKey: 'settings.exportZipDescription',
  },
];
