import { defineConfig } from 'vite';

// The icon package marks its modules "use client" for server renderers; a browser bundle drops it.
export function quietClientDirectives(warning, warn) {
  if (warning.code === 'MODULE_LEVEL_DIRECTIVE' && warning.message.includes('use client')) return;
  warn(warning);
}

const iconsTogether = (id) => (id.includes('/node_modules/lucide-react/') ? 'icons' : undefined);

// JSX goes through esbuild's automatic runtime; no React plugin is needed for a build.
export default defineConfig({
  esbuild: { jsx: 'automatic', jsxImportSource: 'react' },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2020',
    chunkSizeWarningLimit: 1024,
    rollupOptions: {
      onwarn: quietClientDirectives,
      // A face's chunk comes after the entry, before the first frame: one icon chunk and small
      // shared modules folded into larger chunks keep that to a few requests instead of twenty.
      output: { manualChunks: iconsTogether, experimentalMinChunkSize: 16384 },
    },
  },
  server: { host: 'localhost', port: 1420, strictPort: true },
  test: {
    include: ['src/**/*.test.{js,jsx}'],
    environment: 'node',
  },
});
