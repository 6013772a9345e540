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

async function send(method: string, path: string, body: ApiBody, contentType?: string): Promise<Response> {
  const headers: Record<string, string> = {};
  if (contentType) headers['Content-Type'] = contentType;
  const response = await fetch(path, { method, body, headers });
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
