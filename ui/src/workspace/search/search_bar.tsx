import { useEffect, useRef } from 'preact/hooks';
import { useI18n } from '../../i18n/i18n_provider';
import { countText, type Translate } from '../../i18n/translate';
import { CrossIcon, SearchIcon } from '../../components/icons';
import './search_bar.css';

export interface SearchBarProps {
  query: string;
  onChange: (query: string) => void;
  /** The field took the focus: a search is about to start. */
  onSearchStart?: () => void;
  /** The number of matching entries, given while searching. */
  resultCount?: number;
  isSearching: boolean;
}

/** "Aucun résultat", "1 entrée", "{n} entrées". */
export function resultLine(count: number, t: Translate): string {
  return count === 0 ? t('nav.noResults') : countText(t, 'nav.results', count);
}

/** The sidebar's search field, with Ctrl/Cmd+F to reach it, Escape and "×" to clear it, and the result count. */
export function SearchBar({ query, onChange, onSearchStart, resultCount, isSearching }: SearchBarProps) {
  const { t } = useI18n();
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => {
    // The key that types a lower-case f: with Shift or Caps Lock it types F and is left alone.
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && event.key === 'f') {
        event.preventDefault();
        field.current?.focus();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  return (
    <div class="search-bar">
      <span class="search-bar__icon">
        <SearchIcon size={16} />
      </span>
      <input
        ref={field}
        class="search-bar__field"
        type="text"
        value={query}
        placeholder={`${t('nav.search')} (Ctrl+F)`}
        onFocus={onSearchStart}
        onInput={(event) => onChange(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key === 'Escape') {
            onChange('');
            event.currentTarget.blur();
          }
        }}
      />
      {query !== '' && (
        <button
          type="button"
          class="search-bar__clear"
          aria-label={t('nav.clearSearch')}
          tabIndex={-1}
          // Pressing the button leaves the keyboard focus where it is.
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => onChange('')}
        >
          <CrossIcon size={14} />
        </button>
      )}
      {isSearching && <p class="search-bar__results">{resultLine(resultCount ?? 0, t)}</p>}
    </div>
  );
}
