import { describe, expect, test } from 'vitest';
import { countCharacters, countWords } from './text_counters';

describe('editor counters', () => {
  test.each([
    ['  hello   world \n', 17, 2],
    ['   \n\n  ', 7, 0],
    ['', 0, 0],
    ['un 😊', 5, 2],
    ['a\u00A0b\u3000c\u2028d\uFEFFe\u202Ff', 11, 6],
    ['\u200Bzéro', 5, 1], // a zero-width space is not white space
  ])('%j has %i characters and %i words', (content, characters, words) => {
    expect(countCharacters(content)).toBe(characters);
    expect(countWords(content)).toBe(words);
  });

  // French typography spaces its punctuation: alone between spaces, it is no word.
  test.each([
    ['Il a dit : « Bonjour ! »', 4],
    ['Trois choses ; deux mots — et une fin…', 7],
    ["Aujourd'hui, c'est-à-dire ce matin.", 4],
    ['L’été 2026 : 3 jours de pluie ?', 6],
    ['« »  : ; — … !', 0],
  ])('%j counts %i words', (content, words) => {
    expect(countWords(content)).toBe(words);
  });
});
