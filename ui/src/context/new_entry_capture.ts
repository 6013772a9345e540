import { apiJson } from '../api/client';

/** What a new entry takes in, as the person chose in the settings; the core decides. */
export interface NewEntryCapture {
  weather: boolean;
  location: boolean;
}

/**
 * Asks the core which lookups a new entry makes. When it does not answer, none: the device
 * position is never asked for against a choice the page could not read.
 */
export async function newEntryCapture(): Promise<NewEntryCapture> {
  try {
    return await apiJson<NewEntryCapture>('GET', '/api/context/capture');
  } catch {
    return { weather: false, location: false };
  }
}
