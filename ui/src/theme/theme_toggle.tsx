import { useI18n } from '../i18n/i18n_provider';
import { fill } from '../i18n/translate';
import type { Theme } from '../store/types';

const looks: Record<Theme, { icon: string; labelKey: string }> = {
  system: { icon: '💻', labelKey: 'settings.themeSystem' },
  light: { icon: '☀️', labelKey: 'settings.themeLight' },
  dark: { icon: '🌙', labelKey: 'settings.themeDark' },
};

/** The sidebar footer's theme button: shows the current theme's icon; a press moves to the next. */
export function ThemeToggle({ theme, onCycle }: { theme: Theme; onCycle: () => void }) {
  const { t } = useI18n();
  const { icon, labelKey } = looks[theme];
  const tooltip = fill(t('settings.themeTooltip'), { theme: t(labelKey) });
  return (
    <button type="button" class="theme-toggle" title={tooltip} aria-label={tooltip} onClick={onCycle}>
      {icon}
    </button>
  );
}
