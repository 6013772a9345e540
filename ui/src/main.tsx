import './styles/tokens.css';
import './styles/global.css';
import { render } from 'preact';
import { I18nProvider } from './i18n/i18n_provider';
import { StorageProvider, defaultAdapter } from './store/StorageProvider';
import { WorkspaceView } from './workspace/workspace_view';

/**
 * Interface start-up: runs once when the document has been parsed. The settings row exists
 * before any component reads it; when seeding fails the page stays empty.
 */
export async function bootstrapInterface(): Promise<void> {
  const root = document.getElementById('root');
  if (!root) return;
  try {
    await defaultAdapter.seedSettings();
  } catch {
    return;
  }
  render(
    <StorageProvider>
      <I18nProvider initialLang="fr">
        <WorkspaceView />
      </I18nProvider>
    </StorageProvider>,
    root,
  );
}

void bootstrapInterface();
