// The long French date and time of a moment in local time, used by the entry editor's date line,
// the calendar and the export; the core's copy is checked against the same table of cases. Written
// out rather than asked of Intl: the first French formatter a page builds loads ICU's locale data,
// which cost the first frame time and the web process memory.

const weekdays = ['dimanche', 'lundi', 'mardi', 'mercredi', 'jeudi', 'vendredi', 'samedi'];
const frenchMonths = [
  'janvier', 'février', 'mars', 'avril', 'mai', 'juin',
  'juillet', 'août', 'septembre', 'octobre', 'novembre', 'décembre',
];

const twoDigits = (value: number) => String(value).padStart(2, '0');

/** "{weekday} {day} {month} {year}", e.g. "vendredi 14 mars 2025". */
export function formatFrenchDate(time: number | Date): string {
  const date = new Date(time);
  const year = String(date.getFullYear()).padStart(4, '0');
  return `${weekdays[date.getDay()]} ${date.getDate()} ${frenchMonths[date.getMonth()]} ${year}`;
}

/** "{weekday} {day} {month} {year} à {hour}:{minute}", e.g. "vendredi 14 mars 2025 à 09:05". */
export function formatFrenchDateTime(time: number): string {
  const date = new Date(time);
  return `${formatFrenchDate(date)} à ${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}
