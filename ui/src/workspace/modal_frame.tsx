import type { ComponentChildren } from 'preact';
import { CrossIcon } from './icons';
import './modal_frame.css';

/**
 * The dim overlay and centred panel of the export, sync and About dialogs. Only a click on the
 * overlay itself closes it; no key does.
 */
export function ModalFrame({ onClose, label, children }: { onClose: () => void; label?: string; children?: ComponentChildren }) {
  return (
    <div
      class="modal-frame"
      onClick={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div class="modal-frame__panel" role="dialog" aria-modal="true" aria-label={label}>
        {children}
      </div>
    </div>
  );
}

/** The title row of the export and sync dialogs; a dialog may disable its close button. */
export function ModalTitleBar({ title, onClose, closeDisabled = false }: { title: string; onClose: () => void; closeDisabled?: boolean }) {
  return (
    <div class="modal-title-bar">
      <h2 class="modal-title-bar__title">{title}</h2>
      <button type="button" class="modal-title-bar__close" aria-label="Fermer" disabled={closeDisabled} onClick={onClose}>
        <CrossIcon size={20} />
      </button>
    </div>
  );
}
