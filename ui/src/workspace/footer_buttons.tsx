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
  return (
    <>
      <FooterButton icon="🔄" label="Sync" tooltip="Synchronisation cloud" onClick={onSync} />
      <FooterButton icon="⬇️" label="Export" tooltip="Exporter mes données" onClick={onExport} />
    </>
  );
}

export function AboutButton({ onAbout }: { onAbout: () => void }) {
  return <FooterButton icon="ℹ️" tooltip="À propos de Brivane" onClick={onAbout} />;
}

export function SettingsButton({ onSettings }: { onSettings: () => void }) {
  const { t } = useI18n();
  return <FooterButton icon="⚙️" tooltip={t('settings.title')} onClick={onSettings} />;
}
