// How the browser game's files reach a player, from a server the test
// holds: in the system's headless Chromium, each visitor in a browser
// profile of its own.
//
//   node delivery_test.js <scenario> <page folder, made by make web>
//
// Scenarios: deploy (a server caught half way through a deploy, or serving
// a cut file, and then made whole), slow-link (the first visit over one
// slow link that every response shares), failed-download (a file missing
// or cut: the error box, and Retry), scopes (two copies of the game in two
// folders of one origin).
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {launch, rebuild} = require('./browser');

const [scenario, pageDir] = process.argv.slice(2);

let failures = 0;
function check(what, ok, saw) {
  console.log(`${ok ? 'PASS' : 'FAIL'}: ${what}${saw === undefined ? '' : ` (saw ${saw})`}`);
  if (!ok) failures += 1;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// The files a build's worker keeps.
const KEPT = ['index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest',
  'icons/keldorain-192.png', 'icons/keldorain-512.png', 'icons/keldorain-maskable-512.png'];

// A copy of the build in a folder of its own, and each kept file's hash
// by its path under `at` (the folder's own address is its index.html).
function copyBuild(folder, at = '/') {
  fs.cpSync(pageDir, folder, {recursive: true});
  return hashes(folder, at);
}

function hashes(folder, at = '/') {
  const files = {[at]: sha256(fs.readFileSync(path.join(folder, 'index.html')))};
  for (const name of KEPT) files[at + name] = sha256(fs.readFileSync(path.join(folder, name)));
  return files;
}

// A static server on a folder, as any host serves it, with what the test
// changes on top: `answers` maps a path to the bytes to serve instead, null
// for a 404, or 'cut' for a connection that drops half way. With `link`
// ({bitsPerSecond, latencyMs}), every response waits its latency and then
// shares the one link's pace with all others, as on a phone's connection
// (the browser's own throttling leaves a service worker's fetches alone).
// `served` counts each path's whole answers.
async function host(folder, link = null) {
  const root = path.resolve(folder);
  const answers = new Map();
  const served = new Map();
  let linkFreeAt = 0;
  const CHUNK = 8192;
  async function send(response, bytes) {
    if (link === null) {
      response.end(bytes);
      return;
    }
    await sleep(link.latencyMs);
    for (let at = 0; at < bytes.length; at += CHUNK) {
      const chunk = bytes.subarray(at, at + CHUNK);
      linkFreeAt = Math.max(Date.now(), linkFreeAt) + chunk.length * 8000 / link.bitsPerSecond;
      await sleep(linkFreeAt - Date.now());
      if (response.destroyed) return;
      response.write(chunk);
    }
    response.end();
  }
  const server = http.createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    let bytes = answers.has(name) ? answers.get(name) : undefined;
    if (bytes === undefined) {
      const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
      bytes = file.startsWith(root) && fs.existsSync(file) && fs.statSync(file).isFile() ? fs.readFileSync(file) : null;
    }
    if (bytes === null) {
      response.writeHead(404);
      response.end();
      return;
    }
    const type = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm'};
    const whole = answers.get(name) === 'cut' ? fs.readFileSync(path.join(root, name)) : bytes;
    response.writeHead(200, {'Content-Type': type[path.extname(name) || '.html'] || 'application/octet-stream',
      'Content-Length': whole.length});
    if (bytes === 'cut') {
      response.write(whole.subarray(0, whole.length >> 1), () => setTimeout(() => response.destroy(), 100));
      return;
    }
    response.on('finish', () => served.set(name, (served.get(name) || 0) + 1));
    await send(response, bytes);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {origin: `http://127.0.0.1:${server.address().port}`, answers, served, close: () => server.close()};
}

// Put into the page before it loads: window.__worker settles once the
// worker the page registers has installed, or failed to.
function watchWorker() {
  if (typeof ServiceWorkerContainer === 'undefined') return;
  const register = ServiceWorkerContainer.prototype.register;
  ServiceWorkerContainer.prototype.register = function (...args) {
    const registered = register.apply(this, args);
    window.__worker = registered.then((registration) => new Promise((resolve) => {
      const worker = registration.installing;
      if (worker === null) resolve();
      else worker.addEventListener('statechange', () => { if (worker.state !== 'installing') resolve(); });
    }), () => {});
    return registered;
  };
}

// A new visitor: a browser profile of its own (no HTTP cache, no worker,
// no caches), with the page's errors and warnings kept.
async function visitor(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 1280, height: 720});
  await page.evaluateOnNewDocument(watchWorker);
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (['error', 'warn', 'warning'].includes(message.type())) problems.push(`${message.type()}: ${message.text()}`);
  });
  return {context, page, problems};
}

async function waitFor(page, what, condition, seconds) {
  try {
    await page.waitForFunction(condition, {timeout: seconds * 1000, polling: 50});
    check(what, true);
    return true;
  } catch (error) {
    check(what, false, `nothing within ${seconds} s`);
    return false;
  }
}

const questionUp = () => !document.getElementById('question').hidden;
const errorUp = () => !document.getElementById('error').hidden;

// Once the worker (if any) has done installing: every cache of the game's,
// each file it holds by path and hash.
async function keptSets(page) {
  await page.evaluate(() => window.__worker);
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration === undefined || registration.installing === null;
  }, {timeout: 30000, polling: 100});
  return page.evaluate(async () => {
    const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
    const sets = {};
    for (const name of (await caches.keys()).filter((n) => n.startsWith('keldorain-'))) {
      const cache = await caches.open(name);
      sets[name] = {};
      for (const request of await cache.keys()) {
        const bytes = await (await cache.match(request)).arrayBuffer();
        sets[name][new URL(request.url).pathname] = hex(await crypto.subtle.digest('SHA-256', bytes));
      }
    }
    return sets;
  });
}

// The kept sets that are not one of the builds whole.
function brokenSets(sets, builds) {
  return Object.keys(sets).filter((name) => !builds.some((build) =>
    JSON.stringify(Object.entries(sets[name]).sort()) === JSON.stringify(Object.entries(build).sort())));
}

function tempFolder(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `keldorain-${name}-`));
}

const scenarios = {
  // A server caught half way through a deploy (the second build's page,
  // script and worker, the first build's program) or serving a cut
  // program: what a visitor then gets is never kept, and once the server
  // is whole the game starts within two reloads and its whole build is
  // kept. A server that never becomes whole leaves nothing broken kept.
  async deploy(browser) {
    // Each case: the answers served in place of the folder's files while
    // the server is broken, the files that make it whole, and the whole
    // build's hashes.
    const cases = [
      {name: 'index.wasm cut short', make: (folder) => {
        const wasm = fs.readFileSync(path.join(folder, 'index.wasm'));
        return {broken: {'/index.wasm': wasm.subarray(0, wasm.length >> 1)}, whole: {}, build: hashes(folder)};
      }},
      {name: 'a deploy half done', make: (folder) => {
        const second = tempFolder('second');
        copyBuild(second);
        rebuild(second, 'second', {wasm: true});
        for (const name of ['index.html', 'sw.js']) fs.copyFileSync(path.join(second, name), path.join(folder, name));
        const whole = {'index.wasm': fs.readFileSync(path.join(second, 'index.wasm'))};
        const build = hashes(second);
        fs.rmSync(second, {recursive: true, force: true});
        return {broken: {}, whole, build};
      }},
    ];
    const settled = () => !document.getElementById('question').hidden || !document.getElementById('error').hidden;
    let problems = [];
    for (const {name, make} of cases) {
      for (const mended of [false, true]) {
        const folder = tempFolder('deploy');
        const first = copyBuild(folder);
        const {broken, whole, build} = make(folder);
        const site = await host(folder);
        for (const [at, bytes] of Object.entries(broken)) site.answers.set(at, bytes);
        const {context, page, problems: seen} = await visitor(browser);
        const visit = async (load) => {
          await load();
          await page.waitForFunction(settled, {timeout: 20000, polling: 50}).catch(() => {});
          await page.evaluate(() => window.__worker);
        };
        try {
          await visit(() => page.goto(site.origin + '/'));
          if (mended) {
            site.answers.clear();
            for (const [file, bytes] of Object.entries(whole)) fs.writeFileSync(path.join(folder, file), bytes);
          }
          // A mended server is seen on a reload; a broken one twice more.
          let reloads = 0;
          while (reloads < 2 && !(mended && reloads > 0 && await page.evaluate(questionUp))) {
            reloads += 1;
            await visit(() => page.reload());
          }
          const sets = await keptSets(page);
          if (mended) {
            check(`${name}, then made whole: within two reloads the game asks its question`,
              await page.evaluate(questionUp), `${reloads} reload(s)`);
            check(`${name}, then made whole: the whole build is kept`, Object.keys(sets).length === 1 &&
              brokenSets(sets, [build]).length === 0, JSON.stringify(Object.keys(sets)));
          } else {
            const builds = [first, build];
            check(`${name}, never made whole: nothing broken is kept`, brokenSets(sets, builds).length === 0,
              JSON.stringify(brokenSets(sets, builds)));
          }
          // What the page says of a program that would not load is the
          // failed-download scenario's; here only the deploy's damage.
          problems = problems.concat(seen.filter((p) => !/wasm|Aborted|ArrayBuffer/.test(p)));
        } finally {
          await context.close();
          site.close();
          fs.rmSync(folder, {recursive: true, force: true});
        }
      }
    }
    return problems;
  },

  // The first visit over one slow link that every response shares: with
  // the worker it takes no longer than without (the worker's install
  // downloading the build again beside the page took twice as long), and
  // each file of the game comes down once.
  async 'slow-link'(browser) {
    const folder = tempFolder('slow');
    copyBuild(folder);
    const site = await host(folder, {bitsPerSecond: 2e6, latencyMs: 200});
    let problems = [];
    const firstVisit = async (worker) => {
      if (worker) site.answers.delete('/sw.js'); else site.answers.set('/sw.js', null);
      site.served.clear();
      const {context, page, problems: seen} = await visitor(browser);
      try {
        await page.goto(site.origin + '/', {timeout: 120000});
        await page.waitForFunction(questionUp, {timeout: 120000, polling: 50});
        const asked = await page.evaluate(() => Page.askedAt);
        if (worker) {
          await page.evaluate(() => navigator.serviceWorker.ready);
          const served = [...site.served].map(([name, times]) => `${name} ${times}`);
          check('with the worker each file came down once',
            ['/', '/index.js', '/index.wasm', '/index.data'].every((name) => site.served.has(name)) &&
            [...site.served.values()].every((times) => times === 1), served.join(', '));
        }
        // A visitor without a worker: the browser reports its 404.
        problems = problems.concat(seen.filter((p) => worker || !p.includes('404')));
        return asked;
      } finally {
        await context.close();
      }
    };
    try {
      const without = await firstVisit(false);
      const withWorker = await firstVisit(true);
      check('the first visit with the worker takes at most 1.1 times as long as without',
        withWorker <= 1.1 * without, `${(without / 1000).toFixed(1)} s without, ${(withWorker / 1000).toFixed(1)} s with`);
    } finally {
      site.close();
      fs.rmSync(folder, {recursive: true, force: true});
    }
    return problems;
  },

  // A file that does not arrive: within a few seconds the error box names
  // it, and its Retry starts the game once the server answers.
  async 'failed-download'(browser) {
    const folder = tempFolder('failed');
    copyBuild(folder);
    const site = await host(folder);
    let problems = [];
    try {
      for (const [what, file, answer] of [['index.data missing', 'index.data', null],
        ['index.data cut half way', 'index.data', 'cut'],
        ['index.data cut short (an upload cut)', 'index.data', fs.readFileSync(path.join(folder, 'index.data')).subarray(0, 1e6)],
        ['index.wasm missing', 'index.wasm', null],
        ['index.js missing', 'index.js', null]]) {
        site.answers.set('/' + file, answer);
        const {context, page, problems: seen} = await visitor(browser);
        try {
          await page.goto(site.origin + '/');
          if (!await waitFor(page, `${what}: the error box appears within five seconds`, errorUp, 5)) continue;
          const box = await page.$eval('#error', (el) => ({role: el.getAttribute('role'), text: el.innerText}));
          check(`${what}: the box is an alert that names ${file}`, box.role === 'alertdialog' &&
            box.text.includes(`${file} could not be loaded`), JSON.stringify(box));
          check(`${what}: the box offers Retry, with the focus`, await page.evaluate(() =>
            document.activeElement.id === 'error-retry' && document.activeElement.innerText === 'Retry' &&
            document.getElementById('error-ok').hidden));
          site.answers.clear();
          await Promise.all([page.waitForNavigation(), page.click('#error-retry')]);
          await waitFor(page, `${what}: after Retry with the server whole, the game asks its question`,
            questionUp, 20);
          // The box is the report; the lines the browser and the loader
          // print beside it are expected.
          problems = problems.concat(seen.filter((p) => !p.includes(file) && !p.includes('404') &&
            !p.includes('could not be loaded') && !/Aborted|wasm|ArrayBuffer|ERR_/.test(p)));
        } finally {
          await context.close();
          site.answers.clear();
        }
      }
    } finally {
      site.close();
      fs.rmSync(folder, {recursive: true, force: true});
    }
    return problems;
  },

  // Two copies of the game in two folders of one origin, as on hosting
  // sites: a new build in one replaces only that folder's kept files.
  async scopes(browser) {
    const folder = tempFolder('scopes');
    const builds = {a: copyBuild(path.join(folder, 'a'), '/a/'), b: copyBuild(path.join(folder, 'b'), '/b/')};
    const site = await host(folder);
    const {context, page, problems} = await visitor(browser);
    const open = async (at) => {
      await page.goto(`${site.origin}${at}`);
      await waitFor(page, `${at}: the game asks its question`, questionUp, 20);
      await page.evaluate(() => navigator.serviceWorker.ready);
    };
    // The kept caches' names, and those of the folders' that are not a
    // build whole.
    const kept = async () => {
      const sets = await keptSets(page);
      const scoped = Object.fromEntries(Object.entries(sets).filter(([name]) => name.includes(' ')));
      const strip = (names) => names.map((name) => name.replace(site.origin, '')).sort();
      return {names: strip(Object.keys(sets)), broken: strip(brokenSets(scoped, Object.values(builds)))};
    };
    try {
      await open('/a/');
      await open('/b/');
      const before = await kept();
      check('each folder keeps its own copy, whole', before.names.length === 2 && before.broken.length === 0,
        JSON.stringify(before));
      // Caches named before they named their scope, one of each folder's.
      await page.evaluate(async (origin) => {
        for (const [name, at] of [['keldorain-00000000000000aa', '/a/'], ['keldorain-00000000000000bb', '/b/']]) {
          await (await caches.open(name)).put(origin + at, new Response('an older build'));
        }
      }, site.origin);

      const second = `${rebuild(path.join(folder, 'a'), 'second')} /a/`;
      builds.a = hashes(path.join(folder, 'a'), '/a/');
      // The new build installs beside the page, and takes over on the
      // next visit.
      await open('/a/');
      await waitFor(page, 'the second build in /a/ is fetched', async () =>
        (await navigator.serviceWorker.getRegistration()).waiting !== null, 20);
      // It takes over once no page of the first build is open; a visit
      // that comes back before the browser has seen that (a busy machine)
      // is still the first build's, so come back until it takes over.
      const oneOfA = async () => (await caches.keys()).filter((n) => n.endsWith('/a/')).length === 1;
      let dropped = false;
      for (const until = Date.now() + 40000; !dropped && Date.now() < until;) {
        await page.goto('about:blank');
        await sleep(250);
        await open('/a/');
        dropped = await page.waitForFunction(oneOfA, {timeout: 5000, polling: 50}).then(() => true, () => false);
      }
      check('/a/\'s first build is dropped', dropped);
      const after = await kept();
      const expected = [second, before.names.find((n) => n.endsWith('/b/')), 'keldorain-00000000000000bb'].sort();
      check('/a/\'s new build replaced its own copies alone; /b/\'s are kept, whole',
        JSON.stringify(after) === JSON.stringify({names: expected, broken: []}), JSON.stringify(after));
    } finally {
      await context.close();
      site.close();
      fs.rmSync(folder, {recursive: true, force: true});
    }
    return problems;
  },
};

(async () => {
  if (!scenarios[scenario] || !fs.existsSync(path.join(pageDir || '', 'index.html'))) {
    console.error(`usage: delivery_test.js {${Object.keys(scenarios).join('|')}} <page folder, made by make web>`);
    process.exit(2);
  }
  const browser = await launch();
  try {
    const problems = await scenarios[scenario](browser);
    check('no page errors or warnings', problems.length === 0, JSON.stringify(problems));
  } catch (error) {
    check('the scenario ran to its end', false, error.stack);
  } finally {
    await browser.close();
  }
  console.log(failures === 0 ? 'all checks passed' : `${failures} check(s) failed`);
  process.exit(failures === 0 ? 0 : 1);
})();
