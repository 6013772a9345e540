import { contactEmail, maker, rightsHolderLine } from '../host/deployment';
import { LogoMark } from '../theme/logo_mark';
import { ModalFrame } from '../components/modal_frame';
import './about_dialog.css';

/** Presents the product: logo, name and version, its local-first principles, maker and contact. */
export function AboutDialog({ onClose }: { onClose: () => void }) {
  return (
    <ModalFrame onClose={onClose} label="À propos de Brivane">
      <div class="about-dialog__head">
        <LogoMark size={64} />
        <h2 class="about-dialog__name">Brivane</h2>
        <p class="about-dialog__version">Version 0.1.0 — Beta</p>
      </div>
      <div class="about-dialog__body">
        <p>
          Brivane est un journal personnel <strong>Local First</strong> — vos données vivent sur votre appareil, pas sur
          un serveur distant.
        </p>
        <p>
          Fonctionne hors ligne. Ne transmet rien sans votre accord explicite. Vous restez propriétaire de votre mémoire
          numérique.
        </p>
        <p class="about-dialog__quote">
          « Nous laissons tous des brivanes dans la vie. Brivane vous aide à les retrouver. »
        </p>
      </div>
      <div class="about-dialog__footer">
        <div class="about-dialog__maker">
          <p class="about-dialog__maker-name">{maker}</p>
          <p class="about-dialog__rights">{rightsHolderLine}</p>
          <a class="about-dialog__contact" href={`mailto:${contactEmail}`}>
            {contactEmail}
          </a>
        </div>
        <div class="about-dialog__principles">
          <p>Souveraineté numérique</p>
          <p>Local First · Open Source</p>
        </div>
      </div>
      <button type="button" class="about-dialog__close" onClick={onClose}>
        Fermer
      </button>
    </ModalFrame>
  );
}
