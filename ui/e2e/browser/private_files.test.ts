// What the core writes on a fresh home (the journal, its write-ahead log, the lock, the weather
// cache with the person's position, an export, an import) is readable by its owner alone,
// whatever file-mode mask it was started with.
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startDevServer, type DevServer } from '../support/devserver';
import { modesUnder, openToOthers } from '../support/file_modes';
import { seedEntry } from '../support/journal';
import { startWeatherSubstitute, type WeatherSubstitute } from '../support/weather_substitute';

describe('files the devserver creates', () => {
  let home: string;
  let server: DevServer;
  let substitute: WeatherSubstitute;
  const startedMask = process.umask(0o022);

  beforeAll(async () => {
    substitute = await startWeatherSubstitute();
    home = mkdtempSync(join(tmpdir(), 'brivane-modes-'));
    // A data folder another version left open to others; the home's download folder is missing.
    const dataDir = join(home, 'data');
    mkdirSync(dataDir, { mode: 0o755 });
    server = await startDevServer({ dataDir, env: { ...substitute.env, HOME: join(home, 'home'), XDG_CONFIG_HOME: join(home, 'config') } });
  });
  afterAll(async () => {
    await server?.stop();
    await substitute?.stop();
    if (home) rmSync(home, { recursive: true, force: true });
    process.umask(startedMask);
  });

  async function jobEnded(jobId: string): Promise<{ state: string }> {
    for (;;) {
      const status = (await (await server.fetch(`api/jobs/${jobId}`)).json()) as { state: string };
      if (status.state !== 'running') return status;
      await new Promise((resume) => setTimeout(resume, 20));
    }
  }

  test('are 0600, in folders of 0700', async () => {
    await seedEntry(server, { title: 'Privé', content: 'Rien que pour moi', dateCreated: Date.UTC(2024, 5, 1) });
    const weather = await (await server.fetch('api/context/weather?lat=48.85&lon=2.35')).json();
    expect(weather.weather).not.toBeNull();
    expect((await server.fetch(`api/context/weather-icons/${weather.weather.icon}.png`)).status).toBe(200);

    const exported = (await (await server.fetch('api/export/json', { method: 'POST' })).json()) as { jobId: string };
    expect((await jobEnded(exported.jobId)).state).toBe('done');
    const downloads = join(home, 'home', 'Downloads');
    const [file] = readdirSync(downloads);
    const imported = await server.fetch('api/import', { method: 'POST', body: new Uint8Array(readFileSync(join(downloads, file))) });
    expect((await jobEnded(((await imported.json()) as { jobId: string }).jobId)).state).toBe('done');

    const modes = modesUnder(home);
    // What is checked is there: the journal with its log, the lock, the weather cache, the export.
    expect(Object.keys(modes)).toEqual(
      expect.arrayContaining(['/data', '/data/brivane.lock', '/data/weather-cache.json', `/home/Downloads/${file}`]),
    );
    expect(Object.keys(modes).filter((path) => /^\/data\/[^/]+\.sqlite3(-wal|-shm)?$/.test(path))).toHaveLength(3);
    expect(openToOthers(home)).toEqual([]);
  });
});
