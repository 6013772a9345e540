import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import type { StorageAdapter, Theme } from '../store/types';
import { applyTheme, darkSchemeQuery, knownTheme, nextTheme } from './apply_theme';

export interface ThemeController {
  theme: Theme;
  setTheme: (theme: Theme) => void;
  cycleTheme: () => void;
}

/**
 * The theme model: "system" until the stored theme has been read (once), then each pick, applied at
 * once and stored. While it lives, changes of the system's colour-scheme preference re-apply the
 * current theme, so "system" follows them live.
 */
export function useThemeController(storage: StorageAdapter): ThemeController {
  const [theme, setThemeState] = useState<Theme>('system');
  const current = useRef<Theme>('system');
  // A pick made before the stored theme arrives wins over that older value.
  const picked = useRef(false);

  useEffect(() => {
    let live = true;
    storage.getSettings().then(
      (settings) => {
        if (!live || picked.current) return;
        const stored = knownTheme(settings.theme);
        current.current = stored;
        setThemeState(stored);
        applyTheme(stored);
      },
      () => {
        // Unreadable settings: stay on "system" without touching the appearance.
      },
    );
    return () => {
      live = false;
    };
  }, [storage]);

  useEffect(() => {
    const query = window.matchMedia(darkSchemeQuery);
    const follow = () => applyTheme(theme);
    query.addEventListener('change', follow);
    return () => query.removeEventListener('change', follow);
  }, [theme]);

  const setTheme = useCallback(
    (next: Theme) => {
      picked.current = true;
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
