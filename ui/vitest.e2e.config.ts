import { defineConfig } from 'vitest/config';

// Browser tests: Debian's Chromium driven by playwright-core against brivane-devserver.
export default defineConfig({
  test: {
    include: ['e2e/browser/**/*.test.ts'],
    environment: 'node',
    passWithNoTests: true,
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // Two files side by side, each with its own browser and devserver: most of a test's time is
    // spent waiting on the page.
    maxWorkers: 2,
  },
});
