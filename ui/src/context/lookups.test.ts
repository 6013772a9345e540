// The page's half of the lookups: which position is used, with which options, and what is asked
// of the core; a failure of any step completes with nothing.
import { afterEach, describe, expect, test, vi } from 'vitest';
import { translator } from '../i18n/translate';
import type { PositionAnswer, PositionOptions } from './device_position';
import { lookUpPlace, placePositionOptions } from './place_service';
import { lookUpWeather, weatherPositionOptions } from './weather_service';

const asked: string[] = [];

function coreAnswers(body: unknown, status = 200) {
  vi.stubGlobal(
    'fetch',
    vi.fn(async (path: string) => {
      asked.push(path);
      return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
    }),
  );
}

function device(answer: PositionAnswer) {
  return vi.fn(async (_options: PositionOptions) => answer);
}

const t = translator('fr');
const paris: PositionAnswer = { kind: 'position', lat: 48.85661349, lon: 2.35222189 };
const snapshot = { temp: 13, description: 'Ciel dégagé', icon: '01d', city: 'Paris', fetchedAt: 1 };

afterEach(() => {
  asked.length = 0;
  vi.unstubAllGlobals();
});

describe('lookUpWeather', () => {
  test('given coordinates are used unless one is zero; otherwise a fresh device position', async () => {
    coreAnswers({ weather: snapshot, error: null });
    const cases: [lat: number | undefined, lon: number | undefined, used: string, locates: boolean][] = [
      [45.76, 4.84, 'lat=45.76&lon=4.84', false],
      [0, 2.35, 'lat=48.85661349&lon=2.35222189', true],
      [45.76, 0, 'lat=48.85661349&lon=2.35222189', true],
      [undefined, undefined, 'lat=48.85661349&lon=2.35222189', true],
    ];
    for (const [lat, lon, used, locates] of cases) {
      const locate = device(paris);
      expect(await lookUpWeather(t, lat, lon, locate)).toEqual({ value: snapshot, error: undefined });
      expect(asked.pop()).toBe(`/api/context/weather?${used}`);
      expect(locate.mock.calls).toEqual(locates ? [[weatherPositionOptions]] : []);
    }
    expect(weatherPositionOptions).toEqual({ timeout: 5000, maximumAge: 0, enableHighAccuracy: false });
  });

  test('without a position nothing is asked and there is no error', async () => {
    coreAnswers({ weather: snapshot, error: null });
    for (const answer of [{ kind: 'failed', message: 'User denied Geolocation' }, { kind: 'none' }] as PositionAnswer[]) {
      expect(await lookUpWeather(t, undefined, undefined, device(answer))).toEqual({ value: undefined, error: undefined });
    }
    expect(asked).toEqual([]);
  });

  test("the core's failure text is kept; a failed call gives its own", async () => {
    coreAnswers({ weather: null, error: 'HTTP 401' });
    expect(await lookUpWeather(t, undefined, undefined, device(paris))).toEqual({ value: undefined, error: 'HTTP 401' });
    coreAnswers({ error: 'boom' }, 500);
    expect(await lookUpWeather(t, undefined, undefined, device(paris))).toEqual({ value: undefined, error: 'boom' });
  });
});

describe('lookUpPlace', () => {
  test('asks with a cached, low-accuracy position and hands the core the position or the failure', async () => {
    const place = { city: 'Paris', country: 'FR', lat: 48.856613, lon: 2.352222 };
    coreAnswers({ location: place, error: null });
    const cases: [answer: PositionAnswer, query: string][] = [
      [paris, '?lat=48.85661349&lon=2.35222189'],
      [{ kind: 'failed', message: 'User denied Geolocation' }, '?positionError=User%20denied%20Geolocation'],
      [{ kind: 'none' }, ''],
    ];
    for (const [answer, query] of cases) {
      const locate = device(answer);
      expect(await lookUpPlace(t, locate)).toEqual({ value: place, error: undefined });
      expect(locate.mock.calls).toEqual([[placePositionOptions]]);
      expect(asked.pop()).toBe(`/api/context/location${query}`);
    }
    expect(placePositionOptions).toEqual({ timeout: 8000, maximumAge: 300_000, enableHighAccuracy: false });
  });
});
