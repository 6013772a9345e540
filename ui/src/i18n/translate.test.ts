import { describe, expect, test } from 'vitest';
import { stringTables } from './string_tables';
import { translate } from './translate';

describe('translate', () => {
  test.each([
    ['fr', 'entry.chars', 'car.'],
    ['fr', 'nav.search', 'Rechercher...'],
    ['en', 'entry.chars', 'chars'],
    ['en', 'nav.search', 'Search...'],
    ['fr', 'mood.angry', 'En colère'],
    ['fr', 'entry.titlePlaceholder', "Titre de l'entrée"],
    ['fr', 'common.offline', 'Hors ligne — vos données sont en sécurité'],
    ['fr', 'calendar.months.0', 'Janvier'],
    ['fr', 'calendar.months.11', 'Décembre'],
    ['fr', 'calendar.days.6', 'Di'],
    ['en', 'calendar.days.0', 'Mo'],
  ])('%s %s gives its text', (language, key, text) => {
    expect(translate(language, key)).toBe(text);
  });

  test.each([
    ['a list', 'calendar.months'],
    ['an index past the end of a list', 'calendar.days.7'],
    ['an index with a leading zero', 'calendar.days.06'],
    ['an index with a sign', 'calendar.days.+1'],
    ['a list member that is not an item', 'calendar.days.length'],
    ['a group', 'entry'],
    ['a step behind a text', 'entry.chars.x'],
    ['an unknown group', 'nope.chars'],
    ['an unknown key', 'entry.nope'],
    ['a key differing in case only', 'entry.Chars'],
    ['a group differing in case only', 'Entry.chars'],
    ['an inherited member name', 'entry.constructor'],
    ['an inherited member of the table', 'toString'],
    ['a trailing point', 'entry.chars.'],
    ['the empty key', ''],
  ])('%s yields the key unchanged', (_case, key) => {
    expect(translate('fr', key)).toBe(key);
  });

  test('an unknown language yields every key unchanged', () => {
    expect(translate('de', 'nav.search')).toBe('nav.search');
    expect(translate('constructor', 'nav.search')).toBe('nav.search');
  });

  test('both tables hold the same groups, in order, with the same keys and list lengths', () => {
    const shape = (language: string) =>
      Object.entries(stringTables[language]).map(([group, members]) => [
        group,
        Object.entries(members).map(([key, value]) => [key, Array.isArray(value) ? value.length : 'text']),
      ]);
    expect(shape('en')).toEqual(shape('fr'));
    expect(Object.keys(stringTables.fr)).toEqual([
      'app', 'nav', 'entry', 'mood', 'folder', 'calendar', 'settings', 'sync', 'common',
    ]);
  });
});
