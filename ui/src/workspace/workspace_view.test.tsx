// The workspace's flows as the entry editor drives them: the content area's component is replaced
// by a probe that keeps the inputs the workspace hands it.
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { act, cleanup, render, waitFor } from '@testing-library/preact';
import { I18nProvider } from '../i18n/i18n_provider';
import { createMemoryAdapter } from '../store/memory_adapter';
import { StorageProvider } from '../store/storage_provider';
import type { StorageAdapter } from '../store/types';
import type { EntryEditorProps } from './editor/entry_editor';
import { makeEntry } from './list/entry_fixture';
import { WorkspaceView, workspaceOpening } from './workspace_view';

const handedIn: EntryEditorProps[] = [];
vi.mock('./editor/entry_editor', () => ({
  EntryEditor: (props: EntryEditorProps) => {
    handedIn.push(props);
    return null;
  },
}));
const latest = () => handedIn[handedIn.length - 1];
// The index lives in the core; these flows run without a search.
vi.mock('./search/search_index', () => ({
  useSearchIndex: () => ({
    query: '',
    setQuery: () => {},
    prepare: () => {},
    results: new Set<string>(),
    isSearching: false,
  }),
}));

// The sync engine lives in the core; these flows run without its state in the sidebar.
vi.mock('../sync/sync_footer_status', () => ({ SyncFooterStatus: () => null }));

async function showWorkspace(storage: StorageAdapter) {
  const start = await storage.openWorkspace(workspaceOpening());
  render(
    <StorageProvider adapter={storage}>
      <I18nProvider>
        <WorkspaceView start={start} />
      </I18nProvider>
    </StorageProvider>,
  );
  await waitFor(() => expect(handedIn.length).toBeGreaterThan(0));
}

describe('WorkspaceView flows', () => {
  let storage: StorageAdapter;

  beforeEach(async () => {
    handedIn.length = 0;
    storage = createMemoryAdapter();
    await storage.seedSettings();
  });
  afterEach(() => cleanup());

  test('a save reaches the entry it was handed in with, even after another entry became current', async () => {
    await storage.saveEntry(makeEntry('older', 1_000, { title: 'Ancienne' }));
    await storage.saveEntry(makeEntry('newer', 2_000, { title: 'Récente', mood: 'calm' }));
    await showWorkspace(storage);
    await waitFor(() => expect(latest().entry?.id).toBe('newer'));
    const saveNewer = latest().onSave;

    act(() => latest().onNext!());
    await waitFor(() => expect(latest().entry?.id).toBe('older'));
    await act(async () => {
      await saveNewer({ title: 'Récente, revue', content: 'Texte', tags: [], folderId: undefined, mood: undefined });
    });

    const stored = await storage.getEntry('newer');
    expect(stored).toMatchObject({ title: 'Récente, revue', content: 'Texte' });
    expect(stored?.mood).toBeUndefined();
    expect(stored!.dateModified).toBeGreaterThan(2_000);
    expect((await storage.getEntry('older'))?.title).toBe('Ancienne');
    // The list has been read again: the new version is what the workspace hands in next.
    act(() => latest().onPrevious!());
    await waitFor(() => expect(latest().entry?.title).toBe('Récente, revue'));
  });

  test('with no entry the save does nothing, and the neighbours are absent', async () => {
    const saveEntry = vi.spyOn(storage, 'saveEntry');
    await showWorkspace(storage);
    expect(latest().entry).toBeUndefined();
    expect(latest().onPrevious).toBeUndefined();
    expect(latest().onNext).toBeUndefined();
    await act(async () => {
      await latest().onSave({ title: 'Perdu', content: '', tags: [], folderId: undefined, mood: undefined });
    });
    expect(saveEntry).not.toHaveBeenCalled();
  });

  test('tags created in the editor join the list in the locale order', async () => {
    await storage.saveTag({ id: 't1', name: 'Zèbre' });
    await storage.saveTag({ id: 't2', name: 'avion' });
    await showWorkspace(storage);
    await waitFor(() => expect(latest().tags.map((tag) => tag.name)).toEqual(['Zèbre', 'avion']));
    act(() => latest().onTagCreated({ id: 't3', name: 'école' }));
    await waitFor(() => expect(latest().tags.map((tag) => tag.name)).toEqual(['avion', 'école', 'Zèbre']));
  });
});
