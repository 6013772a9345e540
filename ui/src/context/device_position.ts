// One query of the device position through the web engine. In the window the host grants the
// engine's permission request, and the engine asks the system's location service itself.

export interface PositionOptions {
  /** Time limit in milliseconds. */
  timeout: number;
  /** The oldest cached position accepted, in milliseconds (0: none). */
  maximumAge: number;
  enableHighAccuracy: boolean;
}

export type PositionAnswer =
  | { kind: 'position'; lat: number; lon: number }
  /** Refused, timed out or unavailable, with the engine's message. */
  | { kind: 'failed'; message: string }
  /** The platform offers no position service. */
  | { kind: 'none' };

// An engine that never calls back (a permission prompt nobody answers) must not hold a new entry:
// past its own time limit and this margin the query counts as timed out.
const unansweredMarginMs = 1000;

export type LocateDevice = (options: PositionOptions) => Promise<PositionAnswer>;

export const locateDevice: LocateDevice = (options) => {
  if (typeof navigator === 'undefined' || !('geolocation' in navigator)) return Promise.resolve({ kind: 'none' });
  return new Promise((resolve) => {
    const guard = setTimeout(
      () => resolve({ kind: 'failed', message: 'Timeout expired (no answer from the position service)' }),
      options.timeout + unansweredMarginMs,
    );
    navigator.geolocation.getCurrentPosition(
      (position) => {
        clearTimeout(guard);
        resolve({ kind: 'position', lat: position.coords.latitude, lon: position.coords.longitude });
      },
      (failure) => {
        clearTimeout(guard);
        resolve({ kind: 'failed', message: failure.message || `code ${failure.code}` });
      },
      options,
    );
  });
};
