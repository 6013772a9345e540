import type { WeatherSnapshot } from '../store/types';

export interface WeatherService {
  /** Finds the device position and the weather there; completes with nothing when either fails. */
  fetchWeather: () => Promise<WeatherSnapshot | undefined>;
}

// The lookup itself is not wired yet: every new entry is created without weather.
const noWeatherLookup: WeatherService = { fetchWeather: async () => undefined };

export function useWeatherService(): WeatherService {
  return noWeatherLookup;
}
