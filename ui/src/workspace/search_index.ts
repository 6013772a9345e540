// SearchIndex, the workspace's model of the full-text search: the query as typed and the ids that
// match it. The index itself lives in the core; it is built when the workspace first asks.
// The results are evaluated when the query changes and once when the build completes, so that a
// query typed during the build is answered as soon as it completes; an answer to an older query
// that arrives late is dropped.
import { useEffect, useRef, useState } from 'preact/hooks';
import * as searchApi from './search_api';

export const buildPollMs = 100;

const ignoreFailure = () => {};

/** What the workspace uses of the search: the query and the matching ids. The core's index follows
 * the journal by itself. */
export interface SearchIndex {
  query: string;
  setQuery: (query: string) => void;
  /** Ids of every indexed entry matching the query, in index order. */
  results: readonly string[];
  /** Whether the query holds more than white space. */
  isSearching: boolean;
}

export function useSearchIndex(): SearchIndex {
  const [query, setQuery] = useState('');
  const [results, setResults] = useState<readonly string[]>([]);
  const [loaded, setLoaded] = useState(false);
  const evaluation = useRef(0);

  useEffect(() => {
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
  }, []);

  useEffect(() => {
    if (!loaded) return;
    const ticket = ++evaluation.current;
    if (query.trim() === '') {
      setResults([]);
      return;
    }
    searchApi.searchEntries(query).then(({ state, ids }) => {
      if (ticket === evaluation.current && state === 'ready') setResults(ids);
    }, ignoreFailure);
  }, [query, loaded]);

  return { query, setQuery, results, isSearching: query.trim() !== '' };
}
