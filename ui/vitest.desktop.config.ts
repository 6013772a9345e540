import { defineConfig } from 'vitest/config';

// Desktop tests: the real application window under Xvfb, driven through WebKitWebDriver.
export default defineConfig({
  test: {
    include: ['e2e/desktop/**/*.test.ts'],
    environment: 'node',
    passWithNoTests: true,
    testTimeout: 120_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
