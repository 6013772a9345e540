import type { Entry, Folder, Tag } from '../store/types';
import type { EntryPatch } from './entry_list_model';
import { useI18n } from '../i18n/i18n_provider';
import { BookIcon } from './icons';
import './entry_preview.css';

/** The entry editor's inputs; this read-only view uses only the entry and the header's actions. */
export interface EntryPreviewProps {
  entry: Entry | undefined;
  folders: readonly Folder[];
  tags: readonly Tag[];
  onSave: (patch: EntryPatch) => Promise<void>;
  onDelete: () => void;
  onTagCreated: (tag: Tag) => void;
  onPrevious?: () => void;
  onNext?: () => void;
}

/** The content area's read-only view of the current entry, with navigation and deletion. */
export function EntryPreview({ entry, onDelete, onPrevious, onNext }: EntryPreviewProps) {
  const { t } = useI18n();
  if (!entry) return <EmptyState />;
  return (
    <article class="entry-preview">
      <header class="entry-preview__header">
        <div class="entry-preview__nav">
          <button type="button" class="entry-preview__step" disabled={!onPrevious} onClick={onPrevious}>
            {`← ${t('entry.previous')}`}
          </button>
          <button type="button" class="entry-preview__step" disabled={!onNext} onClick={onNext}>
            {`${t('entry.next')} →`}
          </button>
        </div>
        <button type="button" class="entry-preview__delete" onClick={onDelete}>
          {t('entry.delete')}
        </button>
      </header>
      <div class="entry-preview__body">
        <input class="entry-preview__title" readOnly value={entry.title} placeholder={t('entry.titlePlaceholder')} />
        <textarea
          class="entry-preview__content"
          readOnly
          value={entry.content}
          placeholder={t('entry.contentPlaceholder')}
        />
      </div>
    </article>
  );
}

function EmptyState() {
  const { t } = useI18n();
  return (
    <div class="entry-empty">
      <span class="entry-empty__icon">
        <BookIcon size={48} />
      </span>
      <p class="entry-empty__title">{t('common.noEntries')}</p>
      <p class="entry-empty__hint">Créez une nouvelle entrée ou sélectionnez une date</p>
    </div>
  );
}
