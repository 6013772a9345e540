import { useCallback } from 'preact/hooks';
import { useI18n } from '../i18n/i18n_provider';
import type { Translate } from '../i18n/translate';
import type { WeatherSnapshot } from '../store/types';
import { locateDevice, type LocateDevice, type PositionOptions } from './device_position';
import { askCore, useLookupState, type LookupAnswer } from './lookup_state';

/** A fresh position of normal accuracy: the weather is for now. */
export const weatherPositionOptions: PositionOptions = { timeout: 5000, maximumAge: 0, enableHighAccuracy: false };

/**
 * The weather at (lat, lon) when both are given and neither is zero, else at the device position.
 * No position: nothing, and no error. The core asks the weather service (through its cache).
 */
export async function lookUpWeather(
  t: Translate,
  lat?: number,
  lon?: number,
  locate: LocateDevice = locateDevice,
): Promise<LookupAnswer<WeatherSnapshot>> {
  let at = lat && lon ? { lat, lon } : undefined;
  if (!at) {
    const answer = await locate(weatherPositionOptions);
    if (answer.kind !== 'position') return { value: undefined, error: undefined };
    at = answer;
  }
  return askCore<WeatherSnapshot>(`/api/context/weather?lat=${at.lat}&lon=${at.lon}`, 'weather', t('entry.weatherError'));
}

export interface WeatherService {
  weather: WeatherSnapshot | undefined;
  loading: boolean;
  error: string | undefined;
  /** Completes with the snapshot or with nothing; never fails. */
  fetchWeather: (lat?: number, lon?: number) => Promise<WeatherSnapshot | undefined>;
}

export function useWeatherService(): WeatherService {
  const { t } = useI18n();
  const { value, loading, error, run } = useLookupState<WeatherSnapshot>();
  const fetchWeather = useCallback((lat?: number, lon?: number) => run(() => lookUpWeather(t, lat, lon)), [run, t]);
  return { weather: value, loading, error, fetchWeather };
}
