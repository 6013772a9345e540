// A new entry captures the weather and the place at the browser's position, through the core and
// the substitute weather service, as far as the settings allow; without the position it is created
// at once without them.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser, openPage } from '../support/browser';
import { startDevServer, type DevServer } from '../support/devserver';
import { callApi, storedEntries } from '../support/journal';
import { startWeatherSubstitute, type WeatherSubstitute } from '../support/weather_substitute';
import { editorPane, workspaceShown } from '../support/workspace';

const paris = { latitude: 48.85661349, longitude: 2.35222189 };

describe('weather and place of a new entry', () => {
  let browser: Browser;
  let substitute: WeatherSubstitute;
  let server: DevServer;
  beforeAll(async () => {
    browser = await launchBrowser();
    substitute = await startWeatherSubstitute();
  });
  afterAll(async () => {
    await browser?.close();
    await substitute?.stop();
  });
  beforeEach(async () => {
    server = await startDevServer({ env: substitute.env });
  });
  afterEach(async () => {
    await substitute.setMode('answer');
    await server?.stop();
  });

  async function openWith(options: Parameters<typeof openPage>[2]): Promise<{ page: Page; consoleErrors: string[] }> {
    const opened = await openPage(browser, server.url, options);
    await workspaceShown(opened.page);
    return opened;
  }

  const newEntryButton = (page: Page) => page.getByRole('button', { name: 'Nouvelle entrée' });
  const meta = (page: Page) => editorPane(page).locator('.entry-editor__meta');

  const choose = (changes: { autoWeather: boolean; autoLocation: boolean }) => callApi(server, 'PATCH', '/api/store/settings', changes);

  test('the entry gets the weather and the place; the button shows it is working meanwhile; the icon stays offline', async () => {
    const { page, consoleErrors } = await openWith({ permissions: ['geolocation'], geolocation: paris });
    await choose({ autoWeather: true, autoLocation: true });
    // The weather lookup held on its way to the core, to see the button while the entry waits.
    let release = () => {};
    const released = new Promise<void>((resolve) => (release = resolve));
    await page.route('**/api/context/weather?*', async (route) => {
      await released;
      await route.continue();
    });
    await newEntryButton(page).click();
    await expect.poll(() => newEntryButton(page).getAttribute('aria-busy')).toBe('true');
    expect(await newEntryButton(page).isEnabled()).toBe(true);
    expect(await storedEntries(server)).toEqual([]);

    release();
    await expect.poll(async () => (await storedEntries(server)).length, { timeout: 15_000 }).toBe(1);
    const [entry] = await storedEntries(server);
    expect(entry.weather).toEqual({ temp: 13, description: 'Ciel dégagé', icon: '01d', city: 'Paris', fetchedAt: expect.any(Number) });
    expect(entry.location).toEqual({ city: 'Paris', country: 'FR', lat: 48.856613, lon: 2.352222 });
    expect(await substitute.requests()).toEqual(
      expect.arrayContaining([
        `/data/2.5/weather?lat=48.85661349&lon=2.35222189&units=metric&lang=fr&appid=${substitute.env.BRIVANE_WEATHER_API_KEY}`,
        `/geo/1.0/reverse?lat=48.856613&lon=2.352222&limit=1&appid=${substitute.env.BRIVANE_WEATHER_API_KEY}`,
      ]),
    );
    await expect.poll(() => newEntryButton(page).getAttribute('aria-busy')).toBe('false');
    await expect.poll(() => meta(page).textContent()).toBe('13°C · Ciel dégagé📍 Paris, FR0 car. · 0 mots');
    const icon = meta(page).locator('img');
    expect(new URL((await icon.getAttribute('src'))!, server.baseUrl).origin).toBe(new URL(server.baseUrl).origin);
    await expect.poll(() => icon.evaluate((image: HTMLImageElement) => image.complete && image.naturalWidth)).toBe(50);

    // The weather service gone, a fresh page still shows the icon: the core kept it.
    await substitute.setMode('silent');
    const offline = await openWith({});
    await expect.poll(() => meta(offline.page).locator('img').evaluate((image: HTMLImageElement) => image.complete && image.naturalWidth)).toBe(50);
    expect(consoleErrors).toEqual([]);
    expect(offline.consoleErrors).toEqual([]);
  });

  test('an entry written on a picked past day is dated that day at the time of writing, without weather and place', async () => {
    const { page, consoleErrors } = await openWith({ permissions: ['geolocation'], geolocation: paris });
    // Days and times as the page counts them, in its own time zone (not the test runner's).
    const partsInPage = (ms: number) =>
      page.evaluate((at) => {
        const date = new Date(at);
        return { year: date.getFullYear(), month: date.getMonth(), day: date.getDate(),
                 seconds: date.getHours() * 3600 + date.getMinutes() * 60 + date.getSeconds() };
      }, ms);
    const now = await partsInPage(Date.now());
    // A day of the month on show other than today.
    const day = now.day === 1 ? 2 : 1;
    const requestsBefore = (await substitute.requests()).length;
    await page.locator('.month-calendar__day').nth(day - 1).click();
    await newEntryButton(page).click();
    await expect.poll(async () => (await storedEntries(server)).length, { timeout: 15_000 }).toBe(1);
    const [entry] = await storedEntries(server);
    const dated = await partsInPage(entry.dateCreated);
    expect([dated.year, dated.month, dated.day]).toEqual([now.year, now.month, day]);
    expect(Math.abs(dated.seconds - now.seconds)).toBeLessThan(120);
    expect(entry.weather).toBeUndefined();
    expect(entry.location).toBeUndefined();
    expect((await substitute.requests()).length).toBe(requestsBefore);
    expect(consoleErrors).toEqual([]);
  });

  test('with the position refused the entry is created at once without weather and place', async () => {
    const { page, consoleErrors } = await openWith({ permissions: [] });
    const before = (await substitute.requests()).length;
    await newEntryButton(page).click();
    // Well within the position queries' own time limits (5 and 8 seconds): nothing waited for them.
    await expect.poll(async () => (await storedEntries(server)).length, { timeout: 3000 }).toBe(1);
    const [entry] = await storedEntries(server);
    expect(entry.weather).toBeUndefined();
    expect(entry.location).toBeUndefined();
    expect((await substitute.requests()).length).toBe(before);
    await expect.poll(() => meta(page).textContent()).toBe('0 car. · 0 mots');
    expect(consoleErrors).toEqual([]);
  });

  test('the settings decide: a new journal takes the weather only; with both off the position is not even asked', async () => {
    const { page, consoleErrors } = await openWith({ permissions: ['geolocation'], geolocation: paris });
    await page.evaluate(() => {
      const geolocation = navigator.geolocation;
      const asked = (window as unknown as { positionQueries: number });
      asked.positionQueries = 0;
      const original = geolocation.getCurrentPosition.bind(geolocation);
      geolocation.getCurrentPosition = (...args: Parameters<Geolocation['getCurrentPosition']>) => {
        asked.positionQueries += 1;
        original(...args);
      };
    });
    const positionQueries = () => page.evaluate(() => (window as unknown as { positionQueries: number }).positionQueries);
    const reverseLookups = async () => (await substitute.requests()).filter((path) => path.startsWith('/geo/')).length;

    const lookupsBefore = await reverseLookups();
    await newEntryButton(page).click();
    await expect.poll(async () => (await storedEntries(server)).length, { timeout: 15_000 }).toBe(1);
    const [withWeather] = await storedEntries(server);
    expect(withWeather.weather?.description).toBe('Ciel dégagé');
    expect(withWeather.location).toBeUndefined();
    expect(await reverseLookups()).toBe(lookupsBefore);
    expect(await positionQueries()).toBe(1);

    await choose({ autoWeather: false, autoLocation: false });
    // The first entry's condition icon may still be on its way: only lookups count.
    const lookups = async () => (await substitute.requests()).filter((path) => !path.startsWith('/img/')).length;
    const requestsBefore = await lookups();
    await newEntryButton(page).click();
    await expect.poll(async () => (await storedEntries(server)).length, { timeout: 15_000 }).toBe(2);
    const bare = (await storedEntries(server)).find((entry) => entry.id !== withWeather.id)!;
    expect(bare.weather).toBeUndefined();
    expect(bare.location).toBeUndefined();
    expect(await lookups()).toBe(requestsBefore);
    expect(await positionQueries()).toBe(1);
    expect(consoleErrors).toEqual([]);
  });
});
