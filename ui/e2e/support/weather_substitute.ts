// Starts the substitute weather service (tests/support/weather_server.py) on a free port, and the
// devserver environment that points the core's lookups at it.
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { repoRoot } from './devserver';

/** The key the substitute accepts. */
export const substituteKey = '0123456789abcdef0123456789abcdef';

export interface WeatherSubstitute {
  baseUrl: string;
  /** BRIVANE_WEATHER_* for a devserver or the application. */
  env: Record<string, string>;
  /** "answer", "silent" (requests dropped as when the network is cut) or "hang" (held unanswered). */
  setMode(mode: 'answer' | 'silent' | 'hang'): Promise<void>;
  /** The requests received so far, as "path?query". */
  requests(): Promise<string[]>;
  stop(): Promise<void>;
}

export async function startWeatherSubstitute(): Promise<WeatherSubstitute> {
  // --lifeline: it also ends when this process ends, however it ends.
  const child = spawn('python3', [join(repoRoot, 'tests/support/weather_server.py'), '--key', substituteKey, '--lifeline'], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const baseUrl = await new Promise<string>((resolve, reject) => {
    createInterface({ input: child.stdout! }).once('line', (line) => resolve(line.trim()));
    child.once('exit', (code) => reject(new Error(`the weather substitute exited with ${code} before listening`)));
  });
  return {
    baseUrl,
    env: {
      BRIVANE_WEATHER_API_BASE_URL: baseUrl,
      BRIVANE_WEATHER_IMAGE_BASE_URL: baseUrl,
      BRIVANE_WEATHER_API_KEY: substituteKey,
    },
    async setMode(mode) {
      const answer = await fetch(`${baseUrl}/__substitute/mode`, { method: 'POST', body: mode });
      if (answer.status !== 204) throw new Error(`the weather substitute refused the mode ${mode}`);
    },
    async requests() {
      return (await (await fetch(`${baseUrl}/__substitute/requests`)).json()) as string[];
    },
    async stop() {
      if (child.exitCode !== null) return;
      const exited = new Promise((done) => child.once('exit', done));
      child.stdin!.end();
      await exited;
    },
  };
}
