import type { Entry } from '../../store/types';

/** A complete entry for unit tests, titled by its id unless the fields say otherwise. */
export const makeEntry = (id: string, dateCreated = 0, fields: Partial<Entry> = {}): Entry => ({
  id,
  title: id,
  content: '',
  dateCreated,
  dateModified: dateCreated,
  tags: [],
  photoIds: [],
  ...fields,
});
