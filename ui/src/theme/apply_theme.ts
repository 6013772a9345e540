import type { Theme } from '../store/types';

export const darkSchemeQuery = '(prefers-color-scheme: dark)';

export const themes: readonly Theme[] = ['system', 'light', 'dark'];

/** A stored theme text as one of the three themes; anything else follows the system. */
export function knownTheme(value: unknown): Theme {
  return themes.includes(value as Theme) ? (value as Theme) : 'system';
}

/** The theme after `theme` in the toggle's cycle: system → light → dark → system. */
export function nextTheme(theme: Theme): Theme {
  return themes[(themes.indexOf(theme) + 1) % themes.length];
}

/** Sets or clears the dark switch (the class "dark" on the root element) for `theme`, now. */
export function applyTheme(theme: Theme): void {
  const systemPrefersDark = window.matchMedia(darkSchemeQuery).matches;
  const dark = theme === 'dark' || (theme === 'system' && systemPrefersDark);
  document.documentElement.classList.toggle('dark', dark);
}
