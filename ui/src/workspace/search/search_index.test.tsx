import { act, cleanup, renderHook } from '@testing-library/preact';
import { afterEach, describe, expect, test, vi } from 'vitest';
import type { SearchIndexState } from './search_api';
import { useSearchIndex } from './search_index';
import type { SearchMatches } from './search_positions';

// A stand-in for the core's search endpoints: the build state is set by the test, and each search
// answer is released by the test, so that answers can arrive late and out of order. The index's
// positions are the ids in the order answers first name them; compact() renumbers them.
function fakeCore() {
  const core = {
    state: 'building' as SearchIndexState,
    generation: 7,
    positions: [] as string[],
    searches: [] as { query: string; answer: (ids: string[]) => void }[],
    requests: [] as string[],
    compact(ids: string[]) {
      core.positions = ids;
      core.generation += 1;
    },
  };
  const bitmapOf = (ids: string[]) => {
    for (const id of ids) if (!core.positions.includes(id)) core.positions.push(id);
    const bytes = new Uint8Array(Math.ceil(core.positions.length / 8));
    core.positions.forEach((id, position) => {
      if (ids.includes(id)) bytes[position >> 3] |= 1 << (position & 7);
    });
    return btoa(String.fromCharCode(...bytes));
  };
  vi.stubGlobal('fetch', async (path: string, init?: RequestInit) => {
    core.requests.push(`${init?.method ?? 'GET'} ${path}`);
    const json = (value: unknown) => new Response(JSON.stringify(value), { status: 200 });
    const url = new URL(path, 'http://x');
    if (url.pathname === '/api/search/state') return json({ state: core.state });
    if (url.pathname === '/api/search/positions') {
      const from = Number(url.searchParams.get('from'));
      return json({ state: core.state, generation: core.generation, ids: core.positions.slice(from) });
    }
    const query = url.searchParams.get('q');
    if (query === '') return json({ state: core.state, generation: core.generation, positions: core.positions.length, count: 0, matches: bitmapOf([]) });
    if (query !== null) {
      return new Promise<Response>((resolve) =>
        core.searches.push({
          query,
          answer: (ids) => {
            const matches = bitmapOf(ids);
            resolve(json({ state: core.state, generation: core.generation, positions: core.positions.length, count: ids.length, matches }));
          },
        }),
      );
    }
    return new Response(null, { status: 204 });
  });
  return core;
}

const candidates = ['a', 'b', 'achat', 'chien', 'x', 'y'];
/** The candidate ids the model's results hold. */
const matched = (results: SearchMatches) => candidates.filter((id) => results.has(id));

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

  test('asks the core for nothing until it is started', async () => {
    const core = fakeCore();
    core.state = 'ready';
    const { result, rerender } = renderHook(({ start }) => useSearchIndex(start), { initialProps: { start: false } });
    await settle();
    expect(core.requests).toEqual([]);
    rerender({ start: true });
    await vi.waitFor(() => expect(core.requests).toContain('GET /api/search/state'));
    act(() => result.current.setQuery('x'));
    await vi.waitFor(() => expect(core.searches.map((search) => search.query)).toEqual(['x']));
  });

  test('a query typed during the build finds nothing until the build completes, then its matches', async () => {
    const core = fakeCore();
    const { result } = renderHook(() => useSearchIndex(true));
    act(() => result.current.setQuery('été'));
    expect(result.current.isSearching).toBe(true);
    expect(matched(result.current.results)).toEqual([]);
    await settle(250);
    expect(core.searches).toEqual([]);
    core.state = 'ready';
    await vi.waitFor(() => expect(core.searches.map((search) => search.query)).toEqual(['été']));
    core.searches[0].answer(['a', 'b']);
    await vi.waitFor(() => expect(matched(result.current.results)).toEqual(['a', 'b']));
  });

  test('a late answer to an older query is dropped; white space alone is no search', async () => {
    const core = fakeCore();
    core.state = 'ready';
    const { result } = renderHook(() => useSearchIndex(true));
    await vi.waitFor(() => expect(core.requests).toContain('GET /api/search/state'));
    await settle();
    act(() => result.current.setQuery('ch'));
    await vi.waitFor(() => expect(core.searches).toHaveLength(1));
    act(() => result.current.setQuery('chat'));
    await vi.waitFor(() => expect(core.searches).toHaveLength(2));
    core.searches[1].answer(['achat']);
    await vi.waitFor(() => expect(matched(result.current.results)).toEqual(['achat']));
    core.searches[0].answer(['achat', 'chien']);
    await settle();
    expect(matched(result.current.results)).toEqual(['achat']);
    act(() => result.current.setQuery(' \u00A0 '));
    await settle();
    expect(result.current.isSearching).toBe(false);
    expect(matched(result.current.results)).toEqual([]);
    expect(core.searches).toHaveLength(2);
  });

  test('answers name positions, read once a search starts; new ones as they come, all again after a compaction', async () => {
    const core = fakeCore();
    core.state = 'ready';
    const { result } = renderHook(() => useSearchIndex(true));
    await vi.waitFor(() => expect(core.requests).toContain('GET /api/search/state'));
    await settle();
    expect(core.requests).toEqual(['GET /api/search/state']);
    act(() => result.current.prepare());
    await vi.waitFor(() => expect(core.requests).toContain('GET /api/search?q='));
    act(() => result.current.setQuery('x'));
    await vi.waitFor(() => expect(core.searches).toHaveLength(1));
    core.searches[0].answer(['x', 'a']);
    await vi.waitFor(() => expect(matched(result.current.results)).toEqual(['a', 'x']));
    act(() => result.current.setQuery('xy'));
    await vi.waitFor(() => expect(core.searches).toHaveLength(2));
    core.searches[1].answer(['y']);
    await vi.waitFor(() => expect(matched(result.current.results)).toEqual(['y']));
    expect(core.requests).toContain('GET /api/search/positions?from=2');

    core.compact(['y', 'b', 'x']);
    act(() => result.current.setQuery('xyz'));
    await vi.waitFor(() => expect(core.searches).toHaveLength(3));
    core.searches[2].answer(['x', 'b']);
    await vi.waitFor(() => expect(matched(result.current.results)).toEqual(['b', 'x']));
    expect(core.requests.filter((request) => request === 'GET /api/search/positions?from=0')).toHaveLength(2);
  });

  test('a failed build leaves every search empty', async () => {
    const core = fakeCore();
    core.state = 'failed';
    const { result } = renderHook(() => useSearchIndex(true));
    await vi.waitFor(() => expect(core.requests).toContain('GET /api/search/state'));
    await settle(250);
    act(() => result.current.setQuery('été'));
    await settle();
    expect(core.searches).toEqual([]);
    expect(matched(result.current.results)).toEqual([]);
    expect(core.requests.filter((request) => request.endsWith('/state'))).toHaveLength(1);
  });
});
