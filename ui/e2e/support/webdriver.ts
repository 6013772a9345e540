// A minimal WebDriver client (the W3C protocol over fetch) for WebKitWebDriver, which drives
// the application window in the desktop tests.
import { spawn, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';

export interface WindowRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** A WebDriver command the driver refused: its error code and message. */
export class WebDriverError extends Error {
  constructor(
    readonly code: string,
    message: string,
  ) {
    super(`${code}: ${message}`);
    this.name = 'WebDriverError';
  }
}

async function call<T>(method: string, url: string, body?: unknown): Promise<T> {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const payload = (await response.json()) as { value: T & { error?: string; message?: string } };
  if (!response.ok) throw new WebDriverError(payload.value.error ?? String(response.status), payload.value.message ?? '');
  return payload.value;
}

/** The key under which WebDriver names an element reference. */
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';

/** One session: the commands the desktop tests use. */
export class WebDriverSession {
  constructor(
    private readonly base: string,
    readonly id: string,
  ) {}

  private command<T>(method: string, path: string, body?: unknown): Promise<T> {
    return call<T>(method, `${this.base}/session/${this.id}${path}`, body);
  }

  title(): Promise<string> {
    return this.command('GET', '/title');
  }

  url(): Promise<string> {
    return this.command('GET', '/url');
  }

  windowRect(): Promise<WindowRect> {
    return this.command('GET', '/window/rect');
  }

  setWindowRect(size: { width: number; height: number }): Promise<WindowRect> {
    return this.command('POST', '/window/rect', size);
  }

  /** Presses keys in the window: `keys` is a sequence of key values, held down together, then released. */
  async pressKeys(...keys: string[]): Promise<void> {
    const down = keys.map((value) => ({ type: 'keyDown', value }));
    const up = keys.map((value) => ({ type: 'keyUp', value })).reverse();
    await this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: [...down, ...up] }] });
    await this.command('DELETE', '/actions');
  }

  /** Runs a function body in the page; `arguments` holds args; its (awaited) result comes back. */
  execute<T>(body: string, ...args: unknown[]): Promise<T> {
    return this.command('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        (async (...args) => { ${body} })(...Array.prototype.slice.call(arguments, 0, -1))
          .then((value) => done({ value }), (error) => done({ error: String(error && error.stack || error) }));`,
      args,
    }).then((result) => {
      const outcome = result as { value?: T; error?: string };
      if (outcome.error !== undefined) throw new Error(`script failed in the page: ${outcome.error}`);
      return outcome.value as T;
    });
  }

  /** Waits until the page's function body returns a truthy value. */
  async waitFor<T>(body: string, timeoutMs = 30_000): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.execute<T>(body);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`timed out waiting in the page for: ${body}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  /** The first element the CSS selector finds; its WebDriver reference. */
  async findElement(selector: string): Promise<string> {
    const found = await this.command<Record<string, string>>('POST', '/element', { using: 'css selector', value: selector });
    return found[elementKey];
  }

  /** Types text into the element; for a file input, the text is the path of the file to choose. */
  async sendKeysToElement(element: string, text: string): Promise<void> {
    await this.command('POST', `/element/${element}/value`, { text });
  }

  /** Clicks the element as the user does (a pointer's press and release over it). */
  async clickElement(element: string): Promise<void> {
    await this.command('POST', `/element/${element}/click`, {});
  }

  /** Runs the next scripts in this frame element's document; `null`: in the page again. */
  async switchToFrame(element: string | null): Promise<void> {
    await this.command('POST', '/frame', { id: element === null ? null : { [elementKey]: element } });
  }

  delete(): Promise<unknown> {
    return call('DELETE', `${this.base}/session/${this.id}`);
  }
}

/** WebDriver's key value of the Control key. */
export const CONTROL = '\uE009';

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => resolve(typeof address === 'object' && address ? address.port : 0));
    });
  });
}

export interface WebDriverService {
  base: string;
  process: ChildProcess;
  stop(): Promise<void>;
}

/** Starts WebKitWebDriver on a free loopback port; the programs it starts inherit `env`. */
export async function startWebDriver(env: NodeJS.ProcessEnv): Promise<WebDriverService> {
  const port = await freePort();
  const child = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: ['ignore', 'ignore', 'inherit'], env });
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 30_000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${child.exitCode}`);
    try {
      await call('GET', `${base}/status`);
      break;
    } catch (error) {
      if (Date.now() > deadline) throw new Error(`WebKitWebDriver did not answer on ${base}: ${error}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  return {
    base,
    process: child,
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      const exited = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      await exited;
    },
  };
}

/** Opens a session on the program at `binary`, started by the driver with `args`. */
export async function newSession(service: WebDriverService, binary: string, args: string[] = []): Promise<WebDriverSession> {
  const created = await call<{ sessionId: string }>('POST', `${service.base}/session`, {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
  });
  return new WebDriverSession(service.base, created.sessionId);
}
