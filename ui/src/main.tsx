import './styles/tokens.css';
import './styles/global.css';
import { render } from 'preact';
import { App } from './App';

/** Interface start-up: runs once when the document has been parsed. */
export async function bootstrapInterface(): Promise<void> {
  const root = document.getElementById('root');
  if (!root) return;
  render(<App />, root);
}

void bootstrapInterface();
