import { useI18n } from '../../i18n/i18n_provider';
import type { Folder } from '../../store/types';
import { ToolbarMenu } from '../../components/toolbar_menu';

export interface FolderMenuProps {
  folders: readonly Folder[];
  folderId: string | undefined;
  open: boolean;
  onToggle: () => void;
  onChoose: (folderId: string | undefined) => void;
}

/** The toolbar's folder button and, while open, its menu: "Aucun dossier" then every folder. */
export function FolderMenu({ folders, folderId, open, onToggle, onChoose }: FolderMenuProps) {
  const { t } = useI18n();
  const current = folders.find((folder) => folder.id === folderId);
  const label = (
    <>
      <span aria-hidden="true">📁</span>
      <span>{current ? current.name : t('entry.folder')}</span>
      {current && <span class="folder-swatch" style={{ background: current.color }} />}
    </>
  );
  return (
    <ToolbarMenu label={label} filled={current !== undefined} open={open} onToggle={onToggle} placement="below">
      <button type="button" role="menuitem" class="editor-menu__item" onClick={() => onChoose(undefined)}>
        {t('entry.noFolder')}
      </button>
      {folders.map((folder) => (
        <button
          key={folder.id}
          type="button"
          role="menuitem"
          class={`editor-menu__item${folder.id === folderId ? ' editor-menu__item--current' : ''}`}
          onClick={() => onChoose(folder.id)}
        >
          <span class="folder-swatch" style={{ background: folder.color }} />
          {folder.name}
        </button>
      ))}
    </ToolbarMenu>
  );
}
