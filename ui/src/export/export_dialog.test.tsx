import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { ExportDialog } from './export_dialog';
import { jobPollInterval } from '../api/jobs';

type JobAnswer = { state: 'running' | 'done' | 'failed'; progress: number; fileName?: string; error?: string };

/** The core's export endpoints: each poll of the job gets the next answer of the list. */
function fakeCore(answers: JobAnswer[]) {
  const requests: string[] = [];
  const fetchMock = vi.fn(async (path: string, init?: RequestInit) => {
    requests.push(`${init?.method ?? 'GET'} ${path}`);
    const body = path.startsWith('/api/export/') ? { jobId: '7' } : answers.shift();
    return new Response(JSON.stringify(body), { status: path.startsWith('/api/export/') ? 202 : 200 });
  });
  vi.stubGlobal('fetch', fetchMock);
  return requests;
}

const formatButton = (label: string) => screen.getByText(label).closest('button') as HTMLButtonElement;
const allFormatButtons = () => ['JSON', 'Markdown', 'ZIP complet'].map(formatButton);
const closeButton = () => screen.getByRole('button', { name: 'Fermer' }) as HTMLButtonElement;

describe('ExportDialog', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  test('lists the three formats with the note, and nothing in progress', () => {
    render(<ExportDialog onClose={() => {}} />);
    expect(screen.getByText('Exporter mes données')).toBeTruthy();
    expect(screen.getByText('Sauvegarde complète des données. Idéal pour restaurer ou migrer.')).toBeTruthy();
    expect(screen.getByText('Un fichier .md par entrée, avec métadonnées. Lisible partout.')).toBeTruthy();
    expect(screen.getByText('Données + photos. Archive autonome et pérenne.')).toBeTruthy();
    expect(screen.getByText('Vos données ne quittent jamais votre appareil.')).toBeTruthy();
    expect(screen.queryByText('Export en cours…')).toBeNull();
    expect(allFormatButtons().every((button) => !button.disabled)).toBe(true);
  });

  test('shows the progress of the job while it runs, then closes', async () => {
    const requests = fakeCore([
      { state: 'running', progress: 23 },
      { state: 'running', progress: 68 },
      { state: 'done', progress: 100, fileName: 'journal-complet-2025-03-14.zip' },
    ]);
    const onClose = vi.fn();
    render(<ExportDialog onClose={onClose} />);
    fireEvent.click(formatButton('ZIP complet'));
    await vi.advanceTimersByTimeAsync(0);
    expect(screen.getByText('Export en cours…')).toBeTruthy();
    expect(screen.getByText('0%')).toBeTruthy();
    await vi.advanceTimersByTimeAsync(jobPollInterval);
    expect(screen.getByText('23%')).toBeTruthy();
    expect(allFormatButtons().every((button) => button.disabled)).toBe(true);
    expect(closeButton().disabled).toBe(true);
    expect(screen.queryByText('Vos données ne quittent jamais votre appareil.')).toBeNull();

    await vi.advanceTimersByTimeAsync(jobPollInterval);
    expect(screen.getByText('68%')).toBeTruthy();
    expect((document.querySelector('.export-dialog__bar') as HTMLElement).style.width).toBe('68%');
    expect(onClose).not.toHaveBeenCalled();

    await vi.advanceTimersByTimeAsync(jobPollInterval);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(requests).toEqual(['POST /api/export/zip', 'GET /api/jobs/7', 'GET /api/jobs/7', 'GET /api/jobs/7']);
  });

  test('stays open after a failure, buttons enabled again, showing nothing', async () => {
    fakeCore([
      { state: 'running', progress: 40 },
      { state: 'failed', progress: 40, error: 'cannot write the archive: No space left on device' },
    ]);
    const onClose = vi.fn();
    render(<ExportDialog onClose={onClose} />);
    fireEvent.click(formatButton('Markdown'));
    await vi.advanceTimersByTimeAsync(2 * jobPollInterval);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.queryByText('Export en cours…')).toBeNull();
    expect(screen.getByText('Vos données ne quittent jamais votre appareil.')).toBeTruthy();
    expect(allFormatButtons().every((button) => !button.disabled)).toBe(true);
    expect(closeButton().disabled).toBe(false);
    expect(document.body.textContent).not.toContain('No space left');
  });
});
