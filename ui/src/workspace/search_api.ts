// The core's search index, through the API.
import { apiJson } from '../api/client';

/** Whether the index built when the workspace started is ready; "failed" is final. */
export type SearchIndexState = 'building' | 'ready' | 'failed';

export interface SearchAnswer {
  state: SearchIndexState;
  /** The matching entries in index order; empty unless ready. */
  ids: string[];
}

export const searchIndexState = () => apiJson<{ state: SearchIndexState }>('GET', '/api/search/state');

export const searchEntries = (query: string) =>
  apiJson<SearchAnswer>('GET', `/api/search?q=${encodeURIComponent(query)}`);
