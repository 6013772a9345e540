import { defineConfig } from 'vitest/config';
import preact from '@preact/preset-vite';

// Unit tests of the interface's own logic and components, in a simulated DOM.
export default defineConfig({
  plugins: [preact()],
  test: {
    include: ['src/**/*.test.{ts,tsx}'],
    environment: 'happy-dom',
    passWithNoTests: true,
  },
});
