// The permissions of what a test's program left in a folder.
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';

/** Every folder and file under `root` (itself as "/"), with its permission bits in octal ("700"). */
export function modesUnder(root: string): Record<string, string> {
  const modes: Record<string, string> = {};
  const visit = (path: string) => {
    const status = statSync(path);
    modes[path.slice(root.length) || '/'] = (status.mode & 0o7777).toString(8);
    if (status.isDirectory()) for (const name of readdirSync(path)) visit(join(path, name));
  };
  visit(root);
  return modes;
}

/** The paths under `root` whose mode is not 0700 for a folder or 0600 for a file, with their mode. */
export function openToOthers(root: string): Array<[string, string]> {
  return Object.entries(modesUnder(root)).filter(
    ([path, mode]) => mode !== (statSync(join(root, path)).isDirectory() ? '700' : '600'),
  );
}
