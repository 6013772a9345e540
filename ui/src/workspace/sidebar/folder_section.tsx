import { useRef, useState } from 'preact/hooks';
import type { Folder } from '../../store/types';
import { useI18n } from '../../i18n/i18n_provider';
import { folderColors, type FolderColor } from './folder_colors';
import { FolderForm } from './folder_form';
import { FolderList } from './folder_list';
import { PlusIcon } from '../../components/icons';
import './folder_section.css';

export interface FolderSectionProps {
  folders: readonly Folder[];
  selectedFolderId: string | undefined;
  onSelectFolder: (folderId: string | undefined) => void;
  onCreateFolder: (name: string, color: FolderColor) => Promise<void>;
  onDeleteFolder: (folderId: string) => Promise<void>;
}

/** The "Dossiers" heading with its plus button, the inline new-folder form and the folder list. */
export function FolderSection({ folders, selectedFolderId, onSelectFolder, onCreateFolder, onDeleteFolder }: FolderSectionProps) {
  const { t } = useI18n();
  const [formOpen, setFormOpen] = useState(false);
  const [name, setName] = useState('');
  const [color, setColor] = useState<FolderColor>(folderColors[0]);
  const [saving, setSaving] = useState(false);
  // Read synchronously so that a second Enter pressed before the re-render is refused too.
  const savingNow = useRef(false);

  const closeAndEmpty = () => {
    setFormOpen(false);
    setName('');
  };

  const submit = async () => {
    const trimmed = name.trim();
    if (trimmed === '' || savingNow.current) return;
    savingNow.current = true;
    setSaving(true);
    try {
      await onCreateFolder(trimmed, color);
      setName('');
      setColor(folderColors[0]);
      setFormOpen(false);
    } catch {
      // The store refused: the form stays open with the name and colour as they were.
    } finally {
      savingNow.current = false;
      setSaving(false);
    }
  };

  const deleteFolder = async (folderId: string) => {
    if (!window.confirm(t('folder.confirmDelete'))) return;
    try {
      await onDeleteFolder(folderId);
    } catch {
      return; // Not deleted: the selection stays as it was.
    }
    if (folderId === selectedFolderId) onSelectFolder(undefined);
  };

  return (
    <section class="folder-section" aria-label={t('nav.folders')}>
      <div class="folder-section__header">
        <h2 class="section-label">{t('nav.folders')}</h2>
        <button
          type="button"
          class={`folder-section__add${formOpen ? ' folder-section__add--open' : ''}`}
          title={t('folder.new')}
          aria-label={t('folder.new')}
          aria-expanded={formOpen}
          onClick={() => setFormOpen(!formOpen)}
        >
          <PlusIcon size={16} />
        </button>
      </div>
      {formOpen && (
        <FolderForm
          name={name}
          color={color}
          saving={saving}
          onNameChange={setName}
          onColorChange={setColor}
          onSubmit={() => void submit()}
          onCancel={closeAndEmpty}
        />
      )}
      <FolderList
        folders={folders}
        selectedFolderId={selectedFolderId}
        onSelectFolder={onSelectFolder}
        onDeleteFolder={(folderId) => void deleteFolder(folderId)}
      />
      {folders.length === 0 && !formOpen && (
        <p class="folder-section__hint">{t('folder.none')}</p>
      )}
    </section>
  );
}
