// What the tag picker lists and offers for a search text. Names are compared after JavaScript's
// toLowerCase (the Unicode default case mapping, whatever the user's locale); trim() removes the
// journal's white space.
import type { Tag } from '../../store/types';

/** The matching tags: those not selected first, then the selected ones, each in the order of allTags. */
export function listedTags(allTags: readonly Tag[], selectedTagIds: readonly string[], search: string): Tag[] {
  const needle = search.toLowerCase();
  const matches = allTags.filter((tag) => tag.name.toLowerCase().includes(needle));
  const selected = new Set(selectedTagIds);
  return [...matches.filter((tag) => !selected.has(tag.id)), ...matches.filter((tag) => selected.has(tag.id))];
}

/** The name a new tag would get, when creation is offered: the trimmed text, naming no tag yet. */
export function offeredTagName(allTags: readonly Tag[], search: string): string | undefined {
  const name = search.trim();
  if (name === '') return undefined;
  const lower = name.toLowerCase();
  return allTags.some((tag) => tag.name.toLowerCase() === lower) ? undefined : name;
}
