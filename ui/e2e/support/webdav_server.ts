// The Apache mod_dav test server (tests/support/webdav_server.py), laid out like Nextcloud, for
// the sync tests: started on loopback with the given accounts, stopped when the test is done.
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { repoRoot } from './devserver';

export interface WebDavServer {
  /** http://127.0.0.1:PORT, without a trailing slash. */
  baseUrl: string;
  stop(): Promise<void>;
}

/** With `tls`, the server speaks HTTPS with a certificate of its own that no authority vouches for. */
export async function startWebDavServer(
  users: Array<{ name: string; password: string }>,
  { tls = false }: { tls?: boolean } = {},
): Promise<WebDavServer> {
  const args = [...users.flatMap(({ name, password }) => ['--user', `${name}:${password}`]), ...(tls ? ['--tls'] : [])];
  const child = spawn(join(repoRoot, 'tests/support/webdav_server.py'), args, { stdio: ['pipe', 'pipe', 'inherit'] });
  const baseUrl = await new Promise<string>((resolveLine, reject) => {
    createInterface({ input: child.stdout! }).once('line', (line) => resolveLine(line.trim()));
    child.once('exit', (code) => reject(new Error(`webdav_server.py exited with ${code} before answering`)));
  });
  return {
    baseUrl,
    async stop() {
      if (child.exitCode !== null) return;
      const exited = new Promise((done) => child.once('exit', done));
      // The script stops Apache and removes its folder once its standard input closes.
      child.stdin!.end();
      await exited;
    },
  };
}

/** Reads a file of a user's folder on the server, or undefined when it is not there. */
export async function remoteFile(server: WebDavServer, user: { name: string; password: string }, path: string): Promise<string | undefined> {
  const response = await fetch(`${server.baseUrl}/remote.php/dav/files/${encodeURIComponent(user.name)}/${path}`, {
    headers: { Authorization: `Basic ${Buffer.from(`${user.name}:${user.password}`, 'utf8').toString('base64')}` },
  });
  if (response.status === 404) return undefined;
  if (!response.ok) throw new Error(`GET ${path} → ${response.status}`);
  return response.text();
}
