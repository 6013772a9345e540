import { useCallback, useState } from 'preact/hooks';
import { apiJson } from '../api/client';

/** What the core answers for a lookup: the record, or none with the failure's text. */
export interface LookupAnswer<T> {
  value: T | undefined;
  error: string | undefined;
}

/** Asks the core; a failed call is a failed lookup, never a failure of the caller. */
export async function askCore<T>(path: string, field: string, fallbackError: string): Promise<LookupAnswer<T>> {
  try {
    const answer = await apiJson<Record<string, unknown>>('GET', path);
    return { value: (answer[field] ?? undefined) as T | undefined, error: (answer.error ?? undefined) as string | undefined };
  } catch (failure) {
    return { value: undefined, error: (failure instanceof Error && failure.message) || fallbackError };
  }
}

export interface LookupState<T> {
  /** The last record obtained; a later failure leaves it. */
  value: T | undefined;
  loading: boolean;
  error: string | undefined;
  /** Runs a lookup: loading from its start to its end, error cleared at its start. */
  run: (lookup: () => Promise<LookupAnswer<T>>) => Promise<T | undefined>;
}

export function useLookupState<T>(): LookupState<T> {
  const [value, setValue] = useState<T | undefined>(undefined);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const run = useCallback(async (lookup: () => Promise<LookupAnswer<T>>) => {
    setLoading(true);
    setError(undefined);
    try {
      const answer = await lookup();
      if (answer.value !== undefined) setValue(answer.value);
      setError(answer.error);
      return answer.value;
    } finally {
      setLoading(false);
    }
  }, []);
  return { value, loading, error, run };
}
