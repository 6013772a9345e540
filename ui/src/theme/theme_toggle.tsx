import type { Theme } from '../store/types';

const looks: Record<Theme, { icon: string; label: string }> = {
  system: { icon: '💻', label: 'Système' },
  light: { icon: '☀️', label: 'Clair' },
  dark: { icon: '🌙', label: 'Sombre' },
};

/** The sidebar footer's theme button: shows the current theme's icon; a press moves to the next. */
export function ThemeToggle({ theme, onCycle }: { theme: Theme; onCycle: () => void }) {
  const { icon, label } = looks[theme];
  const tooltip = `Thème : ${label}`;
  return (
    <button type="button" class="theme-toggle" title={tooltip} aria-label={tooltip} onClick={onCycle}>
      {icon}
    </button>
  );
}
