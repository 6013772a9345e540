import { describe, expect, test } from 'vitest';
import { listedTags, offeredTagName } from './tag_listing';

const travail = { id: 't', name: 'Travail' };
const voyage = { id: 'v', name: 'Voyage' };
const names = (tags: { name: string }[]) => tags.map((tag) => tag.name);

describe('tag picker listing', () => {
  test('unselected matches come first, then the selected ones, each in the order of all tags', () => {
    expect(names(listedTags([travail, voyage], ['v'], ''))).toEqual(['Travail', 'Voyage']);
    expect(names(listedTags([travail, voyage], ['t'], ''))).toEqual(['Voyage', 'Travail']);
    expect(names(listedTags([], [], ''))).toEqual([]);
  });

  test('the search text is matched case-insensitively, as typed, spaces included', () => {
    expect(names(listedTags([travail, voyage], [], 'AVA'))).toEqual(['Travail']);
    expect(names(listedTags([travail, voyage], [], '  travail'))).toEqual([]);
    expect(names(listedTags([{ id: 'i', name: 'İzmir' }], [], 'i̇z'))).toEqual(['İzmir']);
  });

  test.each([
    ['travail', undefined],
    ['  Lecture  ', 'Lecture'],
    ['   ', undefined],
    ['\u00A0\u3000', undefined],
    ['', undefined],
    ['  travail ', undefined],
    ['Travaux', 'Travaux'],
  ])('for %j creation offers %j', (search, offered) => {
    expect(offeredTagName([travail, voyage], search)).toBe(offered);
  });
});
