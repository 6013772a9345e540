import { act, cleanup, renderHook } from '@testing-library/preact';
import { afterEach, describe, expect, test, vi } from 'vitest';
import type { SearchIndexState } from './search_api';
import { useSearchIndex } from './search_index';

// A stand-in for the core's search endpoints: the build state is set by the test, and each search
// answer is released by the test, so that answers can arrive late and out of order.
function fakeCore() {
  const core = {
    state: 'building' as SearchIndexState,
    searches: [] as { query: string; answer: (ids: string[]) => void }[],
    requests: [] as string[],
  };
  vi.stubGlobal('fetch', async (path: string, init?: RequestInit) => {
    core.requests.push(`${init?.method ?? 'GET'} ${path}`);
    const json = (value: unknown) => new Response(JSON.stringify(value), { status: 200 });
    if (path === '/api/search/state') return json({ state: core.state });
    const query = new URL(path, 'http://x').searchParams.get('q');
    if (query !== null) {
      return new Promise<Response>((resolve) =>
        core.searches.push({ query, answer: (ids) => resolve(json({ state: core.state, ids })) }),
      );
    }
    return new Response(null, { status: 204 });
  });
  return core;
}

// Lets pending requests and answers run through the model.
const settle = (ms = 20) =>
  act(async () => {
    await new Promise((resolve) => setTimeout(resolve, ms));
  });

describe('the search index model', () => {
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  test('a query typed during the build finds nothing until the build completes, then its matches', async () => {
    const core = fakeCore();
    const { result } = renderHook(() => useSearchIndex());
    act(() => result.current.setQuery('été'));
    expect(result.current.isSearching).toBe(true);
    expect(result.current.results).toEqual([]);
    await settle(250);
    expect(core.searches).toEqual([]);
    core.state = 'ready';
    await vi.waitFor(() => expect(core.searches.map((search) => search.query)).toEqual(['été']));
    core.searches[0].answer(['a', 'b']);
    await vi.waitFor(() => expect(result.current.results).toEqual(['a', 'b']));
  });

  test('a late answer to an older query is dropped; white space alone is no search', async () => {
    const core = fakeCore();
    core.state = 'ready';
    const { result } = renderHook(() => useSearchIndex());
    await vi.waitFor(() => expect(core.requests).toContain('GET /api/search/state'));
    await settle();
    act(() => result.current.setQuery('ch'));
    await vi.waitFor(() => expect(core.searches).toHaveLength(1));
    act(() => result.current.setQuery('chat'));
    await vi.waitFor(() => expect(core.searches).toHaveLength(2));
    core.searches[1].answer(['achat']);
    await vi.waitFor(() => expect(result.current.results).toEqual(['achat']));
    core.searches[0].answer(['achat', 'chien']);
    await settle();
    expect(result.current.results).toEqual(['achat']);
    act(() => result.current.setQuery(' \u00A0 '));
    await settle();
    expect(result.current.isSearching).toBe(false);
    expect(result.current.results).toEqual([]);
    expect(core.searches).toHaveLength(2);
  });

  test('a failed build leaves every search empty', async () => {
    const core = fakeCore();
    core.state = 'failed';
    const { result } = renderHook(() => useSearchIndex());
    await vi.waitFor(() => expect(core.requests).toContain('GET /api/search/state'));
    await settle(250);
    act(() => result.current.setQuery('été'));
    await settle();
    expect(core.searches).toEqual([]);
    expect(result.current.results).toEqual([]);
    expect(core.requests.filter((request) => request.endsWith('/state'))).toHaveLength(1);
  });
});
