import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { I18nProvider } from '../../i18n/i18n_provider';
import { StorageProvider } from '../../store/storage_provider';
import { createMemoryAdapter } from '../../store/memory_adapter';
import type { StorageAdapter, Tag } from '../../store/types';
import { TagPicker } from './tag_picker';

const travail: Tag = { id: 'tag-travail', name: 'Travail' };
const voyage: Tag = { id: 'tag-voyage', name: 'Voyage' };

function picker(selectedTagIds: string[], allTags: Tag[], adapter: StorageAdapter = createMemoryAdapter()) {
  const onTagsChange = vi.fn();
  const onTagCreated = vi.fn();
  const view = render(
    <StorageProvider adapter={adapter}>
      <TagPicker selectedTagIds={selectedTagIds} allTags={allTags} onTagsChange={onTagsChange} onTagCreated={onTagCreated} />
      <p>ailleurs</p>
    </StorageProvider>,
    { wrapper: I18nProvider },
  );
  return { ...view, onTagsChange, onTagCreated };
}

const open = (hint: string) => fireEvent.click(screen.getByText(hint));
const field = () => screen.getByPlaceholderText('Rechercher ou créer…') as HTMLInputElement;
const rows = () => screen.queryAllByRole('option').map((row) => row.textContent);

describe('TagPicker', () => {
  afterEach(cleanup);

  test('opening gives the search field the focus; with no tags the list says so', () => {
    picker([], []);
    open('+ Ajouter un tag…');
    expect(document.activeElement).toBe(field());
    expect(screen.getByText('Aucun tag trouvé')).toBeTruthy();
    expect(rows()).toEqual([]);
  });

  test('chips show the known selected tags; an unknown id shows nothing and stays selected', () => {
    const { onTagsChange } = picker(['tag-gone', 'tag-voyage'], [travail, voyage]);
    expect(screen.queryByText('Travail')).toBeNull();
    fireEvent.click(screen.getByLabelText('Retirer Voyage'));
    expect(onTagsChange).toHaveBeenCalledWith(['tag-gone']);
    expect(screen.queryByPlaceholderText('Rechercher ou créer…')).toBeNull();
  });

  test('rows attach and detach without closing; Escape and a press outside close and clear', () => {
    const { onTagsChange } = picker(['tag-voyage'], [travail, voyage]);
    open('+');
    expect(rows()).toEqual(['Travail', 'Voyage✓']); // the selected one last, checked
    fireEvent.click(screen.getByRole('option', { name: 'Travail' }));
    expect(onTagsChange).toHaveBeenLastCalledWith(['tag-voyage', 'tag-travail']);
    fireEvent.input(field(), { target: { value: 'voy' } });
    fireEvent.click(screen.getByRole('option', { name: 'Voyage' }));
    expect(onTagsChange).toHaveBeenLastCalledWith([]);
    expect(field().value).toBe('voy');
    fireEvent.keyDown(field(), { key: 'Escape' });
    expect(screen.queryByPlaceholderText('Rechercher ou créer…')).toBeNull();
    open('+');
    expect(field().value).toBe('');
    fireEvent.pointerDown(screen.getByText('ailleurs'));
    expect(screen.queryByPlaceholderText('Rechercher ou créer…')).toBeNull();
  });

  test('Enter creates the trimmed tag: stored first, then reported, then selected; the field empties', async () => {
    const adapter = createMemoryAdapter();
    const { onTagsChange, onTagCreated } = picker(['tag-voyage'], [travail, voyage], adapter);
    open('+');
    fireEvent.input(field(), { target: { value: '  Lecture  ' } });
    expect(screen.getByRole('button', { name: '+ Créer "Lecture"' })).toBeTruthy();
    fireEvent.keyDown(field(), { key: 'Enter' });
    await vi.waitFor(() => expect(onTagsChange).toHaveBeenCalled());
    const created = onTagCreated.mock.calls[0][0] as Tag;
    expect(created.name).toBe('Lecture');
    expect(await adapter.getTags()).toEqual([created]);
    expect(onTagsChange).toHaveBeenCalledWith(['tag-voyage', created.id]);
    expect(onTagCreated.mock.invocationCallOrder[0]).toBeLessThan(onTagsChange.mock.invocationCallOrder[0]);
    expect(field().value).toBe('');
  });

  test('Enter does nothing when the text names a tag in another case, or is only spaces', () => {
    const adapter = createMemoryAdapter();
    const saveTag = vi.spyOn(adapter, 'saveTag');
    picker([], [travail], adapter);
    open('+ Ajouter un tag…');
    for (const text of ['travail', '   ']) {
      fireEvent.input(field(), { target: { value: text } });
      expect(screen.queryByText(/Créer/)).toBeNull();
      fireEvent.keyDown(field(), { key: 'Enter' });
    }
    expect(saveTag).not.toHaveBeenCalled();
  });

  test('a tag that cannot be stored is neither reported nor selected, and the text stays', async () => {
    const adapter = createMemoryAdapter();
    const saveTag = vi.spyOn(adapter, 'saveTag').mockRejectedValue(new Error('disque plein'));
    const { onTagsChange, onTagCreated } = picker([], [], adapter);
    open('+ Ajouter un tag…');
    fireEvent.input(field(), { target: { value: 'Lecture' } });
    fireEvent.click(screen.getByRole('button', { name: '+ Créer "Lecture"' }));
    await vi.waitFor(() => expect(saveTag).toHaveBeenCalled());
    await Promise.resolve();
    expect(onTagCreated).not.toHaveBeenCalled();
    expect(onTagsChange).not.toHaveBeenCalled();
    expect(field().value).toBe('Lecture');
  });
});
