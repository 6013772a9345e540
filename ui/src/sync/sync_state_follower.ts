// Follows the core's sync engine for the page. A run belongs to the core and outlives the dialog
// that started it, so the follower is held by the workspace: it keeps polling while a run is under
// way (and while its outcome is on show, until the engine is idle again), whether a dialog listens
// or not, and announces the journal changed once the run has ended.
import { useEffect, useState } from 'preact/hooks';
import { announceJournalChanged } from '../store/journal_changed';
import { getSyncRunJob, getSyncState, startSync, type SyncState } from './sync_api';

export const syncStatePollInterval = 200;

type Listener = (state: SyncState) => void;

const isLive = (state: SyncState) => state.status === 'syncing' || state.status === 'success';

export class SyncStateFollower {
  private latest: SyncState | undefined;
  private readonly listeners = new Set<Listener>();
  private polling = false;
  /** Another read is due: the state is live, or someone asked while a read was in flight. */
  private readWanted = false;
  private runStarts = 0;
  /** A run was started or seen running and its end has not been announced yet. */
  private runUnderWay = false;
  /**
   * The job of the run this page started, until it ends: the engine shows "syncing" only once the
   * job's thread has begun, so until then the state read still describes the time before.
   */
  private runJob: string | undefined;
  private runSeen: (() => void) | undefined;

  /** The last state read from the core; undefined until the first read. */
  get state(): SyncState | undefined {
    return this.latest;
  }

  /** Calls `listener` with every new state until the returned function is called. */
  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Reads the state now and follows it while it is live. A failed read stops following quietly. */
  async refresh(): Promise<void> {
    this.readWanted = true;
    if (this.polling) return;
    this.polling = true;
    try {
      while (this.readWanted) {
        this.readWanted = false;
        const startsSeen = this.runStarts;
        let state = await getSyncState();
        // A read sent before a run was started may describe the time before it: read again.
        if (startsSeen !== this.runStarts) {
          this.readWanted = true;
          continue;
        }
        if (this.runJob !== undefined) {
          const job = await getSyncRunJob(this.runJob);
          if (job.state === 'running' && state.status !== 'syncing') {
            this.readWanted = true;
            await new Promise((resume) => setTimeout(resume, syncStatePollInterval));
            continue;
          }
          if (job.state !== 'running') {
            this.runJob = undefined;
            // The state as the run ended, whatever the engine shows by now (the account is as read).
            if (job.syncState) state = { ...job.syncState, accountSaved: state.accountSaved };
          }
        }
        this.publish(state);
        if (isLive(state)) {
          this.readWanted = true;
          await new Promise((resume) => setTimeout(resume, syncStatePollInterval));
        }
      }
    } catch {
      // The core did not answer: the last state stays on show; the next opening reads again.
    } finally {
      this.polling = false;
      this.markRunSeen();
    }
  }

  /**
   * Starts a run with the saved account (or joins the one under way); resolves once the run shows
   * in the state (or has already ended), and follows it from then on.
   */
  async sync(): Promise<void> {
    const { jobId } = await startSync();
    this.runStarts += 1;
    this.runUnderWay = true;
    this.runJob = jobId;
    const seen = new Promise<void>((resolve) => (this.runSeen = resolve));
    void this.refresh();
    await seen;
  }

  private markRunSeen(): void {
    this.runSeen?.();
    this.runSeen = undefined;
  }

  private publish(state: SyncState): void {
    if (state.status === 'syncing') this.runUnderWay = true;
    else if (this.runUnderWay) {
      this.runUnderWay = false;
      // The run may have saved or deleted entries, folders and tags: the workspace reads them again.
      announceJournalChanged();
    }
    this.latest = state;
    for (const listener of this.listeners) listener(state);
    this.markRunSeen();
  }
}

/** The follower's state, kept current in the component, read afresh when the component appears. */
export function useSyncState(follower: SyncStateFollower): SyncState | undefined {
  const [state, setState] = useState(follower.state);
  useEffect(() => {
    const unsubscribe = follower.subscribe(setState);
    void follower.refresh();
    return unsubscribe;
  }, [follower]);
  return state;
}
