/**
 * The address of the icon of a condition code. The core fetches it once from the weather service's
 * image host and keeps it, so the page shows it from its own origin, offline too. The code is
 * written as one path segment: a code from a synchronised entry cannot point elsewhere.
 */
export function weatherIconUrl(icon: string): string {
  return `/api/context/weather-icons/${encodeURIComponent(icon)}.png`;
}
