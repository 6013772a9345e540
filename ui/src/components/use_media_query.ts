import { useEffect, useState } from 'preact/hooks';

/** Whether the media query matches, following its changes. */
export function useMediaQuery(query: string): boolean {
  const [matches, setMatches] = useState(() => window.matchMedia(query).matches);
  useEffect(() => {
    const list = window.matchMedia(query);
    const follow = () => setMatches(list.matches);
    follow();
    list.addEventListener('change', follow);
    return () => list.removeEventListener('change', follow);
  }, [query]);
  return matches;
}

/** The layout switch: wide windows show the sidebar pane, narrow ones a drawer. */
export const wideWindowQuery = '(min-width: 768px)';
