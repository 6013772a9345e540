import { defineConfig } from 'vitest/config';

// Browser tests: Debian's Chromium driven by playwright-core against brivane-devserver.
export default defineConfig({
  test: {
    include: ['e2e/browser/**/*.test.ts'],
    environment: 'node',
    passWithNoTests: true,
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
