import type { PlaceInfo } from '../store/types';

export interface PlaceService {
  /** Finds the device position and its place name; completes with nothing when either fails. */
  fetchLocation: () => Promise<PlaceInfo | undefined>;
}

// The lookup itself is not wired yet: every new entry is created without a place.
const noPlaceLookup: PlaceService = { fetchLocation: async () => undefined };

export function usePlaceService(): PlaceService {
  return noPlaceLookup;
}
