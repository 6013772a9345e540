import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { I18nProvider } from '../i18n/i18n_provider';
import { translator } from '../i18n/translate';
import { ExportDialog, countsText } from './export_dialog';
import { jobPollInterval } from '../api/jobs';

type JobAnswer = { state: 'running' | 'done' | 'failed'; progress: number; error?: string; [member: string]: unknown };

/**
 * The core's export and import endpoints: each poll of the job gets the next answer of the list;
 * there is no window's file chooser, as in the devserver.
 */
function fakeCore(answers: JobAnswer[]) {
  const requests: string[] = [];
  const bodies: unknown[] = [];
  const fetchMock = vi.fn(async (path: string, init?: RequestInit) => {
    requests.push(`${init?.method ?? 'GET'} ${path}`);
    if (init?.body !== undefined) bodies.push(init.body);
    if (path === '/api/import/choose') return new Response(JSON.stringify({ chooser: false }));
    if (path.startsWith('/api/jobs/')) return new Response(JSON.stringify(answers.shift()));
    return new Response(JSON.stringify({ jobId: '7' }), { status: 202 });
  });
  vi.stubGlobal('fetch', fetchMock);
  return { requests, bodies };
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
    render(<ExportDialog onClose={() => {}} />, { wrapper: I18nProvider });
    expect(screen.getByText('Exporter mes données')).toBeTruthy();
    expect(
      screen.getByText('Sauvegarde des données, sans les photos (elles sont dans le ZIP complet). Idéal pour restaurer ou migrer.'),
    ).toBeTruthy();
    expect(screen.getByText('Un fichier .md par entrée, avec métadonnées. Lisible partout.')).toBeTruthy();
    expect(screen.getByText('Données + photos. Archive autonome et pérenne.')).toBeTruthy();
    expect(screen.getByText('Vos données ne quittent jamais votre appareil.')).toBeTruthy();
    expect(screen.queryByText('Export en cours…')).toBeNull();
    expect(allFormatButtons().every((button) => !button.disabled)).toBe(true);
  });

  test('shows the progress of the job while it runs, then where the file went', async () => {
    const { requests } = fakeCore([
      { state: 'running', progress: 23 },
      { state: 'running', progress: 68 },
      { state: 'done', progress: 100, fileName: 'journal-complet-2025-03-14.zip', folder: '/home/léa/Téléchargements' },
    ]);
    const onClose = vi.fn();
    render(<ExportDialog onClose={onClose} />, { wrapper: I18nProvider });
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
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByText('Fichier enregistré')).toBeTruthy();
    expect(screen.getByText('journal-complet-2025-03-14.zip')).toBeTruthy();
    expect(screen.getByText('dans /home/léa/Téléchargements')).toBeTruthy();
    expect(allFormatButtons().every((button) => !button.disabled)).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir le dossier' }));
    await vi.advanceTimersByTimeAsync(0);
    expect(requests).toEqual([
      'POST /api/export/zip',
      'GET /api/jobs/7',
      'GET /api/jobs/7',
      'GET /api/jobs/7',
      'POST /api/export/show-folder',
    ]);
  });

  test('stays open after a failure, buttons enabled again, showing nothing', async () => {
    fakeCore([
      { state: 'running', progress: 40 },
      { state: 'failed', progress: 40, error: 'cannot write the archive: No space left on device' },
    ]);
    const onClose = vi.fn();
    render(<ExportDialog onClose={onClose} />, { wrapper: I18nProvider });
    fireEvent.click(formatButton('Markdown'));
    await vi.advanceTimersByTimeAsync(2 * jobPollInterval);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.queryByText('Export en cours…')).toBeNull();
    expect(screen.getByText('Vos données ne quittent jamais votre appareil.')).toBeTruthy();
    expect(allFormatButtons().every((button) => !button.disabled)).toBe(true);
    expect(closeButton().disabled).toBe(false);
    expect(document.body.textContent).not.toContain('No space left');
  });

  test('imports the file the page picked when the core has no file chooser, then shows the counts', async () => {
    const counts = { added: 2, updated: 1, unchanged: 0 };
    const none = { added: 0, updated: 0, unchanged: 0 };
    const { requests, bodies } = fakeCore([
      { state: 'running', progress: 30 },
      { state: 'done', progress: 100, counts: { entries: counts, folders: none, tags: none, photos: none } },
    ]);
    const journalChanged = vi.fn();
    window.addEventListener('brivane:journal-changed', journalChanged);
    render(<ExportDialog onClose={() => {}} />, { wrapper: I18nProvider });
    const input = screen.getByLabelText('Fichier à importer') as HTMLInputElement;
    const picked = vi.fn();
    input.addEventListener('click', picked);
    fireEvent.click(screen.getByText('Importer une sauvegarde'));
    await vi.advanceTimersByTimeAsync(0);
    expect(picked).toHaveBeenCalledTimes(1);

    const file = new File(['{"version": "1.0"}'], 'journal-export-2025-03-14.json', { type: 'application/json' });
    Object.defineProperty(input, 'files', { value: [file], configurable: true });
    fireEvent.change(input);
    await vi.advanceTimersByTimeAsync(0);
    expect(screen.getByText('Import en cours…')).toBeTruthy();
    await vi.advanceTimersByTimeAsync(2 * jobPollInterval);
    expect(requests).toEqual(['POST /api/import/choose', 'POST /api/import', 'GET /api/jobs/7', 'GET /api/jobs/7']);
    expect(bodies[0]).toBeInstanceOf(ArrayBuffer);
    expect(screen.getByText('Import terminé')).toBeTruthy();
    expect(screen.getByText('Entrées : 2 ajoutées, 1 mise à jour, 0 inchangée')).toBeTruthy();
    expect(journalChanged).toHaveBeenCalledTimes(1);
    window.removeEventListener('brivane:journal-changed', journalChanged);
  });

  test('shows the message of the core when an import is refused', async () => {
    fakeCore([{ state: 'failed', progress: 0, error: 'Ce fichier n’est pas une exportation de Brivane.' }]);
    render(<ExportDialog onClose={() => {}} />, { wrapper: I18nProvider });
    const input = screen.getByLabelText('Fichier à importer') as HTMLInputElement;
    Object.defineProperty(input, 'files', { value: [new File(['x'], 'notes.txt')], configurable: true });
    fireEvent.change(input);
    await vi.advanceTimersByTimeAsync(jobPollInterval);
    expect(screen.getByRole('alert').textContent).toBe('Ce fichier n’est pas une exportation de Brivane.');
    expect(allFormatButtons().every((button) => !button.disabled)).toBe(true);
  });

  test.each([
    ['fr', true, { added: 2, updated: 1, unchanged: 0 }, '2 ajoutées, 1 mise à jour, 0 inchangée'],
    ['fr', true, { added: 0, updated: 3, unchanged: 5 }, '0 ajoutée, 3 mises à jour, 5 inchangées'],
    ['fr', false, { added: 1, updated: 2, unchanged: 3 }, '1 ajouté, 2 mis à jour, 3 inchangés'],
    ['en', true, { added: 2, updated: 1, unchanged: 0 }, '2 added, 1 updated, 0 unchanged'],
  ])('the import counts in %s (feminine: %s) of %o read %j', (language, feminine, counts, text) => {
    expect(countsText(translator(language), counts, feminine)).toBe(text);
  });
});
