// The program as people install it: `make install` / `make uninstall` into a DESTDIR, and the
// Debian package of `make deb`, unpacked into a throw-away root and started from there.
import { execFile, execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';
import { cleanupsAfterEach } from '../support/cleanups';
import { repoRoot } from '../support/devserver';
import { applicationId, freshDataHome, removeDataHome, sendCloseRequest } from '../support/desktop_app';

const build = join(repoRoot, 'build');

function lintianInstalled(): boolean {
  try {
    execFileSync('lintian', ['--version'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}
const iconSizes = [16, 24, 32, 48, 64, 128, 256, 512];

/** Runs a command; rejects with its output when it fails. */
function run(command: string, args: string[], options: { cwd?: string; env?: NodeJS.ProcessEnv } = {}) {
  return new Promise<string>((resolve, reject) => {
    execFile(command, args, { ...options, maxBuffer: 64 << 20 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`${command} ${args.join(' ')} failed: ${error.message}\n${stdout}\n${stderr}`));
      else resolve(stdout + stderr);
    });
  });
}

/** Every file under `root`, relative to it, sorted. */
function filesUnder(root: string): string[] {
  const files: string[] = [];
  const walk = (folder: string) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) walk(path);
      else files.push(relative(root, path));
    }
  };
  walk(root);
  return files.sort();
}

/** Width and height of a PNG file, from its header. */
function pngSize(path: string): [number, number] {
  const header = readFileSync(path).subarray(0, 24);
  expect(header.subarray(1, 4).toString()).toBe('PNG');
  return [header.readUInt32BE(16), header.readUInt32BE(20)];
}

/** The files installed under a prefix (without its leading "/"). */
function installedFiles(prefix: string): string[] {
  return [
    `${prefix}/bin/brivane`,
    `${prefix}/share/applications/${applicationId}.desktop`,
    ...iconSizes.map((size) => `${prefix}/share/icons/hicolor/${size}x${size}/apps/${applicationId}.png`),
    `${prefix}/share/icons/hicolor/scalable/apps/${applicationId}.svg`,
    `${prefix}/share/metainfo/${applicationId}.metainfo.xml`,
    `${prefix}/share/man/man1/brivane.1.gz`,
    `${prefix}/share/doc/brivane/changelog.gz`,
    `${prefix}/share/doc/brivane/copyright`,
  ].sort();
}

describe('installing the program', () => {
  const cleanups = cleanupsAfterEach();
  const throwAway = (name: string) => {
    const folder = mkdtempSync(join(tmpdir(), name));
    cleanups.push(() => rmSync(folder, { recursive: true, force: true }));
    return folder;
  };

  it('installs into DESTDIR under PREFIX what the desktop needs, valid, and uninstalls it all', async () => {
    const destdir = throwAway('brivane-install-');
    const env = { ...process.env, DESTDIR: destdir };
    await run('cmake', ['--install', build, '--prefix', '/opt/brivane'], { env });
    expect(filesUnder(destdir)).toEqual(installedFiles('opt/brivane'));
    const share = join(destdir, 'opt/brivane/share');
    expect(statSync(join(destdir, 'opt/brivane/bin/brivane')).mode & 0o111).toBe(0o111);
    for (const size of iconSizes) {
      expect(pngSize(join(share, `icons/hicolor/${size}x${size}/apps/${applicationId}.png`))).toEqual([size, size]);
    }
    expect(readFileSync(join(share, `icons/hicolor/scalable/apps/${applicationId}.svg`), 'utf8')).toBe(
      readFileSync(join(repoRoot, 'ui/public/favicon.svg'), 'utf8'),
    );
    const desktopEntry = readFileSync(join(share, `applications/${applicationId}.desktop`), 'utf8');
    expect(desktopEntry).toContain(`\nStartupWMClass=${applicationId}\n`);
    expect(desktopEntry).toContain(`\nIcon=${applicationId}\n`);
    await run('desktop-file-validate', [join(share, `applications/${applicationId}.desktop`)]);
    await run('appstreamcli', ['validate', '--no-net', join(share, `metainfo/${applicationId}.metainfo.xml`)]);

    await run('make', ['-s', 'uninstall', 'PREFIX=/opt/brivane', `DESTDIR=${destdir}`], { cwd: repoRoot });
    // No file, and none of the folders it made under the prefix.
    expect(filesUnder(destdir)).toEqual([]);
    expect(readdirSync(join(destdir, 'opt/brivane'))).toEqual([]);
  });

  it('makes a Debian package whose program starts from an unpacked root', async () => {
    const out = throwAway('brivane-deb-');
    await run('cpack', ['--config', join(build, 'CPackConfig.cmake'), '-B', out], { cwd: build });
    const [deb] = readdirSync(out).filter((name) => name.endsWith('.deb'));
    expect(deb).toMatch(/^brivane_0\.1\.0_[a-z0-9]+\.deb$/);
    const file = join(out, deb);

    const field = async (name: string) => (await run('dpkg-deb', ['-f', file, name])).trim();
    expect(await field('Package')).toBe('brivane');
    expect(await field('Version')).toBe('0.1.0');
    expect(await field('Architecture')).toBe((await run('dpkg', ['--print-architecture'])).trim());
    expect(await field('Maintainer')).not.toBe('');
    expect(await field('Description')).toContain('journal');
    // Computed from the linked libraries, plus the SVG loader the window icon needs.
    const depends = (await field('Depends')).split(/,\s*/).map((dependency) => dependency.split(' ')[0]);
    for (const library of ['libwebkit2gtk-4.1-0', 'libgtk-3-0', 'libsqlite3-0', 'libbrotli1', 'librsvg2-common']) {
      expect(depends).toContain(library);
    }

    const contents = (await run('dpkg-deb', ['-c', file]))
      .split('\n')
      .filter((line) => line && !line.endsWith('/'))
      .map((line) => line.slice(line.indexOf('./') + 2));
    expect(contents.sort()).toEqual(installedFiles('usr'));
    if (lintianInstalled()) {
      // lintian ends with a failure status on errors: only its list of tags is looked at.
      const report = await new Promise<string>((resolve) => execFile('lintian', ['--tag-display-limit', '0', file], (_, out) => resolve(out)));
      expect(report.split('\n').filter((line) => /^[EW]: /.test(line))).toEqual([]);
    }

    const root = throwAway('brivane-root-');
    await run('dpkg', ['-x', file, root]);
    // The licence, in Debian's machine-readable form, whether or not lintian is there to say so.
    expect(readFileSync(join(root, 'usr/share/doc/brivane/copyright'), 'utf8')).toMatch(
      /^Format: https:\/\/www\.debian\.org\/doc\/packaging-manuals\/copyright-format\/1\.0\/\n/,
    );
    const dataHome = freshDataHome();
    cleanups.push(() => removeDataHome(dataHome));
    const child = spawn(join(root, 'usr/bin/brivane'), [], {
      stdio: ['ignore', 'ignore', 'pipe'],
      env: { ...process.env, XDG_DATA_HOME: dataHome },
    });
    let stderr = '';
    child.stderr!.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
    const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
    cleanups.push(() => {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    });
    await sendCloseRequest(child.pid!);
    expect(await exited).toEqual({ code: 0, signal: null });
    expect(stderr).toBe('');
    // It ran on the user's data folder, which it held while it ran.
    expect(readdirSync(join(dataHome, applicationId))).toContain('brivane.lock');
  });
});
