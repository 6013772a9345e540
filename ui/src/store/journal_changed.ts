// Work that writes the journal behind the workspace's back (a sync run) announces it here; the
// workspace then reloads its folders, tags and entry lists.

const journalChangedEvent = 'brivane:journal-changed';

export function announceJournalChanged(): void {
  window.dispatchEvent(new Event(journalChangedEvent));
}

/** Calls `listener` on every announcement until the returned function is called. */
export function onJournalChanged(listener: () => void): () => void {
  window.addEventListener(journalChangedEvent, listener);
  return () => window.removeEventListener(journalChangedEvent, listener);
}
