// Before the application window closes, the host calls window.brivaneBeforeClose() and waits, for a
// limited time, for its promise: the page's last chance to store what it has not stored yet (the
// editor's pending autosave). Components register their own step here. The same steps run when
// the page goes in a browser (reloaded, its tab closed, or hidden, which may be the last event a
// page gets), their requests sent so that they outlive the page.
import { sendAsPageGoes } from '../api/client';

type BeforeCloseStep = () => Promise<unknown> | void;

declare global {
  interface Window {
    brivaneBeforeClose?: () => Promise<void>;
  }
}

const steps = new Set<BeforeCloseStep>();

const runSteps = async () => {
  await Promise.allSettled([...steps].map(async (step) => step()));
};

window.brivaneBeforeClose = runSteps;

const runAsPageGoes = () => sendAsPageGoes(() => void runSteps());
window.addEventListener('pagehide', runAsPageGoes);
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') runAsPageGoes();
});

/** Runs `step` when the window is about to close or the page goes; returns the function that removes it. */
export function onBeforeClose(step: BeforeCloseStep): () => void {
  steps.add(step);
  return () => {
    steps.delete(step);
  };
}
