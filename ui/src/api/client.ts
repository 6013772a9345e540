// The page's only way to the core: fetch calls to its own origin under /api/.
// Bodies are text or ArrayBuffer only: WebKitGTK's custom-scheme handler crashes the host on
// Blob, File and FormData bodies, so a File must be read with arrayBuffer() first.

export type ApiBody = string | ArrayBuffer | undefined;

/** A failed API call: the status and the core's error text. */
export class ApiError extends Error {
  constructor(
    readonly status: number,
    readonly path: string,
    message: string,
  ) {
    super(message);
    this.name = 'ApiError';
  }
}

// Requests started while the page goes (a reload, a closed tab, a hidden page) are sent with
// keepalive so that they still reach the core once the page is gone. The browser refuses keepalive
// bodies beyond 64 KiB in all: a larger one goes as an ordinary request, the best left to do.
const keepaliveBodyLimit = 60_000;
let pageGoing = false;

/** Runs `send`, whose requests must outlive the page (they are started before it returns). */
export function sendAsPageGoes(send: () => void): void {
  pageGoing = true;
  try {
    send();
  } finally {
    pageGoing = false;
  }
}

function byteLength(body: ApiBody): number {
  if (body === undefined) return 0;
  return typeof body === 'string' ? new TextEncoder().encode(body).byteLength : body.byteLength;
}

async function send(method: string, path: string, body: ApiBody, contentType?: string): Promise<Response> {
  const headers: Record<string, string> = {};
  if (contentType) headers['Content-Type'] = contentType;
  const keepalive = pageGoing && byteLength(body) <= keepaliveBodyLimit;
  const response = await fetch(path, { method, body, headers, keepalive });
  if (!response.ok) {
    let message = `${method} ${path} → ${response.status}`;
    try {
      const payload = (await response.json()) as { error?: string };
      if (payload.error) message = payload.error;
    } catch {
      // The answer carried no JSON error: keep the status line.
    }
    throw new ApiError(response.status, path, message);
  }
  return response;
}

/** Calls an endpoint with an optional JSON body and returns its JSON answer (undefined on 204). */
export async function apiJson<T>(method: string, path: string, payload?: unknown): Promise<T> {
  const body = payload === undefined ? undefined : JSON.stringify(payload);
  const response = await send(method, path, body, body === undefined ? undefined : 'application/json');
  if (response.status === 204) return undefined as T;
  return (await response.json()) as T;
}

/** Sends raw bytes and returns the answer's bytes. */
export async function apiBytes(method: string, path: string, bytes?: ArrayBuffer): Promise<ArrayBuffer> {
  const response = await send(method, path, bytes, bytes === undefined ? undefined : 'application/octet-stream');
  return response.arrayBuffer();
}

/** Sends raw bytes and returns the JSON answer. */
export async function apiBytesToJson<T>(method: string, path: string, bytes: ArrayBuffer): Promise<T> {
  const response = await send(method, path, bytes, 'application/octet-stream');
  return (await response.json()) as T;
}
