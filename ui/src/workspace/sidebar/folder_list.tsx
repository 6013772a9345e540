import { useI18n } from '../../i18n/i18n_provider';
import type { Folder } from '../../store/types';

export interface FolderListProps {
  folders: readonly Folder[];
  selectedFolderId: string | undefined;
  onSelectFolder: (folderId: string | undefined) => void;
  onDeleteFolder: (folderId: string) => void;
}

/** "Toutes les entrées" then one row per folder, each with a "×" shown while the pointer is over it. */
export function FolderList({ folders, selectedFolderId, onSelectFolder, onDeleteFolder }: FolderListProps) {
  const { t } = useI18n();
  const rowClass = (selected: boolean) => `folder-row${selected ? ' folder-row--selected' : ''}`;
  return (
    <ul class="folder-list">
      <li class={rowClass(selectedFolderId === undefined)}>
        <button
          type="button"
          class="folder-row__select"
          aria-current={selectedFolderId === undefined ? 'true' : undefined}
          onClick={() => onSelectFolder(undefined)}
        >
          <span class="folder-row__name">{t('folder.all')}</span>
        </button>
      </li>
      {folders.map((folder) => (
        <li key={folder.id} class={rowClass(folder.id === selectedFolderId)}>
          <button
            type="button"
            class="folder-row__select"
            aria-current={folder.id === selectedFolderId ? 'true' : undefined}
            onClick={() => onSelectFolder(folder.id)}
          >
            <span class="folder-square" style={{ backgroundColor: folder.color }} />
            <span class="folder-row__name">{folder.name}</span>
          </button>
          <button
            type="button"
            class="folder-row__delete"
            title={t('common.delete')}
            aria-label={`${t('folder.deleteNamed')} ${folder.name}`}
            onClick={() => onDeleteFolder(folder.id)}
          >
            ×
          </button>
        </li>
      ))}
    </ul>
  );
}
