import './styles/tokens.css';
import './styles/global.css';
import { render } from 'preact';
import { I18nProvider } from './i18n/i18n_provider';
import { StorageProvider, defaultAdapter } from './store/storage_provider';
import type { WorkspaceOpening, WorkspaceStart } from './store/types';
import { WorkspaceView, workspaceOpening } from './workspace/workspace_view';

/**
 * What the first frame shows as the application window wrote it into the document it starts from
 * (the "workspace-start" element, empty elsewhere), when it answers this very opening.
 */
function startInDocument(opening: WorkspaceOpening): WorkspaceStart | undefined {
  const text = document.getElementById('workspace-start')?.textContent;
  if (!text) return undefined;
  try {
    const written = JSON.parse(text) as { opening: WorkspaceOpening; start: WorkspaceStart };
    const same = written.opening.since === opening.since && written.opening.atLeast === opening.atLeast;
    return same ? written.start : undefined;
  } catch {
    return undefined;
  }
}

/**
 * Interface start-up: runs once when the document has been parsed. One request seeds the settings
 * row and reads what the first frame shows, unless the window's document holds it already; when
 * it fails the page stays empty.
 */
export async function bootstrapInterface(): Promise<void> {
  const root = document.getElementById('root');
  if (!root) return;
  const opening = workspaceOpening();
  let start: WorkspaceStart;
  try {
    start = startInDocument(opening) ?? (await defaultAdapter.openWorkspace(opening));
  } catch {
    return;
  }
  render(
    <StorageProvider>
      <I18nProvider initialLang="fr">
        <WorkspaceView start={start} />
      </I18nProvider>
    </StorageProvider>,
    root,
  );
}

void bootstrapInterface();
