import { defineConfig } from 'vite';
import preact from '@preact/preset-vite';

// The built files are packed into the host binary; during development `npm run dev` serves the
// interface with hot reload and forwards /api/ to a running brivane-devserver (BRIVANE_API).
export default defineConfig({
  plugins: [preact()],
  build: { outDir: 'dist', emptyOutDir: true, assetsInlineLimit: 0, modulePreload: { polyfill: false } },
  server: { proxy: { '/api': process.env.BRIVANE_API ?? 'http://127.0.0.1:5180' } },
});
