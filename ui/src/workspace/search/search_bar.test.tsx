import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { I18nProvider } from '../../i18n/i18n_provider';
import { translator } from '../../i18n/translate';
import { SearchBar, resultLine } from './search_bar';

function bar(query: string, props: { resultCount?: number; isSearching?: boolean } = {}) {
  const onChange = vi.fn();
  render(
    <I18nProvider initialLang="fr">
      <SearchBar query={query} onChange={onChange} resultCount={props.resultCount} isSearching={props.isSearching ?? false} />
      <button type="button">ailleurs</button>
    </I18nProvider>,
  );
  return { onChange, field: screen.getByPlaceholderText('Rechercher... (Ctrl+F)') as HTMLInputElement };
}

describe('SearchBar', () => {
  afterEach(cleanup);

  test.each([
    [0, 'Aucun résultat'],
    [1, '1 entrée'],
    [2, '2 entrées'],
    [120, '120 entrées'],
  ])('the result line for %i reads %j', (count, text) => {
    expect(resultLine(count, translator('fr'))).toBe(text);
  });

  test('the result line shows only while searching', () => {
    bar('  ', { isSearching: false });
    expect(screen.queryByText('Aucun résultat')).toBeNull();
    cleanup();
    bar('x', { isSearching: true, resultCount: 0 });
    expect(screen.getByText('Aucun résultat')).toBeTruthy();
  });

  test('Ctrl+F or Cmd+F focuses the field and stops the host find; with Shift it does nothing', () => {
    const { field } = bar('');
    const shifted = new KeyboardEvent('keydown', { key: 'F', ctrlKey: true, shiftKey: true, cancelable: true });
    window.dispatchEvent(shifted);
    expect(document.activeElement).not.toBe(field);
    expect(shifted.defaultPrevented).toBe(false);
    for (const modifier of [{ ctrlKey: true }, { metaKey: true }]) {
      field.blur();
      const press = new KeyboardEvent('keydown', { key: 'f', cancelable: true, ...modifier });
      window.dispatchEvent(press);
      expect(document.activeElement).toBe(field);
      expect(press.defaultPrevented).toBe(true);
    }
  });

  test('Escape in the field clears it and leaves it; Escape elsewhere is left to others', () => {
    const { field, onChange } = bar('été');
    fireEvent.keyDown(screen.getByText('ailleurs'), { key: 'Escape' });
    expect(onChange).not.toHaveBeenCalled();
    field.focus();
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(onChange).toHaveBeenCalledWith('');
    expect(document.activeElement).not.toBe(field);
  });

  test('the clear button empties the query and leaves the focus in the field', () => {
    const { field, onChange } = bar('été');
    field.focus();
    const clear = screen.getByLabelText('Effacer la recherche');
    const press = fireEvent.mouseDown(clear);
    fireEvent.click(clear);
    expect(press).toBe(false); // the press was not allowed to take the focus
    expect(onChange).toHaveBeenCalledWith('');
    expect(document.activeElement).toBe(field);
  });
});
