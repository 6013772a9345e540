import type { ComponentChildren } from 'preact';
import { useI18n } from '../i18n/i18n_provider';
import { useDialogKeyboard } from './dialog_keyboard';
import { CrossIcon } from './icons';
import './modal_frame.css';

/**
 * The dim overlay and centred panel of the dialogs. A click on the overlay itself closes it; the
 * focus moves into it and stays there until it closes, then goes back to the control that opened
 * it. No key closes it unless the dialog gives `onEscape`.
 */
export function ModalFrame({
  onClose,
  onEscape,
  label,
  children,
}: {
  onClose: () => void;
  onEscape?: () => void;
  label?: string;
  children?: ComponentChildren;
}) {
  const panel = useDialogKeyboard(onEscape);
  return (
    <div
      class="modal-frame"
      onClick={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div class="modal-frame__panel" role="dialog" aria-modal="true" aria-label={label} ref={panel}>
        {children}
      </div>
    </div>
  );
}

/** The title row of the export and sync dialogs; a dialog may disable its close button. */
export function ModalTitleBar({ title, onClose, closeDisabled = false }: { title: string; onClose: () => void; closeDisabled?: boolean }) {
  const { t } = useI18n();
  return (
    <div class="modal-title-bar">
      <h2 class="modal-title-bar__title">{title}</h2>
      <button type="button" class="modal-title-bar__close" aria-label={t('common.close')} disabled={closeDisabled} onClick={onClose}>
        <CrossIcon size={20} />
      </button>
    </div>
  );
}
