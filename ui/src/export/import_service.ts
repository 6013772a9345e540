// ImportService: an import of one of the journal's exports, run from the export dialog. In the
// application window the core shows the system's file chooser and imports the chosen file
// (POST /api/import/choose); where the core has no window (the devserver in a browser, which
// answers {"chooser": false}), the page picks the file itself and sends its bytes (POST
// /api/import, an ArrayBuffer: the window's transport cannot carry File or Blob bodies). Either
// way the page follows the core's job.
import { useCallback, useState } from 'preact/hooks';
import { apiBytes, apiJson } from '../api/client';
import { followJob } from '../api/jobs';
import { announceJournalChanged } from '../store/journal_changed';

export interface ImportCounts {
  added: number;
  updated: number;
  unchanged: number;
}

export interface ImportSummary {
  entries: ImportCounts;
  folders: ImportCounts;
  tags: ImportCounts;
  photos: ImportCounts;
}

export interface ImportService {
  importing: boolean;
  progress: number;
  /** The last import's counts, or its failure's message; none before the first. */
  summary?: ImportSummary;
  error?: string;
  /** Asks the core for its file chooser; false when it has none and the page must pick the file. */
  importWithHostChooser: () => Promise<boolean>;
  /** Imports a file the page picked. */
  importFile: (file: File) => Promise<void>;
}

const decoder = new TextDecoder();

export function useImportService(): ImportService {
  const [importing, setImporting] = useState(false);
  const [progress, setProgress] = useState(0);
  const [summary, setSummary] = useState<ImportSummary>();
  const [error, setError] = useState<string>();

  /** Runs the import job the start function begins; resolves false when no job was started. */
  const run = useCallback(async (start: () => Promise<string | undefined>): Promise<boolean> => {
    setImporting(true);
    setProgress(0);
    setSummary(undefined);
    setError(undefined);
    try {
      const jobId = await start();
      if (jobId === undefined) return false;
      const status = await followJob(jobId, setProgress);
      if (status.counts) {
        setSummary(status.counts as ImportSummary);
        announceJournalChanged();
      }
      return true;
    } catch (failure) {
      setError(failure instanceof Error ? failure.message : String(failure));
      return true;
    } finally {
      setImporting(false);
    }
  }, []);

  const importWithHostChooser = useCallback(
    () =>
      run(async () => (await apiJson<{ jobId?: string; chooser?: false }>('POST', '/api/import/choose')).jobId),
    [run],
  );

  const importFile = useCallback(
    async (file: File) => {
      await run(async () => {
        const answer = await apiBytes('POST', '/api/import', await file.arrayBuffer());
        return (JSON.parse(decoder.decode(answer)) as { jobId: string }).jobId;
      });
    },
    [run],
  );

  return { importing, progress, summary, error, importWithHostChooser, importFile };
}
