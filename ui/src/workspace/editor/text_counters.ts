// The editor's counters. JavaScript's trim() and \s use exactly the journal's white-space set
// (U+0009–U+000D, the space, U+00A0, U+1680, U+2000–U+200A, U+2028, U+2029, U+202F, U+205F,
// U+3000, U+FEFF).

/** Length in UTF-16 code units: line breaks count, a character outside the BMP counts 2. */
export function countCharacters(content: string): number {
  return content.length;
}

const NOT_PUNCTUATION = /[^\p{P}]/u;

/**
 * Words as a French reader and word processor count them: the pieces between runs of white
 * space, except those made of punctuation alone (the spaced « », :, ; ! ? and — of French
 * typography). "aujourd'hui" and "c'est-à-dire" are one word each.
 */
export function countWords(content: string): number {
  return content.split(/\s+/).filter((piece) => NOT_PUNCTUATION.test(piece)).length;
}
