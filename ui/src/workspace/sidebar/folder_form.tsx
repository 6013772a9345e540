import { useEffect, useRef } from 'preact/hooks';
import { useI18n } from '../../i18n/i18n_provider';
import { folderColors, type FolderColor } from './folder_colors';

export interface FolderFormProps {
  name: string;
  color: FolderColor;
  saving: boolean;
  onNameChange: (name: string) => void;
  onColorChange: (color: FolderColor) => void;
  onSubmit: () => void;
  onCancel: () => void;
}

/** The inline new-folder card: name field (focused on opening), colour swatches, preview, buttons. */
export function FolderForm({ name, color, saving, onNameChange, onColorChange, onSubmit, onCancel }: FolderFormProps) {
  const { t } = useI18n();
  const field = useRef<HTMLInputElement>(null);
  // String.trim removes exactly the interface's white space set.
  const trimmed = name.trim();

  useEffect(() => field.current?.focus(), []);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      onSubmit();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      onCancel();
    }
  };

  return (
    <div class="folder-form">
      <input
        ref={field}
        class="folder-form__name"
        type="text"
        value={name}
        placeholder={t('folder.namePlaceholder')}
        aria-label={t('folder.namePlaceholder')}
        onInput={(event) => onNameChange(event.currentTarget.value)}
        onKeyDown={onKeyDown}
      />
      <div class="folder-form__swatches" role="radiogroup" aria-label={t('folder.color')}>
        {folderColors.map((swatch) => (
          <button
            key={swatch}
            type="button"
            role="radio"
            aria-checked={swatch === color}
            aria-label={swatch}
            class={`folder-form__swatch${swatch === color ? ' folder-form__swatch--chosen' : ''}`}
            style={{ backgroundColor: swatch }}
            onClick={() => onColorChange(swatch)}
          />
        ))}
      </div>
      {trimmed !== '' && (
        <div class="folder-form__preview" data-testid="folder-preview">
          <span class="folder-square" style={{ backgroundColor: color }} />
          <span class="folder-form__preview-name">{trimmed}</span>
        </div>
      )}
      <div class="folder-form__actions">
        <button type="button" class="folder-form__save" disabled={trimmed === '' || saving} onClick={onSubmit}>
          {saving ? '...' : t('common.save')}
        </button>
        <button type="button" class="folder-form__cancel" onClick={onCancel}>
          {t('common.cancel')}
        </button>
      </div>
    </div>
  );
}
