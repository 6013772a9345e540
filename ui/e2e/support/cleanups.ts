import { afterEach } from 'vitest';

export type Cleanup = () => Promise<void> | void;

/**
 * The clean-up steps a test adds as it goes (stop a window, remove a folder), run after each test
 * of the calling suite, failed or not, last added first.
 */
export function cleanupsAfterEach(): Cleanup[] {
  const cleanups: Cleanup[] = [];
  afterEach(async () => {
    for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
  });
  return cleanups;
}
