import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { quietClientDirectives } from '../../vite.config.js';

const here = fileURLToPath(new URL('.', import.meta.url));

// Builds the test harness page; it is served beside the real pages and never shipped.
export default defineConfig({
  root: `${here}harness`,
  base: '/__harness/',
  logLevel: 'warn',
  esbuild: { jsx: 'automatic', jsxImportSource: 'react' },
  build: {
    outDir: `${here}.harness-dist`,
    emptyOutDir: true,
    target: 'es2020',
    chunkSizeWarningLimit: 1024,
    rollupOptions: { onwarn: quietClientDirectives },
  },
});
