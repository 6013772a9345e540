import { useI18n } from '../i18n/i18n_provider';

// The sidebar footer's buttons: Sync and Export (labels from 640 pixels up), then About and Settings.

interface FooterButtonProps {
  icon: string;
  label?: string;
  tooltip: string;
  onClick: () => void;
}

export function FooterButton({ icon, label, tooltip, onClick }: FooterButtonProps) {
  return (
    <button type="button" class="footer-button" title={tooltip} aria-label={tooltip} onClick={onClick}>
      <span aria-hidden="true">{icon}</span>
      {label && <span class="footer-button__label">{label}</span>}
    </button>
  );
}

export function SyncAndExportButtons({ onSync, onExport }: { onSync: () => void; onExport: () => void }) {
  const { t } = useI18n();
  return (
    <>
      <FooterButton icon="🔄" label={t('nav.syncShort')} tooltip={t('settings.sync')} onClick={onSync} />
      <FooterButton icon="⬇️" label={t('nav.exportShort')} tooltip={t('settings.export')} onClick={onExport} />
    </>
  );
}

export function AboutButton({ onAbout }: { onAbout: () => void }) {
  const { t } = useI18n();
  return <FooterButton icon="ℹ️" tooltip={t('app.about')} onClick={onAbout} />;
}

export function SettingsButton({ onSettings }: { onSettings: () => void }) {
  const { t } = useI18n();
  return <FooterButton icon="⚙️" tooltip={t('settings.title')} onClick={onSettings} />;
}
