import { useCallback } from 'preact/hooks';
import { useI18n } from '../i18n/i18n_provider';
import type { Translate } from '../i18n/translate';
import type { PlaceInfo } from '../store/types';
import { locateDevice, type LocateDevice, type PositionOptions } from './device_position';
import { askCore, useLookupState, type LookupAnswer } from './lookup_state';

/** A place changes slowly: a position of up to five minutes and low accuracy will do. */
export const placePositionOptions: PositionOptions = { timeout: 8000, maximumAge: 300_000, enableHighAccuracy: false };

/**
 * The place at the device position. The core rounds the position, names the place, and logs a
 * refused or failed position query ("[Geolocation] …"); without a position it answers nothing
 * and "Géolocalisation non disponible".
 */
export async function lookUpPlace(t: Translate, locate: LocateDevice = locateDevice): Promise<LookupAnswer<PlaceInfo>> {
  const answer = await locate(placePositionOptions);
  const query =
    answer.kind === 'position'
      ? `?lat=${answer.lat}&lon=${answer.lon}`
      : answer.kind === 'failed'
        ? `?positionError=${encodeURIComponent(answer.message)}`
        : '';
  return askCore<PlaceInfo>(`/api/context/location${query}`, 'location', t('entry.placeError'));
}

export interface PlaceService {
  location: PlaceInfo | undefined;
  loading: boolean;
  error: string | undefined;
  /** Completes with the place or with nothing; never fails. */
  fetchLocation: () => Promise<PlaceInfo | undefined>;
}

export function usePlaceService(): PlaceService {
  const { t } = useI18n();
  const { value, loading, error, run } = useLookupState<PlaceInfo>();
  const fetchLocation = useCallback(() => run(() => lookUpPlace(t)), [run, t]);
  return { location: value, loading, error, fetchLocation };
}
