// The core's search index, through the API.
import { apiJson } from '../../api/client';

/** Whether the index built when the workspace started is ready; "failed" is final. */
export type SearchIndexState = 'building' | 'ready' | 'failed';

/**
 * The entries matching a query, by their positions in the index: a bitmap (base64, bit i of
 * byte i / 8 for position i) over the index's `positions` positions. The ids at the positions come
 * from `searchPositions`, valid while the index keeps its `generation`.
 */
export type SearchAnswer =
  | { state: 'ready'; generation: number; positions: number; count: number; matches: string }
  | { state: 'building' | 'failed'; count: 0 };

/** The ids at the index's positions from `from` on ("" for a removed entry). */
export type SearchPositions =
  | { state: 'ready'; generation: number; ids: string[] }
  | { state: 'building' | 'failed'; ids: [] };

export const searchIndexState = () => apiJson<{ state: SearchIndexState }>('GET', '/api/search/state');

export const searchEntries = (query: string) =>
  apiJson<SearchAnswer>('GET', `/api/search?q=${encodeURIComponent(query)}`);

export const searchPositions = (from: number) => apiJson<SearchPositions>('GET', `/api/search/positions?from=${from}`);
