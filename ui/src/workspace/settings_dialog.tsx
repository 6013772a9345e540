import { useEffect, useId, useState } from 'preact/hooks';
import { useI18n } from '../i18n/i18n_provider';
import { useStorage } from '../store/storage_provider';
import type { Settings, SettingsChanges, Theme } from '../store/types';
import { ModalFrame, ModalTitleBar } from '../components/modal_frame';
import './settings_dialog.css';

type Switch = 'autoWeather' | 'autoLocation' | 'autoSync';

const themes: ReadonlyArray<{ value: Theme; key: string }> = [
  { value: 'light', key: 'settings.themeLight' },
  { value: 'dark', key: 'settings.themeDark' },
  { value: 'system', key: 'settings.themeSystem' },
];

const languages: ReadonlyArray<{ value: Settings['language']; key: string }> = [
  { value: 'fr', key: 'settings.french' },
  { value: 'en', key: 'settings.english' },
];

function Choice<T extends string>({
  legend,
  name,
  options,
  value,
  onChange,
  hint,
}: {
  legend: string;
  name: string;
  options: ReadonlyArray<{ value: T; label: string }>;
  value: T | undefined;
  onChange: (value: T) => void;
  hint?: string;
}) {
  return (
    <fieldset class="settings-dialog__group">
      <legend class="settings-dialog__legend">{legend}</legend>
      <div class="settings-dialog__choices">
        {options.map((option) => (
          <label key={option.value} class="settings-dialog__choice">
            <input type="radio" name={name} value={option.value} checked={value === option.value} onChange={() => onChange(option.value)} />
            <span>{option.label}</span>
          </label>
        ))}
      </div>
      {hint && <p class="settings-dialog__hint">{hint}</p>}
    </fieldset>
  );
}

/** A switch named by its label; its hint describes it. */
function SwitchRow({ label, hint, checked, onChange }: { label: string; hint: string; checked: boolean; onChange: (on: boolean) => void }) {
  const id = useId();
  return (
    <div class="settings-dialog__switch">
      <span class="settings-dialog__switch-text">
        <label for={`${id}-switch`}>{label}</label>
        <span id={`${id}-hint`} class="settings-dialog__hint">
          {hint}
        </span>
      </span>
      <input
        id={`${id}-switch`}
        type="checkbox"
        role="switch"
        aria-describedby={`${id}-hint`}
        checked={checked}
        onChange={(event) => onChange(event.currentTarget.checked)}
      />
    </div>
  );
}

export interface SettingsDialogProps {
  /** The theme on show; a pick goes through the workspace's theme controller, which stores it. */
  theme: Theme;
  onTheme: (theme: Theme) => void;
  onClose: () => void;
  onExport: () => void;
  onSync: () => void;
}

/**
 * The settings: theme, language, the lookups of new entries and the automatic sync. Each change is
 * stored at once; the core honours the stored choices. Links open the export and sync dialogs.
 */
export function SettingsDialog({ theme, onTheme, onClose, onExport, onSync }: SettingsDialogProps) {
  const { t } = useI18n();
  const storage = useStorage();
  const [settings, setSettings] = useState<Settings | undefined>(undefined);

  const reload = () => storage.getSettings().then(setSettings, () => {});
  useEffect(() => void reload(), [storage]);

  // Shown at once; when the store refuses, the stored settings are shown again.
  const change = (changes: Partial<Settings>) => {
    setSettings((shown) => shown && { ...shown, ...changes });
    storage.saveSettings(changes as SettingsChanges).catch(() => void reload());
  };

  const switches: ReadonlyArray<{ field: Switch; label: string; hint: string }> = [
    { field: 'autoWeather', label: t('settings.autoWeather'), hint: t('settings.captureHint') },
    { field: 'autoLocation', label: t('settings.autoLocation'), hint: t('settings.captureHint') },
    { field: 'autoSync', label: t('settings.autoSync'), hint: t('settings.autoSyncHint') },
  ];

  return (
    <ModalFrame onClose={onClose} onEscape={onClose} label={t('settings.title')}>
      <ModalTitleBar title={t('settings.title')} onClose={onClose} />
      <div class="settings-dialog__body">
        <Choice
          legend={t('settings.theme')}
          name="theme"
          options={themes.map(({ value, key }) => ({ value, label: t(key) }))}
          value={theme}
          onChange={onTheme}
        />
        <Choice
          legend={t('settings.language')}
          name="language"
          options={languages.map(({ value, key }) => ({ value, label: t(key) }))}
          value={settings?.language}
          onChange={(language) => change({ language })}
          hint={t('settings.languageHint')}
        />
        {settings && (
          <div class="settings-dialog__switches">
            {switches.map(({ field, label, hint }) => (
              <SwitchRow key={field} label={label} hint={hint} checked={settings[field]} onChange={(on) => change({ [field]: on })} />
            ))}
          </div>
        )}
        <div class="settings-dialog__links">
          <button type="button" class="settings-dialog__link" onClick={onExport}>
            <span aria-hidden="true">⬇️</span> {t('settings.export')}
          </button>
          <button type="button" class="settings-dialog__link" onClick={onSync}>
            <span aria-hidden="true">🔄</span> {t('settings.sync')}
          </button>
        </div>
      </div>
    </ModalFrame>
  );
}
