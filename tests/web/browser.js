// The system's headless Chromium on a page served from 127.0.0.1, as the
// browser tests and the load benchmark both use it; and another build of
// the page, for the tests of a new deploy.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// A folder as any static web server serves it, on a free port.
function serve(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    fs.readFile(file, (error, bytes) => {
      if (error || !file.startsWith(root)) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
      response.end(bytes);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({server, origin: `http://127.0.0.1:${server.address().port}/`}));
  });
}

// Software WebGL 2 through SwiftShader; the DevTools protocol over a pipe,
// so no port is opened. Sound waits for a gesture, as on a player's machine.
function launch(extraArgs = []) {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    pipe: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extraArgs],
  });
}

// Another build of the game in `folder`, as make web would write it: its
// index.html marked with `mark`, its index.wasm too when `wasm` (a custom
// section, which the program does not read), and the worker's list of
// hashes and its cache name made to match. Returns the cache name's first
// part.
function rebuild(folder, mark, {wasm = false} = {}) {
  const file = (name) => path.join(folder, name);
  const index = fs.readFileSync(file('index.html'), 'utf8');
  fs.writeFileSync(file('index.html'), index.replace('<title>', `<!-- ${mark} --><title>`));
  if (wasm) {
    const name = Buffer.from(mark);
    fs.appendFileSync(file('index.wasm'), Buffer.concat([Buffer.from([0, name.length + 1, name.length]), name]));
  }
  const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
  const build = `keldorain-${sha256(mark).slice(0, 16)}`;
  const worker = fs.readFileSync(file('sw.js'), 'utf8')
    .replace(/keldorain-[0-9a-f]+/, build)
    .replace(/'([^']+)': '[0-9a-f]{64}'/g, (line, name) =>
      `'${name}': '${sha256(fs.readFileSync(file(name === './' ? 'index.html' : name)))}'`);
  fs.writeFileSync(file('sw.js'), worker);
  return build;
}

module.exports = {serve, launch, rebuild};
