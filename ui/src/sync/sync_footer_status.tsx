import { useEffect } from 'preact/hooks';
import { useI18n } from '../i18n/i18n_provider';
import { useSyncState, type SyncStateFollower } from './sync_state_follower';
import { syncFooterText } from './sync_texts';
import './sync_footer_status.css';

/**
 * How often the sidebar reads the engine's state while no run is under way: the core syncs by
 * itself (at start, every 15 minutes, 30 s after a change), and "il y a 3 min" moves on.
 */
export const syncFooterRefreshInterval = 10_000;

/**
 * The sidebar's line on the sync, once an account is saved: when it last succeeded, a run under
 * way, or its error, which opens the sync dialog.
 */
export function SyncFooterStatus({ follower, onOpen }: { follower: SyncStateFollower; onOpen: () => void }) {
  const { t } = useI18n();
  const state = useSyncState(follower);
  useEffect(() => {
    const timer = setInterval(() => void follower.refresh(), syncFooterRefreshInterval);
    return () => clearInterval(timer);
  }, [follower]);
  if (!state?.accountSaved) return null;
  const text = syncFooterText(state, Date.now(), t);
  if (state.status === 'error') {
    return (
      <button type="button" class="sync-footer-status sync-footer-status--error" title={state.error} onClick={onOpen}>
        <span aria-hidden="true">⚠️</span> {text}
      </button>
    );
  }
  return (
    <p class="sync-footer-status" role="status">
      <span aria-hidden="true">{state.status === 'syncing' ? '🔄' : '✓'}</span> {text}
    </p>
  );
}
