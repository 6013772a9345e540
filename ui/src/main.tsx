import { render } from 'preact';
import { App } from './App';
import { StorageProvider, defaultAdapter } from './store/StorageProvider';
import './styles/global.css';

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
      <App />
    </StorageProvider>,
    root,
  );
}

void bootstrapInterface();
