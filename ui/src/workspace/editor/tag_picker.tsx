import { useEffect, useRef, useState } from 'preact/hooks';
import { useAnchoredPanel } from '../../components/anchored_panel';
import { useI18n } from '../../i18n/i18n_provider';
import { fill } from '../../i18n/translate';
import { useStorage } from '../../store/storage_provider';
import type { Tag } from '../../store/types';
import { listedTags, offeredTagName } from './tag_listing';
import './tag_picker.css';

export interface TagPickerProps {
  selectedTagIds: readonly string[];
  allTags: readonly Tag[];
  onTagsChange: (tagIds: string[]) => void;
  /** Called with each tag once it is stored, before onTagsChange. */
  onTagCreated: (tag: Tag) => void;
}

/** The entry's tags as chips, and a drop-down to attach, detach and create tags. */
export function TagPicker({ selectedTagIds, allTags, onTagsChange, onTagCreated }: TagPickerProps) {
  const { t } = useI18n();
  const storage = useStorage();
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const root = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLInputElement>(null);
  const selection = useRef(selectedTagIds);
  selection.current = selectedTagIds;
  const creating = useRef(false);
  const { anchor, panel } = useAnchoredPanel<HTMLDivElement, HTMLDivElement>(open, 'below');

  const close = () => {
    setOpen(false);
    setSearch('');
  };

  useEffect(() => {
    const onPress = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) close();
    };
    window.addEventListener('pointerdown', onPress);
    return () => window.removeEventListener('pointerdown', onPress);
  }, []);

  useEffect(() => {
    if (open) field.current?.focus();
  }, [open]);

  const known = new Map(allTags.map((tag) => [tag.id, tag]));
  const chips = selectedTagIds.flatMap((id) => known.get(id) ?? []);
  const listed = listedTags(allTags, selectedTagIds, search);
  const offered = offeredTagName(allTags, search);

  const toggle = (tagId: string) => {
    const ids = selection.current;
    onTagsChange(ids.includes(tagId) ? ids.filter((id) => id !== tagId) : [...ids, tagId]);
  };

  const create = async () => {
    if (offered === undefined || creating.current) return;
    creating.current = true;
    const tag: Tag = { id: storage.generateId(), name: offered };
    try {
      await storage.saveTag(tag);
    } catch {
      return; // nothing is shown; the text stays as typed
    } finally {
      creating.current = false;
    }
    onTagCreated(tag);
    onTagsChange([...selection.current, tag.id]);
    setSearch('');
  };

  return (
    <div class="tag-picker" ref={root}>
      <div ref={anchor} class="tag-picker__chips" onClick={() => setOpen(true)}>
        {chips.map((tag) => (
          <span key={tag.id} class="tag-chip">
            {tag.name}
            <button
              type="button"
              class="tag-chip__remove"
              aria-label={fill(t('entry.removeTagNamed'), { name: tag.name })}
              onClick={(event) => {
                event.stopPropagation();
                toggle(tag.id);
              }}
            >
              ×
            </button>
          </span>
        ))}
        <span class="tag-picker__hint">{selectedTagIds.length === 0 ? t('entry.tagHint') : '+'}</span>
      </div>
      {open && (
        <div ref={panel} class="tag-picker__dropdown">
          <div class="tag-picker__search">
            <input
              ref={field}
              class="tag-picker__field"
              value={search}
              placeholder={t('entry.tagSearch')}
              onInput={(event) => setSearch(event.currentTarget.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter') {
                  event.preventDefault();
                  void create();
                } else if (event.key === 'Escape') {
                  close();
                }
              }}
            />
          </div>
          <div class="tag-picker__list" role="listbox" aria-multiselectable="true">
            {offered !== undefined && (
              <button type="button" class="tag-picker__create" onClick={() => void create()}>
                + {t('entry.createTag')} <strong>"{offered}"</strong>
              </button>
            )}
            {listed.length === 0 && offered === undefined && <p class="tag-picker__empty">{t('entry.noTagFound')}</p>}
            {listed.map((tag) => {
              const selected = selectedTagIds.includes(tag.id);
              return (
                <button
                  key={tag.id}
                  type="button"
                  role="option"
                  aria-selected={selected}
                  class={`tag-picker__row${selected ? ' tag-picker__row--selected' : ''}`}
                  onClick={() => toggle(tag.id)}
                >
                  <span>{tag.name}</span>
                  {selected && (
                    <span class="tag-picker__check" aria-hidden="true">
                      ✓
                    </span>
                  )}
                </button>
              );
            })}
          </div>
        </div>
      )}
    </div>
  );
}
