import { defineConfig } from 'vite';
import preact from '@preact/preset-vite';
import { windowDocument } from './window_document';

// The built files are packed into the host binary (window.html, the document the window starts
// with, holds the program and its style sheet); during development `npm run dev` serves the
// interface with hot reload and forwards /api/ to a running brivane-devserver (BRIVANE_API).
// The devserver answers only requests addressed to its own loopback address (changeOrigin), from
// its own pages or the one it was told to allow (`make dev` allows this server's), and only with
// its token: the address with `?token=` is forwarded to it too, and the cookie it answers with
// then goes with every /api/ request through this server.
const devserver = { target: process.env.BRIVANE_API ?? 'http://127.0.0.1:5180', changeOrigin: true };

export default defineConfig({
  plugins: [preact(), windowDocument()],
  build: { outDir: 'dist', emptyOutDir: true, assetsInlineLimit: 0, modulePreload: { polyfill: false } },
  server: { proxy: { '/api': devserver, '^/\\?token=': devserver } },
});
