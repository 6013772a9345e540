import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { StorageAdapter, Theme } from '../store/types';
import { applyTheme, darkSchemeQuery, knownTheme, nextTheme } from './apply_theme';

export interface ThemeController {
  theme: Theme;
  setTheme: (theme: Theme) => void;
  cycleTheme: () => void;
}

/**
 * The theme model: the stored theme (as the workspace opened with it), applied before the first
 * frame, then each pick, applied at once and stored. While it lives, changes of the system's
 * colour-scheme preference re-apply the current theme, so "system" follows them live.
 */
export function useThemeController(storage: StorageAdapter, storedTheme: Theme | undefined): ThemeController {
  const [theme, setThemeState] = useState<Theme>(() => knownTheme(storedTheme));
  const current = useRef<Theme>(theme);

  useLayoutEffect(() => applyTheme(current.current), []);

  useEffect(() => {
    const query = window.matchMedia(darkSchemeQuery);
    const follow = () => applyTheme(theme);
    query.addEventListener('change', follow);
    return () => query.removeEventListener('change', follow);
  }, [theme]);

  const setTheme = useCallback(
    (next: Theme) => {
      current.current = next;
      setThemeState(next);
      applyTheme(next);
      storage.saveSettings({ theme: next }).catch(() => {
        // Not stored: the pick stays applied for this run; the next start shows the older theme.
      });
    },
    [storage],
  );

  const cycleTheme = useCallback(() => setTheme(nextTheme(current.current)), [setTheme]);

  return { theme, setTheme, cycleTheme };
}
