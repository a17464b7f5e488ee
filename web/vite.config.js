import { defineConfig } from 'vite';

// JSX goes through esbuild's automatic runtime; no React plugin is needed for a build.
export default defineConfig({
  esbuild: { jsx: 'automatic', jsxImportSource: 'react' },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2020',
    chunkSizeWarningLimit: 1024,
  },
  server: { host: 'localhost', port: 1420, strictPort: true },
  test: {
    include: ['src/**/*.test.{js,jsx}'],
    environment: 'node',
  },
});
