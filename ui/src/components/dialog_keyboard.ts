import { useEffect, useRef } from 'preact/hooks';

const focusable = 'button:not(:disabled), input:not(:disabled), select:not(:disabled), a[href], [tabindex]:not([tabindex="-1"])';

/** The dialogs open now, the last opened last: only the top one answers the keyboard. */
const openDialogs: object[] = [];

/**
 * The places Tab stops at inside `panel`, in order: shown controls, and of a group of radio
 * buttons only its checked one (the browser's own stop) when one is checked.
 */
function tabStops(panel: HTMLElement | null): HTMLElement[] {
  const all = Array.from(panel?.querySelectorAll<HTMLElement>(focusable) ?? []);
  return all.filter((element) => {
    if (element.getClientRects().length === 0) return false;
    if (!(element instanceof HTMLInputElement) || element.type !== 'radio' || element.checked) return true;
    return !all.some((other) => other instanceof HTMLInputElement && other.type === 'radio' && other.name === element.name && other.checked);
  });
}

/**
 * The keyboard of a dialog: its first control takes the focus, Tab and Shift+Tab stay inside it,
 * and the focus goes back where it was (the button that opened it) once it is gone. Given
 * `onEscape`, Escape calls it (the top dialog's only, when dialogs are stacked). Returns the ref of
 * the element that holds the dialog's controls.
 */
export function useDialogKeyboard(onEscape?: () => void) {
  const panel = useRef<HTMLDivElement>(null);
  const escape = useRef(onEscape);
  escape.current = onEscape;

  useEffect(() => {
    const self = {};
    openDialogs.push(self);
    const onTop = () => openDialogs[openDialogs.length - 1] === self;
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : undefined;
    tabStops(panel.current)[0]?.focus();
    let backwards = false;
    const onKey = (event: KeyboardEvent) => {
      if (!onTop()) return;
      if (event.key === 'Escape' && escape.current) {
        event.preventDefault();
        escape.current();
        return;
      }
      if (event.key !== 'Tab') return;
      backwards = event.shiftKey;
      const stops = tabStops(panel.current);
      const edge = backwards ? stops[0] : stops[stops.length - 1];
      if (edge !== undefined && document.activeElement === edge) {
        event.preventDefault();
        (backwards ? stops[stops.length - 1] : stops[0]).focus();
      }
    };
    // Whatever way the focus left the dialog, it comes back in at the end it left by.
    const onFocusIn = (event: FocusEvent) => {
      if (!onTop() || !(event.target instanceof Node) || panel.current?.contains(event.target)) return;
      const stops = tabStops(panel.current);
      (backwards ? stops[stops.length - 1] : stops[0])?.focus();
    };
    window.addEventListener('keydown', onKey);
    document.addEventListener('focusin', onFocusIn);
    return () => {
      openDialogs.splice(openDialogs.indexOf(self), 1);
      window.removeEventListener('keydown', onKey);
      document.removeEventListener('focusin', onFocusIn);
      if (opener?.isConnected) opener.focus();
    };
  }, []);

  return panel;
}
