import { stringTables } from './string_tables';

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
