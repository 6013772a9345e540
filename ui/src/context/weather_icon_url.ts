/** Scheme and host of the weather service's web host that serves the condition icons. */
export const weatherImageBaseUrl = 'https://openweathermap.org';

/**
 * The address of the icon of a condition code ("/img/wn/{icon}.png" on the image host). The code is
 * written as one path segment: a code from a synchronised entry cannot point elsewhere on the host.
 */
export function weatherIconUrl(icon: string): string {
  return `${weatherImageBaseUrl}/img/wn/${encodeURIComponent(icon)}.png`;
}
