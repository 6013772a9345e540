import { stringTables } from './string_tables';

/** The lookup components and text helpers use: a dotted key in, the text of the active table out. */
export type Translate = (key: string) => string;

type TableValue = string | readonly string[] | Readonly<Record<string, unknown>>;

const listIndex = /^(0|[1-9][0-9]*)$/;

/** One step of a dotted key: a member of a group, or an item of a list by its decimal index. */
function stepInto(value: TableValue, step: string): TableValue | undefined {
  if (typeof value === 'string') return undefined;
  if (Array.isArray(value)) {
    if (!listIndex.test(step)) return undefined;
    const index = Number(step);
    return index < value.length ? (value[index] as string) : undefined;
  }
  // Own members only: inherited names such as "constructor" are not keys of the table.
  return Object.hasOwn(value, step) ? ((value as Record<string, TableValue>)[step]) : undefined;
}

/**
 * The text of a dotted key ("entry.chars", "calendar.months.0") in the table of `language`.
 * Anything that does not end on a text (an unknown language, key or index; a group or a list)
 * gives the key back unchanged, so a missing text shows its key instead of failing.
 */
export function translate(language: string, key: string): string {
  if (!Object.hasOwn(stringTables, language)) return key;
  let value: TableValue | undefined = stringTables[language];
  for (const step of key.split('.')) {
    value = stepInto(value, step);
    if (value === undefined) return key;
  }
  return typeof value === 'string' ? value : key;
}

/** The lookup bound to one language. */
export function translator(language: string): Translate {
  return (key) => translate(language, key);
}

/**
 * A text with its "{name}" places filled from `values`: fill("il y a {n} min", { n: 3 }). A place
 * with no value stays as written; values are inserted as they are, never read as places.
 */
export function fill(text: string, values: Readonly<Record<string, string | number>>): string {
  return text.replace(/\{(\w+)\}/g, (place, name: string) => (Object.hasOwn(values, name) ? String(values[name]) : place));
}

/** A count in words: the key's "One" text for 0 or 1, its "Many" text above, with {n} filled. */
export function countText(t: Translate, key: string, n: number): string {
  return fill(t(`${key}${n > 1 ? 'Many' : 'One'}`), { n });
}
