import { describe, expect, test } from 'vitest';
import { stringTables } from './string_tables';
import { countText, fill, translate, translator } from './translate';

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

describe('fill', () => {
  test.each([
    ['il y a {n} min', { n: 3 }, 'il y a 3 min'],
    ['{kind}\u00a0: {counts}', { kind: 'Entrées', counts: '2 ajoutées' }, 'Entrées\u00a0: 2 ajoutées'],
    ['« {name} » : {reason}', { name: '{reason}', reason: 'trop grand' }, '« {reason} » : trop grand'],
    ['{n} sur {total}', { n: 1 }, '1 sur {total}'],
    ['{constructor}', {}, '{constructor}'],
    ['$& {n}', { n: '$1' }, '$& $1'],
    ['sans place', { n: 1 }, 'sans place'],
  ])('%j with %o gives %j', (text, values, filled) => {
    expect(fill(text, values)).toBe(filled);
  });
});

describe('countText', () => {
  test.each([
    ['fr', 0, '0 entrée'],
    ['fr', 1, '1 entrée'],
    ['fr', 2, '2 entrées'],
    ['en', 1, '1 entry'],
    ['en', 120, '120 entries'],
  ])('in %s, %i reads %j', (language, n, text) => {
    expect(countText(translator(language), 'nav.results', n)).toBe(text);
  });
});
