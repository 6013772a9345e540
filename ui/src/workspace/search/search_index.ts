// SearchIndex, the workspace's model of the full-text search: the query as typed and the entries
// that match it. The index itself lives in the core; it is built when the workspace first asks.
// The results are evaluated when the query changes and once when the build completes, so that a
// query typed during the build is answered as soon as it completes; an answer to an older query
// that arrives late is dropped.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import * as searchApi from './search_api';
import { noMatches, SearchPositionCopy, StaleSearchAnswer, type SearchMatches } from './search_positions';

export const buildPollMs = 100;

const ignoreFailure = () => {};

/** Asks the core, again when the index was compacted meanwhile (rare: a few attempts suffice). */
async function matchesOf(query: string, positions: SearchPositionCopy): Promise<SearchMatches | undefined> {
  for (let attempt = 0; ; attempt += 1) {
    const answer = await searchApi.searchEntries(query);
    if (answer.state !== 'ready') return undefined;
    try {
      return await positions.matchesOf(answer);
    } catch (error) {
      if (!(error instanceof StaleSearchAnswer) || attempt >= 3) throw error;
    }
  }
}

/** What the workspace uses of the search: the query and the matching entries. The core's index
 * follows the journal by itself. */
export interface SearchIndex {
  query: string;
  setQuery: (query: string) => void;
  /** The indexed entries matching the query. */
  results: SearchMatches;
  /** Whether the query holds more than white space. */
  isSearching: boolean;
  /**
   * Reads which entry holds each of the index's positions, ahead of the first query. The copy
   * costs the page memory, so it is read only once the user starts a search.
   */
  prepare: () => void;
}

/**
 * `start` asks the core for its index (which starts the build) once it turns true: the workspace
 * waits for its first screen, so that reading and indexing the journal does not take the
 * machine's time from that screen. A query typed before then waits for the build like any other.
 */
export function useSearchIndex(start: boolean): SearchIndex {
  const [query, setQuery] = useState('');
  const [results, setResults] = useState<SearchMatches>(noMatches);
  const [loaded, setLoaded] = useState(false);
  const evaluation = useRef(0);
  const positions = useRef<SearchPositionCopy>();
  positions.current ??= new SearchPositionCopy();

  useEffect(() => {
    if (!start) return;
    let stopped = false;
    const waitForBuild = async () => {
      while (!stopped) {
        const { state } = await searchApi.searchIndexState();
        // A failed build leaves the index unloaded: every search then finds nothing.
        if (state !== 'building') {
          if (!stopped) setLoaded(state === 'ready');
          return;
        }
        await new Promise((resume) => setTimeout(resume, buildPollMs));
      }
    };
    waitForBuild().catch(ignoreFailure);
    return () => {
      stopped = true;
    };
  }, [start]);

  useEffect(() => {
    if (!loaded) return;
    const ticket = ++evaluation.current;
    if (query.trim() === '') {
      setResults(noMatches);
      return;
    }
    matchesOf(query, positions.current!).then((matches) => {
      if (ticket === evaluation.current && matches) setResults(matches);
    }, ignoreFailure);
  }, [query, loaded]);

  // An empty query matches nothing but says how many positions there are.
  const prepare = useCallback(() => {
    if (loaded) matchesOf('', positions.current!).catch(ignoreFailure);
  }, [loaded]);

  return { query, setQuery, results, isSearching: query.trim() !== '', prepare };
}
