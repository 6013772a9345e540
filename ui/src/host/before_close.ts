// Before the application window closes, the host calls window.brivaneBeforeClose() and waits, for a
// limited time, for its promise: the page's last chance to store what it has not stored yet (the
// editor's pending autosave). Components register their own step here. The same steps run when
// the page goes in a browser (reloaded, its tab closed, or hidden, which may be the last event a
// page gets), their requests sent so that they outlive the page. A step is told whether the page
// is surely gone (`final`): a hidden page may be shown again.
import { sendAsPageGoes } from '../api/client';

type BeforeCloseStep = (final: boolean) => Promise<unknown> | void;

declare global {
  interface Window {
    brivaneBeforeClose?: () => Promise<void>;
  }
}

const steps = new Set<BeforeCloseStep>();

const runSteps = async (final: boolean) => {
  await Promise.allSettled([...steps].map(async (step) => step(final)));
};

window.brivaneBeforeClose = () => runSteps(true);

const runAsPageGoes = (final: boolean) => sendAsPageGoes(() => void runSteps(final));
window.addEventListener('pagehide', () => runAsPageGoes(true));
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') runAsPageGoes(false);
});

/** Runs `step` when the window is about to close or the page goes; returns the function that removes it. */
export function onBeforeClose(step: BeforeCloseStep): () => void {
  steps.add(step);
  return () => {
    steps.delete(step);
  };
}
