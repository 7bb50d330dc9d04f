// The page around the game, in the same headless Chromium as web_test.js
// and through its helpers: context-loss (the drawing context taken away
// mid-stage and given back), touch (the touch controls on a phone), loading
// (the loading bar on a slow network, Return on the focused answer), hidden
// (a page behind another tab), offline (installable, and played again with
// the network off), update (a new build on the server replacing the kept
// one whole), zip (the zip for hosting sites, unpacked and played), layouts
// (the touch layout and the question box on six screens), compositing (one
// render pass a frame).
'use strict';

const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve, rebuild} = require('./browser');

module.exports = (helpers) => {
  const {
    check, sleep, openGame, answerQuestion, waitFor, digitReader, enterTutorial, shownSeconds, field, capture,
    differingPixels, pictureOverBlack, checkTitle, FIELD, WIDTH, HEIGHT, contentDir, pageDir,
  } = helpers;

  // Fingers on the page's touch screen: `at` is the middle of an element as a
  // touch point, `tap` a short touch there beside the fingers still held.
  async function fingers(page) {
    const cdp = await page.target().createCDPSession();
    const touches = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
    const at = async (selector, id = 0) => ({...await page.$eval(selector, (el) => {
      const r = el.getBoundingClientRect();
      return {x: r.left + r.width / 2, y: r.top + r.height / 2};
    }), id});
    const tap = async (selector, holding = []) => {
      const finger = await at(selector, 9);
      await touches('touchStart', [...holding, finger]);
      await sleep(150);
      await touches('touchEnd', [finger]);
    };
    return {touches, at, tap};
  }

  // Where an element of the touch controls lies once they are shown, as a
  // touch point, without showing them.
  const spotOf = (page, selector, id = 0) => page.$eval('#touch', (touch, sel) => {
    const hidden = touch.hidden;
    touch.hidden = false;
    const r = document.querySelector(sel).getBoundingClientRect();
    touch.hidden = hidden;
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  }, selector).then((spot) => ({...spot, id}));

  return {
    // The browser takes the drawing context away mid-stage and gives it
    // back: the game plays on meanwhile, and the same picture returns.
    async 'context-loss'(browser, origin) {
      const {page, problems, trace} = await openGame(browser, origin);
      if (!await answerQuestion(page, 'Escape')) return problems;
      const read = digitReader();
      await enterTutorial(page, trace, read);
      await sleep(500);
      const before = await field(page);
      const secondsBefore = await shownSeconds(page, read);
      await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        window.__loser = (canvas.getContext('webgl2') || canvas.getContext('webgl')).getExtension('WEBGL_lose_context');
        window.__restored = 0;
        canvas.addEventListener('webglcontextrestored', () => { window.__restored += 1; });
        window.__loser.loseContext();
      });
      // A second longer than the count asked of the timer, so that frames a
      // busy machine drops cannot take it under.
      await sleep(3000);
      await page.evaluate(() => window.__loser.restoreContext());
      if (!await waitFor(page, 'the context comes back', () => window.__restored === 1, 10)) return problems;
      await sleep(300);
      const after = await field(page);
      const changed = differingPixels(before, after, 8);
      check('the same stage is drawn again', changed < FIELD.w * FIELD.h / 100, changed + ' pixels changed');
      const secondsAfter = await shownSeconds(page, read);
      check('the timer counted on while the picture was away', secondsAfter >= secondsBefore + 2,
        `${secondsBefore} s, then ${secondsAfter} s`);
      const walkStart = await page.evaluate(() => performance.now());
      await page.keyboard.down('ArrowRight');
      await sleep(1000);
      await page.keyboard.up('ArrowRight');
      const walked = differingPixels(after, await field(page), 8);
      check('holding Right walks', walked > FIELD.w * FIELD.h / 10, walked + ' pixels changed');
      await sleep(300);
      const peak = await page.evaluate((t) => Math.max(0, ...window.__audio.peaks.filter((p) => p.at > t).map((p) => p.peak)), walkStart);
      check('the footsteps are heard', peak > 0.4, peak.toFixed(4));

      // A context that stays away: the page offers a reload.
      await page.evaluate(() => window.__loser.loseContext());
      check('a lasting loss offers a reload', await waitFor(page, 'the reload box appears',
        () => !document.getElementById('lost').hidden, 15));
      return problems;
    },

    // A phone on its side: nothing touched while the question is up reaches
    // the game; the touch controls appear with the first touch, several
    // fingers at once, sliding and lifting, a mouse and a pen as well, and
    // nothing of the page scrolls.
    async touch(browser, origin) {
      const {page, problems, trace} = await openGame(browser, origin,
        {width: 844, height: 390, isMobile: true, hasTouch: true});
      await page.evaluate(() => {
        window.__undefended = [];
        for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
          window.addEventListener(type, (event) => {
            if (event.cancelable && !event.defaultPrevented) window.__undefended.push(type);
          });
        }
      });
      const {touches, at, tap} = await fingers(page);
      const pressed = () => page.$$eval('#touch .pressed', (all) => all.map((el) => el.getAttribute('aria-label')).sort());

      if (!await waitFor(page, 'the question appears', () => !document.getElementById('question').hidden, 20)) return problems;
      check('no touch controls before a touch', await page.$eval('#touch', (el) => el.hidden));
      // While the question is up: a finger put down on Right and held, START
      // tapped and clicked; then No.
      const heldRight = await spotOf(page, '[aria-label=Right]', 1);
      const startSpot = await spotOf(page, '[aria-label=Start]', 2);
      await touches('touchStart', [heldRight]);
      await touches('touchStart', [heldRight, startSpot]);
      await sleep(150);
      await touches('touchEnd', [startSpot]);
      await page.mouse.click(startSpot.x, startSpot.y);
      await tap('#question-no', [heldRight]);
      if (!await waitFor(page, 'a tap on No answers the question', () => Page.firstFrameAt !== null, 20)) return problems;
      check('the controls are up after the first touch', await page.$eval('#touch', (el) => !el.hidden));
      check('a finger held since the question holds nothing', (await pressed()).length === 0, JSON.stringify(await pressed()));
      await sleep(1500);
      check('START tapped and clicked while the question was up does not skip the title', !trace.includes('OK'));
      await touches('touchEnd', []);
      const audio = await page.evaluate(() => window.__audio.contexts.map((c) => c.state));
      check('the tap lets the sound play', audio.length === 1 && audio[0] === 'running', JSON.stringify(audio));
      const labels = await page.$$eval('#touch [role=button]', (all) => all.map((el) => el.getAttribute('aria-label')));
      check('each control is named for what it does', JSON.stringify(labels) ===
        JSON.stringify(['Up', 'Left', 'Right', 'Down', 'Start', 'Back to select', 'Title', 'Ghost']), JSON.stringify(labels));

      await tap('[aria-label=Start]');
      const start = Date.now();
      while (!trace.includes('OK') && Date.now() - start < 10000) await sleep(50);
      check('Start on the title loads the tutorial map', trace.includes('OK'));
      const read = digitReader();
      let seconds = null;
      while (!(seconds >= 1) && Date.now() - start < 20000) seconds = await shownSeconds(page, read);

      // One finger walks; a second presses buttons meanwhile.
      const right = await at('[aria-label=Right]', 1);
      const before = await field(page);
      await touches('touchStart', [right]);
      await sleep(1000);
      const walked = differingPixels(before, await field(page), 8);
      check('a finger on Right walks', walked > FIELD.w * FIELD.h / 10, walked + ' pixels changed');
      await tap('[aria-label="Back to select"]', [right]);
      await sleep(1500);
      const select = pictureOverBlack(path.join(contentDir, 'texture/stageSelect.png'), WIDTH, HEIGHT);
      const selectOff = differingPixels(select, await capture(page, 0, 0, WIDTH, HEIGHT));
      check('a second finger on Back to select, the first still down, shows the stage select',
        selectOff < WIDTH * HEIGHT / 4, selectOff + ' pixels off the stage select');
      check('the first finger still holds Right', JSON.stringify(await pressed()) === '["Right"]', JSON.stringify(await pressed()));
      await tap('[aria-label=Title]', [right]);
      await sleep(1500);
      await checkTitle(page);

      // Sliding from one arrow to the next changes the key; off the pad, none.
      const up = await at('[aria-label=Up]', 1);
      await touches('touchMove', [{...right, x: (right.x + up.x) / 2, y: (right.y + up.y) / 2}]);
      check('between Right and Up a finger holds both', JSON.stringify(await pressed()) === '["Right","Up"]',
        JSON.stringify(await pressed()));
      await touches('touchMove', [up]);
      check('slid on to Up it holds Up alone', JSON.stringify(await pressed()) === '["Up"]', JSON.stringify(await pressed()));
      await touches('touchMove', [{...up, x: 422, y: 195}]);
      await touches('touchEnd', []);
      check('lifted off the pad it holds nothing', (await pressed()).length === 0, JSON.stringify(await pressed()));
      await touches('touchStart', [right]);
      await touches('touchCancel', []);
      check('a cancelled touch lets go', (await pressed()).length === 0, JSON.stringify(await pressed()));
      await touches('touchStart', [right]);
      await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
      check('losing the focus lets go', (await pressed()).length === 0, JSON.stringify(await pressed()));
      await touches('touchEnd', []);
      // GHOST holds its key as the other buttons hold theirs.
      await touches('touchStart', [await at('[aria-label=Ghost]', 1)]);
      check('a finger on GHOST holds it', JSON.stringify(await pressed()) === '["Ghost"]', JSON.stringify(await pressed()));
      await touches('touchEnd', []);

      // Only the arrows take a sliding finger, and only inside the pad's
      // drawn circle: a finger down at `from`, slid to `to`.
      const padBox = await page.$eval('#pad', (el) => {
        const r = el.getBoundingClientRect();
        return {left: r.left, top: r.top, width: r.width, height: r.height};
      });
      trace.length = 0;
      const corner = {x: padBox.left + padBox.width * 0.94, y: padBox.top + padBox.height * 0.06, id: 1};
      const slides = [
        ['from Right on to START', right, await at('[aria-label=Start]', 1), []],
        ['from SELECT on to START', await at('[aria-label="Back to select"]', 1), await at('[aria-label=Start]', 1), []],
        ['from the picture on to Up', {x: 422, y: 195, id: 1}, up, ['Up']],
        ['the pad\'s corner outside its circle', corner, corner, []],
      ];
      for (const [what, from, to, holds] of slides) {
        await touches('touchStart', [from]);
        await touches('touchMove', [{...from, x: (from.x + to.x) / 2, y: (from.y + to.y) / 2}]);
        await touches('touchMove', [to]);
        const held = await pressed();
        check(`${what}: holds ${JSON.stringify(holds)}`, JSON.stringify(held) === JSON.stringify(holds), JSON.stringify(held));
        await touches('touchEnd', []);
      }
      await sleep(500);
      check('no slide pressed START', !trace.includes('OK'));

      // A mouse and a pen press the controls as a finger does; a mouse that
      // only passes over them presses nothing.
      const cdp = await page.target().createCDPSession();
      const pointer = (pointerType) => (type, {x, y}) => cdp.send('Input.dispatchMouseEvent',
        {type, x, y, pointerType, button: type === 'mouseMoved' ? 'none' : 'left', buttons: type === 'mousePressed' ? 1 : 0,
          clickCount: 1});
      for (const kind of ['mouse', 'pen']) {
        const send = pointer(kind);
        await send('mouseMoved', right);
        check(`${kind}: passing over Right holds nothing`, (await pressed()).length === 0, JSON.stringify(await pressed()));
        await send('mousePressed', right);
        check(`${kind}: pressed on Right holds Right`, JSON.stringify(await pressed()) === '["Right"]', JSON.stringify(await pressed()));
        await send('mouseReleased', right);
        check(`${kind}: let go, nothing`, (await pressed()).length === 0, JSON.stringify(await pressed()));
      }
      await page.mouse.click((await at('[aria-label=Start]')).x, (await at('[aria-label=Start]')).y);
      const clicked = Date.now();
      while (!trace.includes('OK') && Date.now() - clicked < 10000) await sleep(50);
      check('a click on START on the title loads the tutorial map', trace.includes('OK'));

      const undefended = await page.evaluate(() => window.__undefended);
      check('every touch is kept from the browser', undefended.length === 0, JSON.stringify(undefended));
      check('the page never scrolls', await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0 &&
        window.visualViewport.scale === 1));
      await page.keyboard.press('ArrowLeft');
      check('a key press puts the controls away', await page.$eval('#touch', (el) => el.hidden));
      return problems;
    },

    // A slow phone connection: the name and a loading bar that fills; then
    // Tab and Return on the question answer the button with the focus.
    async loading(browser, origin) {
      const {page, problems} = await openGame(browser, origin, undefined, '', async (p) => {
        const cdp = await p.target().createCDPSession();
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions',
          {offline: false, latency: 150, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8});
      });
      const shares = [];
      const start = Date.now();
      let named = false;
      while (Date.now() - start < 30000) {
        const seen = await page.evaluate(() => ({
          up: !document.getElementById('loading').hidden,
          text: document.getElementById('loading').innerText,
          share: document.getElementById('loading-bar').value,
          asked: !document.getElementById('question').hidden,
        }));
        if (seen.asked) break;
        if (seen.up) {
          named = named || seen.text.includes('KELDORAIN');
          shares.push(seen.share);
        }
        await sleep(100);
      }
      const between = [...new Set(shares.filter((v) => v > 0 && v < 1))];
      check('while loading the page shows the game\'s name', named);
      check('the bar fills step by step and never goes back', between.length >= 3 &&
        shares.every((v, i) => i === 0 || v >= shares[i - 1]), JSON.stringify(between.map((v) => v.toFixed(2))));
      check('the bar is gone once the question is up',
        await page.evaluate(() => document.getElementById('loading').hidden));

      await page.keyboard.press('Tab');
      check('Tab moves the focus to No', await page.evaluate(() => document.activeElement.id === 'question-no'));
      await page.keyboard.press('Enter');
      if (await waitFor(page, 'Return answers the question', () => Page.firstFrameAt !== null, 20)) {
        check('Return on No is No: the game plays in the page', await page.evaluate(() =>
          document.fullscreenElement === null && !document.getElementById('canvas').classList.contains('no-cursor')));
      }
      return problems;
    },

    // Another tab in front for five seconds: the game is silent and stands
    // still, and goes on where it was.
    async hidden(browser, origin) {
      const {page, problems, trace} = await openGame(browser, origin);
      if (!await answerQuestion(page, 'Escape')) return problems;
      const read = digitReader();
      await enterTutorial(page, trace, read);
      // The game runs on while its page shows, and a busy machine can take
      // seconds to switch tabs: only that time may reach the timer.
      const shownFrom = Date.now();
      const before = await shownSeconds(page, read);
      const other = await browser.newPage();
      await other.bringToFront();
      await waitFor(page, 'the game\'s page is hidden', () => document.hidden, 10);
      let shownFor = Date.now() - shownFrom;
      await sleep(5000);
      const hiddenState = await page.evaluate(() => window.__audio.contexts.map((c) => c.state));
      check('a hidden page\'s sound is suspended', JSON.stringify(hiddenState) === '["suspended"]', JSON.stringify(hiddenState));
      const shownAgain = Date.now();
      await page.bringToFront();
      await waitFor(page, 'the game\'s page is shown again', () => !document.hidden, 10);
      await waitFor(page, 'its sound runs again', () => window.__audio.contexts.every((c) => c.state === 'running'), 10);
      const after = await shownSeconds(page, read);
      shownFor += Date.now() - shownAgain;
      // One second more for where the shown second was when it was read.
      const allowed = 1 + Math.ceil(shownFor / 1000);
      check('the timer goes on where it was', after !== null && after - before <= allowed,
        `${before} s, then ${after} s, ${allowed} s allowed for ${shownFor} ms shown`);
      await other.close();
      return problems;
    },

    // Installable, and after one visit playable with the network off.
    async offline(browser, origin) {
      const {page, problems} = await openGame(browser, origin);
      if (!await waitFor(page, 'the question appears', () => !document.getElementById('question').hidden, 20)) return problems;
      const kept = await page.evaluate(async () => {
        const ready = await Promise.race([navigator.serviceWorker.ready,
          new Promise((resolve) => setTimeout(resolve, 20000))]);
        if (!ready) return {names: [], files: [], saw: 'no service worker within 20 s'};
        const names = (await caches.keys()).filter((name) => name.startsWith('keldorain-'));
        const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname) : [];
        return {names, files: files.sort()};
      });
      const expected = ['/', '/icons/keldorain-192.png', '/icons/keldorain-512.png', '/icons/keldorain-maskable-512.png',
        '/index.data', '/index.html', '/index.js', '/index.wasm', '/manifest.webmanifest'];
      check('one cache holds every file of the build', kept.names.length === 1 &&
        JSON.stringify(kept.files) === JSON.stringify(expected), JSON.stringify(kept));
      const cdp = await page.target().createCDPSession();
      const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
      check('the page is installable', installabilityErrors.length === 0, JSON.stringify(installabilityErrors));

      await page.setOfflineMode(true);
      await page.reload();
      if (!await answerQuestion(page, 'Escape')) return problems;
      check('the service worker served it', await page.evaluate(() => navigator.serviceWorker.controller !== null));
      await checkTitle(page);
      return problems;
    },

    // A new build on the server: pages open on the old one go on with the old
    // files alone, and the next page after them gets the new build whole.
    async update(browser) {
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'keldorain-update-'));
      fs.cpSync(pageDir, folder, {recursive: true});
      const {server, origin} = await serve(folder);
      const built = () => (document.documentElement.innerHTML.includes('second build') ? 2 : 1);
      const caches = (page) => page.evaluate(async () => (await window.caches.keys()).filter((n) => n.startsWith('keldorain-')));
      let problems = [];
      try {
        const first = await openGame(browser, origin);
        problems = problems.concat(first.problems);
        await first.page.evaluate(() => navigator.serviceWorker.ready);
        const [oldCache] = await caches(first.page);

        // The second build: another page and another worker.
        const second = `${rebuild(folder, 'second build')} ${origin}`;

        const during = await openGame(browser, origin);
        problems = problems.concat(during.problems);
        await waitFor(during.page, 'the second build is fetched beside the first', async () =>
          (await navigator.serviceWorker.getRegistration()).waiting !== null, 20);
        check('a page opened beside the first build\'s still gets the first build', await during.page.evaluate(built) === 1);
        check('both builds are kept meanwhile, whole', JSON.stringify((await caches(during.page)).sort()) ===
          JSON.stringify([oldCache, second].sort()), JSON.stringify(await caches(during.page)));
        await first.page.close();
        await during.page.close();

        const after = await openGame(browser, origin);
        problems = problems.concat(after.problems);
        check('once no page of the first build is open, the next gets the second', await after.page.evaluate(built) === 2);
        await waitFor(after.page, 'the first build\'s files are dropped', async () =>
          (await caches.keys()).filter((n) => n.startsWith('keldorain-')).length === 1, 20);
        check('the second build\'s are kept', JSON.stringify(await caches(after.page)) === JSON.stringify([second]),
          JSON.stringify(await caches(after.page)));
        if (await answerQuestion(after.page, 'Escape')) await checkTitle(after.page);
      } finally {
        server.close();
        fs.rmSync(folder, {recursive: true, force: true});
      }
      return problems;
    },

    // What a game hosting site is given: the zip, unpacked anywhere, is the
    // whole game, index.html at its root.
    async zip(browser) {
      const zips = fs.readdirSync(pageDir).filter((name) => /^KELDORAIN-.*-web\.zip$/.test(name));
      check('make web wrote one KELDORAIN-<version>-web.zip', zips.length === 1, JSON.stringify(zips));
      if (zips.length !== 1) return [];
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'keldorain-zip-'));
      try {
        execFileSync('/usr/bin/python3', ['-m', 'zipfile', '-e', path.join(pageDir, zips[0]), folder]);
        check('index.html is at its root', fs.existsSync(path.join(folder, 'index.html')));
        const {server, origin} = await serve(folder);
        try {
          const {page, problems} = await openGame(browser, origin);
          if (await answerQuestion(page, 'Escape')) await checkTitle(page);
          return problems;
        } finally {
          server.close();
        }
      } finally {
        fs.rmSync(folder, {recursive: true, force: true});
      }
    },

    // The touch layout on phones upright and on its side, a tablet, a large
    // screen and a wide one: every control big enough to hit, clear of the
    // others, of the screen's edges and of the picture's middle, and those
    // the bars beside the picture have room for (`beside`) clear of the
    // picture; upright, a word on turning the phone above the picture; the
    // picture at 16:9 as large as the screen allows; the question's box on
    // the screen, its buttons big enough to hit. The screenshots go to
    // KELDORAIN_SHOTS (or the system's temporary folder); the README's
    // docs/web-touch.png is phone-landscape's.
    async layouts(browser, origin) {
      const shots = process.env.KELDORAIN_SHOTS || os.tmpdir();
      const BUTTONS = ['Start', 'Back to select', 'Title', 'Ghost'];
      const ALL = ['Up', 'Left', 'Right', 'Down', ...BUTTONS];
      const screens = [
        {name: 'phone-portrait', width: 390, height: 844, isMobile: true, beside: [], turn: true},
        {name: 'phone-narrow', width: 280, height: 653, isMobile: true, beside: [], turn: true},
        // The bars are 75 px wide: room for the buttons, not the pad.
        {name: 'phone-landscape', width: 844, height: 390, isMobile: true, beside: BUTTONS, turn: false},
        {name: 'tablet', width: 1024, height: 1366, isMobile: true, beside: [], turn: true},
        {name: 'large', width: 1920, height: 1080, isMobile: false, beside: [], turn: false},
        {name: 'wide', width: 2560, height: 1080, isMobile: false, beside: ALL, turn: false},
      ];
      let problems = [];
      for (const screen of screens) {
        const {name, beside, turn, ...viewport} = screen;
        const opened = await openGame(browser, origin, {...viewport, hasTouch: true});
        const {page, trace} = opened;
        problems = problems.concat(opened.problems);
        if (!await waitFor(page, 'the question appears', () => !document.getElementById('question').hidden, 20)) continue;
        const question = await page.evaluate(() => [...document.querySelectorAll('#question, #question button')].map((el) => {
          const r = el.getBoundingClientRect();
          return {name: el.id, left: r.left, top: r.top, right: r.right, bottom: r.bottom};
        }));
        const [questionBox, ...answers] = question;
        check(`${name}: the question's box is on the screen`, questionBox.left >= 0 && questionBox.top >= 0 &&
          questionBox.right <= viewport.width && questionBox.bottom <= viewport.height, JSON.stringify(questionBox));
        const smallAnswers = answers.filter((b) => b.right - b.left < 44 || b.bottom - b.top < 44 ||
          b.left < questionBox.left || b.right > questionBox.right);
        check(`${name}: Yes and No are at least 44 px, inside the box`, smallAnswers.length === 0, JSON.stringify(smallAnswers));
        const {tap} = await fingers(page);
        await tap('#question-no');
        if (!await waitFor(page, 'the game starts', () => Page.firstFrameAt !== null, 20)) continue;
        await tap('[aria-label=Start]');
        const start = Date.now();
        while (!trace.includes('OK') && Date.now() - start < 10000) await sleep(50);
        await sleep(3500);  // past the fade into the tutorial
        await page.screenshot({path: path.join(shots, `keldorain-touch-${name}.png`)});

        const boxes = await page.evaluate(() => {
          const box = (el) => {
            const r = el.getBoundingClientRect();
            return {name: el.getAttribute('aria-label') || el.id, left: r.left, top: r.top, right: r.right, bottom: r.bottom};
          };
          return {
            pad: box(document.getElementById('pad')),
            controls: [...document.querySelectorAll('#touch [role=button]')].map(box),
            canvas: box(document.getElementById('canvas')),
            turn: ((hint) => (hint === null ? {shown: false} :
              {...box(hint), shown: hint.offsetParent !== null, text: hint.innerText}))(document.getElementById('turn')),
          };
        });
        const {pad, controls, canvas} = boxes;
        const width = (b) => b.right - b.left;
        const height = (b) => b.bottom - b.top;
        const meet = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        const small = controls.filter((b) => width(b) < 44 || height(b) < 44).map((b) => b.name);
        check(`${name}: every control is at least 44 px`, small.length === 0, JSON.stringify(small));
        const EDGE = 8;
        const near = [pad, ...controls].filter((b) => b.left < EDGE || b.top < EDGE ||
          b.right > viewport.width - EDGE || b.bottom > viewport.height - EDGE).map((b) => b.name);
        check(`${name}: the controls keep off the screen's edges`, near.length === 0, JSON.stringify(near));
        const buttons = controls.slice(4);
        const touching = [];
        [pad, ...buttons].forEach((a, i, all) => all.slice(i + 1).forEach((b) => { if (meet(a, b)) touching.push([a.name, b.name]); }));
        controls.slice(0, 4).forEach((a, i, all) => all.slice(i + 1).forEach((b) => { if (meet(a, b)) touching.push([a.name, b.name]); }));
        check(`${name}: no control lies over another`, touching.length === 0, JSON.stringify(touching));
        // The middle fifth of the picture, where the character stands.
        const middle = {left: canvas.left + width(canvas) * 0.4, right: canvas.right - width(canvas) * 0.4,
          top: canvas.top + height(canvas) * 0.4, bottom: canvas.bottom - height(canvas) * 0.4};
        const covering = [pad, ...buttons].filter((b) => meet(b, middle)).map((b) => b.name);
        check(`${name}: the picture's middle is clear`, covering.length === 0, JSON.stringify(covering));
        const onPicture = controls.filter((b) => beside.includes(b.name) && meet(b, canvas)).map((b) => b.name);
        check(`${name}: ${beside.length ? JSON.stringify(beside) : 'nothing'} beside the picture`, onPicture.length === 0,
          JSON.stringify(onPicture) + ' over it');
        const hint = boxes.turn;
        check(`${name}: ${turn ? 'a' : 'no'} word on turning the phone`, turn ? hint.shown && hint.text.length > 0 &&
          hint.top >= 0 && !meet(hint, canvas) : !hint.shown, JSON.stringify(hint));
        const fills = Math.abs(width(canvas) - viewport.width) < 1 || Math.abs(height(canvas) - viewport.height) < 1;
        check(`${name}: the picture is 16:9 and as large as the screen allows`,
          Math.abs(width(canvas) * 9 - height(canvas) * 16) < 16 && fills && canvas.left >= 0 && canvas.top >= 0 &&
          canvas.right <= viewport.width && canvas.bottom <= viewport.height, JSON.stringify(canvas));
        await page.close();
      }
      return problems;
    },

    // The page costs the compositor what a bare canvas does: one render
    // pass a frame (a page the test's English Chromium would translate got
    // two).
    async compositing(browser, origin) {
      const {page, problems} = await openGame(browser, origin);
      if (!await answerQuestion(page, 'Escape')) return problems;
      await sleep(2000);  // the page's language is told after its load
      const file = path.join(os.tmpdir(), `keldorain-compositing-${process.pid}.json`);
      await page.tracing.start({path: file, categories: ['viz']});
      // Long enough for ten frames on a busy machine.
      await sleep(2000);
      await page.tracing.stop();
      const events = JSON.parse(fs.readFileSync(file, 'utf8')).traceEvents;
      fs.rmSync(file);
      const named = (name) => events.filter((e) => e.name === name && e.ph === 'X');
      const passes = named('DirectRenderer::DrawRenderPass');
      // The first and last frames may be cut by the trace's start or stop.
      const frames = named('DirectRenderer::DrawFrame').sort((a, b) => a.ts - b.ts).slice(1, -1);
      const passesOf = (frame) => passes.filter((p) => p.tid === frame.tid &&
        p.ts >= frame.ts && p.ts + p.dur <= frame.ts + frame.dur).length;
      // A frame with no new damage may draw no pass at all.
      const counts = frames.map(passesOf);
      check('each composited frame is one render pass',
        counts.filter((n) => n === 1).length > 10 && counts.every((n) => n <= 1),
        `${frames.length} whole frames, passes in each: ${[...new Set(counts)].join(', ')}`);
      return problems;
    },
  };
};
