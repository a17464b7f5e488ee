// Serves the built pages on loopback under the desktop shell's content security policy, with
// the test harness (a page of the same origin, never shipped) under /__harness/.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));
export const DIST_DIR = resolve(here, '../../dist');
export const HARNESS_DIR = resolve(here, '.harness-dist');

// The policy the shell serves the entry page with (its script hashes aside: 'self' covers them).
export const CONTENT_SECURITY_POLICY =
  "default-src 'self'; connect-src 'self'; img-src 'self' blob: data:; " +
  "style-src 'self' 'unsafe-inline'; script-src 'self'; font-src 'self' data:";

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
};

function fileFor(pathname) {
  const [base, rest] = pathname.startsWith('/__harness/')
    ? [HARNESS_DIR, pathname.slice('/__harness/'.length)]
    : [DIST_DIR, pathname.slice(1)];
  const relative = normalize(decodeURIComponent(rest || 'index.html'));
  const full = resolve(join(base, relative));
  return full === base || full.startsWith(base + sep) ? full : null;
}

export function startServer() {
  const server = createServer(async (req, res) => {
    const { pathname } = new URL(req.url, 'http://127.0.0.1');
    const file = fileFor(pathname.endsWith('/') ? `${pathname}index.html` : pathname);
    try {
      if (!file) throw new Error('outside');
      const body = await readFile(file);
      const headers = {
        'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-store',
      };
      if (file.endsWith('.html')) headers['Content-Security-Policy'] = CONTENT_SECURITY_POLICY;
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
    }
  });
  return new Promise((ok) => {
    server.listen(0, '127.0.0.1', () => ok({ server, origin: `http://127.0.0.1:${server.address().port}` }));
  });
}
