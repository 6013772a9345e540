import { useEffect, useRef } from 'preact/hooks';

/** Ctrl+N alone (no Shift, Alt or Meta), whatever the keyboard layout calls the key. */
export function isNewEntryShortcut(event: KeyboardEvent): boolean {
  return event.ctrlKey && !event.shiftKey && !event.altKey && !event.metaKey && !event.isComposing && event.key.toLowerCase() === 'n';
}

/**
 * Ctrl+N anywhere in the window calls `onNewEntry`, unless `enabled` is false (a dialog is open:
 * an entry made behind it could not be seen). The browser's own new-window action never runs.
 */
export function useNewEntryShortcut(onNewEntry: () => void, enabled: boolean): void {
  const latest = useRef({ onNewEntry, enabled });
  latest.current = { onNewEntry, enabled };
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isNewEntryShortcut(event)) return;
      event.preventDefault();
      if (latest.current.enabled && !event.repeat) latest.current.onNewEntry();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}
