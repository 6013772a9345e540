// The three export formats, in the order the dialog lists them.

export type ExportFormatId = 'json' | 'markdown' | 'zip';

export interface ExportFormat {
  id: ExportFormatId;
  icon: string;
  label: string;
  description: string;
}

export const exportFormats: readonly ExportFormat[] = [
  {
    id: 'json',
    icon: '📦',
    label: 'JSON',
    description: 'Sauvegarde des données, sans les photos (elles sont dans le ZIP complet). Idéal pour restaurer ou migrer.',
  },
  {
    id: 'markdown',
    icon: '📝',
    label: 'Markdown',
    description: 'Un fichier .md par entrée, avec métadonnées. Lisible partout.',
  },
  {
    id: 'zip',
    icon: '🗂️',
    label: 'ZIP complet',
    description: 'Données + photos. Archive autonome et pérenne.',
  },
];
