#!/usr/bin/env node
// Serves build/web on 127.0.0.1 for a browser on this machine: the page, hauler.js/.wasm/.data
// and the scenario scripts. Every answer carries the cross-origin isolation headers, so a page
// may use worker threads where the build has them. Files outside the folder are never served.
// Used by scripts/web and, as a module, by the browser tests.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.script': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// The file a request names inside `root`, or null for one that would leave it.
function resolveInside(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split('?')[0]);
  } catch (_) {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  const rel = path.relative(root, file);
  if (rel.startsWith('..') || path.isAbsolute(rel)) return null;
  return file;
}

// Starts serving `root`; resolves to the server once it listens (port 0: any free port).
function serve(root, port, host = '127.0.0.1') {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    const headers = {
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cross-Origin-Resource-Policy': 'same-origin',
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, headers).end();
      return;
    }
    let file = resolveInside(root, req.url || '/');
    if (file === null) {
      res.writeHead(403, headers).end('outside the served folder\n');
      return;
    }
    fs.stat(file, (err, st) => {
      if (!err && st.isDirectory()) {
        file = path.join(file, 'index.html');
        try { st = fs.statSync(file); } catch (e) { err = e; }
      }
      if (err || !st.isFile()) {
        res.writeHead(404, { ...headers, 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      headers['Content-Type'] = TYPES[path.extname(file)] || 'application/octet-stream';
      headers['Content-Length'] = st.size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { serve, resolveInside };

if (require.main === module) {
  const args = process.argv.slice(2);
  let port = 8080, root = null;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port' && i + 1 < args.length) port = Number(args[++i]);
    else root = args[i];
  }
  if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: serve.js FOLDER [--port N]   (N from 0 to 65535; 0 takes any free port)');
    process.exit(2);
  }
  serve(root, port).then((server) => {
    const url = `http://127.0.0.1:${server.address().port}/`;
    console.log(`Serving ${root} on port ${server.address().port}: open ${url} in a browser (Ctrl+C stops it)`);
  }, (err) => {
    console.error(`serve.js: cannot listen on 127.0.0.1:${port}: ${err.message}` +
                  (err.code === 'EADDRINUSE' ? ' (in use: pick another with --port N)' : ''));
    process.exit(1);
  });
}
