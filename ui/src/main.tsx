import './styles/tokens.css';
import './styles/global.css';
import { render } from 'preact';
import { I18nProvider } from './i18n/i18n_provider';
import { StorageProvider, defaultAdapter } from './store/StorageProvider';
import type { WorkspaceStart } from './store/types';
import { WorkspaceView, workspaceOpening } from './workspace/workspace_view';

/**
 * Interface start-up: runs once when the document has been parsed. One request seeds the settings
 * row and reads what the first frame shows; when it fails the page stays empty.
 */
export async function bootstrapInterface(): Promise<void> {
  const root = document.getElementById('root');
  if (!root) return;
  let start: WorkspaceStart;
  try {
    start = await defaultAdapter.openWorkspace(workspaceOpening());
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
