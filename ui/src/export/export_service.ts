// ExportService: the state of the exports run from one opening of the export dialog. The core
// builds the file and saves it into the download folder (POST /api/export/:format); the page
// follows the job's progress and learns where the file went.
import { useCallback, useState } from 'preact/hooks';
import { apiJson } from '../api/client';
import { followJob } from '../api/jobs';
import type { ExportFormatId } from './export_formats';

/** How long the progress keeps its last value after an export ends. */
export const progressResetDelay = 1500;

/** Where the core saved an export: the file's name inside the folder. */
export interface SavedExport {
  fileName: string;
  folder: string;
}

export interface ExportService {
  exporting: boolean;
  progress: number;
  /** Resolves once the file is saved; rejects, after resetting the state, when the export failed. */
  exportData: (format: ExportFormatId) => Promise<SavedExport>;
}

export function useExportService(): ExportService {
  const [exporting, setExporting] = useState(false);
  const [progress, setProgress] = useState(0);

  const exportData = useCallback(async (format: ExportFormatId) => {
    setExporting(true);
    setProgress(0);
    try {
      const { jobId } = await apiJson<{ jobId: string }>('POST', `/api/export/${format}`);
      const status = await followJob(jobId, setProgress);
      return { fileName: String(status.fileName), folder: String(status.folder) };
    } finally {
      setExporting(false);
      setTimeout(() => setProgress(0), progressResetDelay);
    }
  }, []);

  return { exporting, progress, exportData };
}
