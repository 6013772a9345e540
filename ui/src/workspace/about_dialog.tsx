import { contactEmail, maker, rightsHolderLine } from '../host/deployment';
import { useI18n } from '../i18n/i18n_provider';
import { LogoMark } from '../theme/logo_mark';
import { ModalFrame } from '../components/modal_frame';
import './about_dialog.css';

/** Presents the product: logo, name and version, its local-first principles, maker and contact. */
export function AboutDialog({ onClose }: { onClose: () => void }) {
  const { t } = useI18n();
  return (
    <ModalFrame onClose={onClose} label={t('app.about')}>
      <div class="about-dialog__head">
        <LogoMark size={64} />
        <h2 class="about-dialog__name">{t('app.name')}</h2>
        <p class="about-dialog__version">{t('app.version')}</p>
      </div>
      <div class="about-dialog__body">
        <p>
          {t('app.localFirstBefore')}
          <strong>{t('app.localFirst')}</strong>
          {t('app.localFirstAfter')}
        </p>
        <p>{t('app.promises')}</p>
        <p class="about-dialog__quote">{t('app.quote')}</p>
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
          <p>{t('app.sovereignty')}</p>
          <p>{t('app.principles')}</p>
        </div>
      </div>
      <button type="button" class="about-dialog__close" onClick={onClose}>
        {t('common.close')}
      </button>
    </ModalFrame>
  );
}
