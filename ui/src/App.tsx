import { useEffect, useState } from 'preact/hooks';
import { getHostVersion } from './host/version';

/** The component tree's root; the journal workspace takes its place. */
export function App() {
  const [version, setVersion] = useState<string>('');
  useEffect(() => {
    getHostVersion().then((answer) => setVersion(`${answer.name} ${answer.version}`));
  }, []);
  return (
    <main class="app-shell">
      <p class="app-version" data-testid="host-version">{version}</p>
    </main>
  );
}
