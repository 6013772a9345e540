// Before the application window closes, the host calls window.brivaneBeforeClose() and waits, for a
// limited time, for its promise: the page's last chance to store what it has not stored yet (the
// editor's pending autosave). Components register their own step here.

type BeforeCloseStep = () => Promise<unknown> | void;

declare global {
  interface Window {
    brivaneBeforeClose?: () => Promise<void>;
  }
}

const steps = new Set<BeforeCloseStep>();

window.brivaneBeforeClose = async () => {
  await Promise.allSettled([...steps].map(async (step) => step()));
};

/** Runs `step` when the window is about to close; returns the function that removes it. */
export function onBeforeClose(step: BeforeCloseStep): () => void {
  steps.add(step);
  return () => {
    steps.delete(step);
  };
}
