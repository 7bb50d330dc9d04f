// The browser game in the system's headless Chromium, served from
// 127.0.0.1 and driven through the DevTools protocol.
//
//   node web_test.js <scenario> <page folder> <content folder>
//
// Scenarios: play (question, title, tutorial, walking, sound, quitting),
// full-screen (Yes on the question), wall-time (the timer on a display that
// is not 60 Hz), webgl1 (the picture without WebGL 2), no-webgl (the error
// box in the page), gamepad (the question, the keys and the quit on pads the
// test holds in place of the browser's); on test pages of their own,
// sound-rules (the sound's play rules), pixels (the sprite batch on known
// sprites) and records-page (the records in a full page storage); records
// (best runs kept across a reload); ghost (the best run walked again, after
// a reload too); and the page's own
// scenarios, in page_scenarios.js.
'use strict';

const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {serve, launch} = require('./browser');

const [scenario, pageDir, contentDir] = process.argv.slice(2);
// What the three harnesses share: the tutorial's route, the walk held while
// the field slides, how long a slower run stands.
const HARNESS = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'harness.json'), 'utf8'));
const WIDTH = 1280;
const HEIGHT = 720;

let failures = 0;
function check(what, ok, saw) {
  console.log(`${ok ? 'PASS' : 'FAIL'}: ${what}${saw === undefined ? '' : ` (saw ${saw})`}`);
  if (!ok) failures += 1;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Put into the page before it loads: every sound that reaches an output
// also reaches a recorder, and the canvas can be read back. The recorder is
// an audio worklet (a script processor would warn that it is deprecated),
// ready a moment after the output is made.
function instrument() {
  window.__audio = {contexts: [], peaks: []};
  const connect = AudioNode.prototype.connect;
  const recorders = new Map();
  // The loudest sample of each 1024 frames, posted to the page.
  const RECORDER = `registerProcessor('recorder', class extends AudioWorkletProcessor {
    constructor() { super(); this.peak = 0; this.frames = 0; }
    process([input]) {
      for (const channel of input) for (const sample of channel) this.peak = Math.max(this.peak, Math.abs(sample));
      this.frames += 128;
      if (this.frames >= 1024) { this.port.postMessage(this.peak); this.peak = 0; this.frames = 0; }
      return true;
    }
  });`;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const context = target.context;
      if (!recorders.has(context)) {
        recorders.set(context, context.audioWorklet.addModule('data:text/javascript,' + encodeURIComponent(RECORDER))
          .then(() => {
            const recorder = new AudioWorkletNode(context, 'recorder',
              {outputChannelCount: [2], channelCount: 2, channelCountMode: 'explicit'});
            recorder.port.onmessage = (event) => window.__audio.peaks.push({at: performance.now(), peak: event.data});
            connect.call(recorder, context.destination);
            return recorder;
          }));
        window.__audio.contexts.push(context);
      }
      recorders.get(context).then((recorder) => connect.call(this, recorder));
    }
    return result;
  };
  // Read right after the game's own animation-frame callback has drawn,
  // while the canvas still holds that frame. With window.__displayHz set,
  // the game sees only the first frame in each slot of a display of that
  // rate, whatever rate the browser runs at.
  const reads = [];
  const requestFrame = window.requestAnimationFrame.bind(window);
  window.__frames = [];
  let nextSlot = null;
  window.requestAnimationFrame = (callback) => requestFrame(function frame(time) {
    if (window.__displayHz) {
      const period = 1000 / window.__displayHz;
      if (nextSlot !== null && time < nextSlot) {
        requestFrame(frame);
        return;
      }
      nextSlot = nextSlot === null || time - nextSlot > period ? time + period : nextSlot + period;
    }
    window.__frames.push(time);
    callback(time);
    reads.splice(0).forEach((read) => read());
  });
  window.__capture = (x, y, w, h) => new Promise((resolve) => reads.push(() => {
    const canvas = document.getElementById('canvas');
    const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
    const pixels = new Uint8Array(w * h * 4);
    gl.readPixels(x, canvas.height - y - h, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    // Rows come bottom first.
    const rows = new Uint8Array(w * h * 4);
    for (let row = 0; row < h; row += 1) {
      rows.set(pixels.subarray((h - 1 - row) * w * 4, (h - row) * w * 4), row * w * 4);
    }
    let text = '';
    for (let i = 0; i < rows.length; i += 0x8000) text += String.fromCharCode(...rows.subarray(i, i + 0x8000));
    resolve(btoa(text));
  }));
}

// Put into the page before it loads: the browser's pads are replaced by
// window.__pads, each null (no pad in that slot) or {held: [button numbers],
// axes: [x, y]}, in the standard layout.
function fakePads() {
  window.__pads = [null, null, null, null];
  const asBrowserPad = (pad, index) => pad && {
    id: 'test pad', index, connected: true, mapping: 'standard', timestamp: performance.now(),
    axes: [...pad.axes, 0, 0],
    buttons: [...Array(17).keys()].map((b) => {
      const pressed = pad.held.includes(b);
      return {pressed, touched: pressed, value: pressed ? 1 : 0};
    }),
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    value: () => window.__pads.map(asBrowserPad),
  });
}

async function setPad(page, slot, held = [], axes = [0, 0]) {
  await page.evaluate((s, pad) => { window.__pads[s] = pad; }, slot, held === null ? null : {held, axes});
}

// `prepare` runs on the new page before it loads.
async function openGame(browser, origin, viewport = {width: WIDTH, height: HEIGHT}, file = '', prepare = null) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (prepare !== null) await prepare(page);
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') problems.push(`${message.type()}: ${message.text()}`);
  });
  page.on('dialog', (dialog) => {
    problems.push(`dialog: ${dialog.message()}`);
    dialog.dismiss();
  });
  // Nothing may come from anywhere but the page's own folder.
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(origin) && !url.startsWith('data:')) problems.push(`fetched ${url}`);
  });
  const trace = [];
  page.on('console', (message) => { if (message.type() === 'log') trace.push(message.text()); });
  await page.evaluateOnNewDocument(instrument);
  await page.evaluateOnNewDocument(fakePads);
  await page.goto(origin + file);
  return {page, problems, trace};
}

async function capture(page, x, y, w, h) {
  return Buffer.from(await page.evaluate((...a) => window.__capture(...a), x, y, w, h), 'base64');
}

// The file's pixels over black, decoded by ImageMagick (exact where the
// browser's own decoder is not).
function pictureOverBlack(file, w, h) {
  return execFileSync('/usr/bin/convert', [file, '-background', 'black', '-flatten',
    '-crop', `${w}x${h}+0+0`, '+repage', '-depth', '8', 'rgba:-'], {maxBuffer: 64 << 20});
}

function differingPixels(a, b, tolerance = 0) {
  let count = 0;
  for (let i = 0; i < a.length; i += 4) {
    for (let c = 0; c < 3; c += 1) {
      if (Math.abs(a[i + c] - b[i + c]) > tolerance) {
        count += 1;
        break;
      }
    }
  }
  return count;
}

async function waitFor(page, what, condition, seconds) {
  try {
    await page.waitForFunction(condition, {timeout: seconds * 1000, polling: 50});
    return true;
  } catch (error) {
    check(what, false, 'nothing within ' + seconds + ' s');
    return false;
  }
}

// The answer is a key (Enter, Escape) or a click on one of the buttons.
async function answerQuestion(page, answer) {
  if (!await waitFor(page, 'the question appears', () => !document.getElementById('question').hidden, 20)) return false;
  const text = await page.$eval('#question', (box) => box.innerText);
  check('the question asks "フルスクリーンにしますか？"', text.includes('フルスクリーンにしますか？'), JSON.stringify(text));
  if (answer.startsWith('#')) {
    await page.click(answer);
  } else {
    await page.keyboard.press(answer);
  }
  return waitFor(page, 'the game draws its first frame', () => Page.firstFrameAt !== null, 20);
}

// The title picture and its banner (at 395, 600, 490 x 64, blinking).
const BANNER = {x: 395, y: 600, w: 490, h: 64};

async function checkTitle(page) {
  const shown = await capture(page, 0, 0, WIDTH, HEIGHT);
  const expected = pictureOverBlack(path.join(contentDir, 'texture/Title.png'), WIDTH, HEIGHT);
  for (let y = BANNER.y; y < BANNER.y + BANNER.h; y += 1) {
    const from = (y * WIDTH + BANNER.x) * 4;
    shown.fill(0, from, from + BANNER.w * 4);
    expected.fill(0, from, from + BANNER.w * 4);
  }
  check('the canvas shows Title.png pixel for pixel around the banner', differingPixels(shown, expected) === 0,
    differingPixels(shown, expected) + ' differing pixels');
}

// The field below the timer and above the key hints.
const FIELD = {x: 0, y: 80, w: WIDTH, h: 440};

async function field(page) {
  return capture(page, FIELD.x, FIELD.y, FIELD.w, FIELD.h);
}

// The tutorial has begun once its map was loaded ("OK" and its rows in the
// trace) and its timer shows the first second (the fades take about three).
async function enterTutorial(page, trace, read) {
  await page.keyboard.press('Enter');
  const start = Date.now();
  while (!trace.includes('OK') && Date.now() - start < 10000) await sleep(50);
  check('Return on the title loads the tutorial map', trace.includes('OK'));
  let seconds = null;
  while (!(seconds >= 1) && Date.now() - start < 20000) seconds = await shownSeconds(page, read);
  check('the tutorial\'s timer counts', seconds >= 1, seconds);
}

// The tutorial's corridors to the goal, each walk held well past the wall
// at its end, and on while the field still slides: a busy machine drops
// the updates of stalled frames and walks less far in a second.
async function walkTheTutorial(page) {
  const walk = HARNESS.walk_to_wall;
  const watched = () => capture(page, walk.field.x, walk.field.y, walk.field.w, walk.field.h);
  for (const [key, seconds] of HARNESS.tutorial_route.walks) {
    await page.keyboard.down('Arrow' + key);
    await sleep(seconds * 1000);
    // On while the field still slides: a busy machine drops the updates
    // of stalled frames and walks less far in a second.
    let before = await watched();
    for (let look = 0; look < walk.most_looks; look += 1) {
      await sleep(walk.look_seconds * 1000);
      const after = await watched();
      if (differingPixels(before, after, 8) < 5000) break;
      before = after;
    }
    await page.keyboard.up('Arrow' + key);
  }
}

// The seconds the timer shows, read from its cells against time.png's
// digit cells: a cell shows the digit whose opaque texels it all holds.
// Null when some cell shows none (a frame caught in a fade).
function digitReader() {
  const strip = pictureOverBlack(path.join(contentDir, 'texture/time.png'), 704, 64);
  const alpha = execFileSync('/usr/bin/convert', [path.join(contentDir, 'texture/time.png'),
    '-alpha', 'extract', '-depth', '8', 'gray:-']);
  const shows = (shown, cell, digit) => {
    for (let y = 0; y < 64; y += 1) {
      for (let x = 0; x < 64; x += 1) {
        const texel = y * 704 + digit * 64 + x;
        if (alpha[texel] !== 255) continue;
        const pixel = (y * 512 + cell * 64 + x) * 4;
        for (let c = 0; c < 3; c += 1) if (shown[pixel + c] !== strip[texel * 4 + c]) return false;
      }
    }
    return true;
  };
  return (shown) => {
    // HH:MM:SS from (64, 10): eight cells, the separators at 2 and 5.
    const digits = [0, 1, 3, 4, 6, 7].map((cell) => [...Array(10).keys()].find((d) => shows(shown, cell, d)));
    if (digits.includes(undefined)) return null;
    return ((digits[0] * 10 + digits[1]) * 60 + digits[2] * 10 + digits[3]) * 60 + digits[4] * 10 + digits[5];
  };
}

async function shownSeconds(page, read) {
  return read(await capture(page, 64, 10, 512, 64));
}

// The sounding runs of the sound-rules page's output, told apart by
// silence, against the rules: no check depends on the output's latency.
function checkSoundRules(peaks) {
  const runs = [];
  let run = null;
  for (const peak of peaks) {
    if (peak > 0.005) {
      if (run === null) runs.push(run = []);
      run.push(peak);
    } else {
      run = null;
    }
  }
  const ends = runs.map((r) => [r[0].toFixed(3), r[r.length - 1].toFixed(3)]);
  check('three sounding runs: play to stop, resume to the end, replay to stop', runs.length === 3,
    JSON.stringify(ends));
  if (runs.length !== 3) return;
  const [first, second, third] = runs;
  const top = 30000 / 32768;
  check('the first play starts at the beginning', first[0] < 0.05, ends[0][0]);
  check('a second play on a playing sound does not start it again',
    first.every((peak, i) => i === 0 || peak >= first[i - 1] - 0.01), `${ends[0][0]} to ${ends[0][1]}`);
  check('stop keeps the place, and play goes on from it', Math.abs(second[0] - first[first.length - 1]) < 0.03,
    `${ends[0][1]} then ${ends[1][0]}`);
  check('the sound plays to its end at its own loudness', Math.abs(second[second.length - 1] - top) < 0.02,
    ends[1][1]);
  check('a sound that played to its end starts from the beginning again', third[0] < 0.05, ends[2][0]);
}

// ---- scenarios ----

const scenarios = {
  async play(browser, origin) {
    const {page, problems, trace} = await openGame(browser, origin);
    if (!await answerQuestion(page, 'Escape')) return problems;
    check('No keeps the page out of full screen', await page.evaluate(() => document.fullscreenElement === null));
    await checkTitle(page);

    const audio = await page.evaluate(() => window.__audio.contexts.map((c) => c.state));
    check('the sound runs after the answer', audio.length === 1 && audio[0] === 'running', JSON.stringify(audio));

    await enterTutorial(page, trace, digitReader());

    // The door sounds of the fades must be over before the footsteps: half
    // a second of output, all of it silent.
    await page.waitForFunction(() => {
      const now = performance.now();
      const recent = window.__audio.peaks.filter((p) => p.at > now - 500);
      return recent.length >= 10 && recent.every((p) => p.peak < 1e-4);
    }, {timeout: 10000, polling: 100}).catch(() => check('the sound falls silent in the tutorial', false));
    const walkStart = await page.evaluate(() => performance.now());
    const before = await field(page);
    await page.keyboard.down('ArrowRight');
    await sleep(1000);
    await page.keyboard.up('ArrowRight');
    const after = await field(page);
    const moved = differingPixels(before, after, 8);
    check('holding Right moves the field', moved > FIELD.w * FIELD.h / 10, moved + ' pixels changed');
    await sleep(300);
    const peak = await page.evaluate((t) => Math.max(0, ...window.__audio.peaks.filter((p) => p.at > t).map((p) => p.peak)), walkStart);
    // footStep.wav peaks at half of full scale; a sound that went through a
    // panner would come out 3 dB quieter.
    check('the footstep is heard at its own loudness', peak > 0.5 * 0.89 && peak < 0.5 * 1.12, peak.toFixed(4));

    // A tap shorter than an update still moves the character one update,
    // back along the corridor. The band above it holds walls and floor but
    // no footprints, so only a move changes it.
    const band = () => capture(page, 0, FIELD.y, WIDTH, 200);
    const tapBefore = await band();
    await page.keyboard.down('ArrowLeft');
    await page.keyboard.up('ArrowLeft');
    await sleep(200);
    const tapped = differingPixels(tapBefore, await band(), 8);
    check('a tap between two updates counts once', tapped > 0, tapped + ' pixels changed');

    // A key let go while another window has the focus never reaches the
    // page: losing the focus lets every key go.
    await page.keyboard.down('ArrowLeft');
    await sleep(300);
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await sleep(100);
    const blurred = await band();
    await sleep(400);
    const still = differingPixels(blurred, await band(), 8);
    await page.keyboard.up('ArrowLeft');
    check('a held key is let go when the page loses the focus', still === 0, still + ' pixels changed');

    // Keys the game uses stay with the game: the page does not scroll.
    check('arrow keys do not scroll the page', await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0));

    await page.keyboard.press('Escape');
    await waitFor(page, 'Escape ends the game', () => !document.getElementById('ended').hidden, 5);
    return problems;
  },

  async 'full-screen'(browser, origin) {
    // A screen of another shape than the game's.
    const {page, problems} = await openGame(browser, origin, {width: 1000, height: 700});
    if (!await answerQuestion(page, 'Enter')) return problems;
    check('Yes asks for full screen', await waitFor(page, 'the page goes full screen',
      () => document.fullscreenElement === document.getElementById('stage'), 5));
    const box = await page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return {w: r.width, h: r.height, top: r.top, vw: window.innerWidth, vh: window.innerHeight,
        rendering: getComputedStyle(c).imageRendering};
    });
    check('the canvas fills the width at 16:9, letterboxed', Math.abs(box.w - box.vw) < 1 &&
      Math.abs(box.h - box.vw * 9 / 16) < 1 && Math.abs(box.top - (box.vh - box.h) / 2) < 1, JSON.stringify(box));
    check('its pixels are scaled crisp', box.rendering === 'pixelated', box.rendering);

    // The pointer is hidden while full screen holds, and only then.
    const cursor = (frame) => frame.$eval('#canvas', (c) => getComputedStyle(c).cursor);
    check('in full screen the pointer is hidden', await cursor(page) === 'none', await cursor(page));
    await page.evaluate(() => document.exitFullscreen());
    await waitFor(page, 'the page leaves full screen', () => document.fullscreenElement === null, 5);
    check('out of full screen it shows again', await cursor(page) !== 'none', await cursor(page));

    // A page in a frame that may not go full screen: Yes plays in the frame.
    const framed = await browser.newPage();
    // The browser's report of the refusal is all it may say.
    framed.on('console', (message) => {
      if ((message.type() === 'error' || message.type() === 'warn') &&
          !message.text().includes('fullscreen is not allowed')) problems.push(`${message.type()}: ${message.text()}`);
    });
    await framed.setContent(`<iframe src="${origin}" width="1000" height="600"></iframe>`);
    const frame = await (await framed.$('iframe')).contentFrame();
    await frame.waitForFunction(() => !document.getElementById('question').hidden, {timeout: 20000});
    await frame.click('#question-yes');
    await frame.waitForFunction(() => Page.firstFrameAt !== null, {timeout: 20000});
    await sleep(500);
    const asked = await frame.$eval('#canvas', (c) => c.classList.contains('no-cursor'));
    check('full screen refused, the pointer still shows', asked && await frame.evaluate(() => document.fullscreenElement) === null &&
      await cursor(frame) !== 'none', `${await cursor(frame)}, the game ${asked ? 'asked' : 'did not ask'} to hide it`);
    return problems;
  },

  // A display that is not 60 Hz: 50 Hz, on Chromium unthrottled, so that
  // a busy machine slowing the browser's frames cannot make it 60.
  async 'wall-time'(browser, origin) {
    const {page, problems, trace} = await openGame(browser, origin, undefined, '',
      (p) => p.evaluateOnNewDocument(() => { window.__displayHz = 50; }));
    if (!await answerQuestion(page, 'Escape')) return problems;
    const read = digitReader();
    await enterTutorial(page, trace, read);
    // From one change of the seconds to one at least 20 s later. A read
    // takes the next frame after it is asked for, which a busy browser may
    // draw late: the change fell between asking for the last read of the
    // old seconds (`after`) and the first read of the new one coming back
    // (`before`).
    const change = async () => {
      const start = Date.now();
      let from = null;
      let asked = Date.now();
      while (from === null && Date.now() - start < 5000) {
        asked = Date.now();
        from = await shownSeconds(page, read);
      }
      for (;;) {
        const askedNow = Date.now();
        const now = await shownSeconds(page, read);
        if ((now !== null && now !== from) || Date.now() - start > 5000) {
          return {seconds: now, after: asked, before: Date.now()};
        }
        asked = askedNow;
      }
    };
    const first = await change();
    await page.evaluate(() => { window.__frames = []; });
    await sleep(20000);
    const last = await change();
    const shortest = (last.after - first.before) / 1000, longest = (last.before - first.after) / 1000;
    const shown = last.seconds - first.seconds;
    // A frame runs at most four updates: a browser that stalls for longer
    // loses the rest of that time by design, and the timer with it.
    const stalls = await page.evaluate(() => window.__frames.slice(1)
      .map((t, i) => t - window.__frames[i]).filter((gap) => gap > 4000 / 60).map(Math.round));
    const dropped = stalls.reduce((sum, gap) => sum + gap - 4000 / 60, 0) / 1000;
    // The game keeps the part of an update a stall leaves over, so each
    // stall drops its time to within one update either way.
    const allowed = 0.15 + stalls.length / 60;
    // Over the whole run, so that a busy moment at the start does not decide
    // whether the display was another rate than the game's.
    const rate = await page.evaluate(() => {
      const frames = [...new Set(window.__frames)];  // one time a frame
      return (frames.length - 1) * 1000 / (frames[frames.length - 1] - frames[0]);
    });
    check('the display ran at anything but 60 Hz', Math.abs(rate - 60) > 5, rate.toFixed(1) + ' frames/s');
    check('the timer keeps wall time over 20 s, less what stalls dropped',
      shown > shortest - dropped - allowed && shown < longest - dropped + allowed,
      `${shown} s shown in ${shortest.toFixed(3)}–${longest.toFixed(3)} s, ${dropped.toFixed(3)} s dropped, ` +
      `${allowed.toFixed(3)} s allowed; frame gaps over four updates: ${JSON.stringify(stalls)}`);
    // The software compositor this scenario runs with reads the canvas back
    // every frame, and the GL driver says so; the game reads nothing back.
    return problems.filter((p) => !/GL Driver Message .*GPU stall due to ReadPixels/.test(p));
  },

  // The same picture where the browser has no WebGL 2.
  async webgl1(browser, origin) {
    const {page, problems, trace} = await openGame(browser, origin);
    if (!await answerQuestion(page, '#question-no')) return problems;
    check('a click on No keeps the page out of full screen', await page.evaluate(() =>
      document.fullscreenElement === null && document.getElementById('question').hidden));
    check('the game draws with WebGL 1', await page.evaluate(() =>
      document.getElementById('canvas').getContext('webgl') !== null));
    await checkTitle(page);
    // The digits are read texel for texel.
    await enterTutorial(page, trace, digitReader());
    return problems;
  },

  // The sprite batch on known sprites (pixel_probe.cpp): texel for texel at
  // whole pixels and turned a quarter, blending and tinting within a step of
  // rounding, keyed and clipped texels drawing nothing.
  async pixels(browser, origin) {
    const {page, problems, trace} = await openGame(browser, origin, undefined, 'pixel_probe.html');
    const start = Date.now();
    while (!trace.includes('ready') && Date.now() - start < 15000) await sleep(50);
    if (!trace.includes('ready')) {
      check('the probe shows its picture', false);
      return problems;
    }
    const shown = await capture(page, 0, 0, WIDTH, HEIGHT);
    const at = (x, y) => shown.subarray((y * WIDTH + x) * 4, (y * WIDTH + x) * 4 + 3);
    const texel = (u, v) => [u * 4, v * 4, (u ^ v) * 4];
    // How many of a 64 x 64 square's pixels, from (x, y), stray from
    // expected(u, v) by more than `slack`.
    const stray = (x, y, expected, slack = 0, size = 64) => {
      let count = 0;
      for (let v = 0; v < size; v += 1) {
        for (let u = 0; u < size; u += 1) {
          const want = expected(u, v);
          const got = at(x + u, y + v);
          if (want.some((c, i) => Math.abs(c - got[i]) > slack)) count += 1;
        }
      }
      return count;
    };
    const black = () => [0, 0, 0];
    const cases = [
      ['a cell at a whole pixel lands texel for texel', stray(100, 100, texel), 0],
      ['nothing of the red neighbour cell bleeds in', stray(164, 100, black, 0, 16), 0],
      // Turned clockwise: the top-left texel lands at the top right.
      ['a quarter turn about the middle lands texel for texel', stray(300, 100, (x, y) => texel(y, 63 - x)), 0],
      ['half alpha blends over white', stray(500, 100, (u, v) =>
        texel(u, v).map((c) => c * 128 / 255 + 255 * 127 / 255), 1), 0],
      ['the colour multiplies the texels', stray(900, 100, (u, v) => {
        const [r, g, b] = texel(u, v);
        return [r * 128 / 255, g, b * 128 / 255];
      }, 1), 0],
      ['a keyed cell draws nothing', stray(700, 100, black), 0],
      ['a source beyond the image shows the image at its place', stray(100, 300, texel), 0],
      ['and nothing beside or below it', stray(164, 300, black) + stray(100, 364, black) +
        stray(228, 300, black), 0],
    ];
    for (const [what, saw, most] of cases) check(what, saw <= most, `${saw} pixels off`);
    await page.close();
    // What the batch leaves out must change nothing: each frame drawn the
    // cheap way and plainly (every sprite whole, filtered, blended, after
    // a clear, all its corners uploaded), a step of rounding apart at most.
    for (const frame of ['cases', 'blended-cover', 'opaque-cover', 'changing']) {
      const pictures = [];
      for (const sprites of ['cheap', 'plain']) {
        const probe = await openGame(browser, origin, undefined, `pixel_probe.html?frame=${frame}&sprites=${sprites}`);
        const begun = Date.now();
        while (!probe.trace.includes('ready') && Date.now() - begun < 15000) await sleep(50);
        problems.push(...probe.problems);
        pictures.push(await capture(probe.page, 0, 0, WIDTH, HEIGHT));
        await probe.page.close();
      }
      let apart = 0;
      for (let i = 0; i < pictures[0].length; i += 4) {
        if ([0, 1, 2].some((c) => Math.abs(pictures[0][i + c] - pictures[1][i + c]) > 1)) apart += 1;
      }
      check(`${frame}: the cheap draws show what plain ones do`, apart === 0, `${apart} pixels apart`);
    }
    return problems;
  },

  // The records in a full or odd page storage: records_page.cpp runs the
  // cases and says how each went.
  async 'records-page'(browser, origin) {
    const {page, problems, trace} = await openGame(browser, origin, undefined, 'records_page.html');
    const start = Date.now();
    while (!trace.some((line) => line.startsWith('records page:')) && Date.now() - start < 20000) await sleep(100);
    const said = trace.filter((line) => /^(ok|FAIL) /.test(line));
    for (const line of said) check(line.slice(line.indexOf(' ') + 1), line.startsWith('ok '));
    check('every records case ran', said.length === 6 && trace.includes('records page: done'), trace.join('\n'));
    await page.close();
    // The store's own words on what it found are expected here.
    return problems.filter((p) => !p.includes('keldorain: '));
  },

  // The six play rules, heard: see sound_rules.cpp for the steps. The
  // sounding runs of the output are told apart by silence, so no check
  // depends on the output's latency.
  async 'sound-rules'(browser, origin) {
    // A machine that stalls the page for long enough puts the steps out of
    // the order the rules need (a stop after the sound ended): such a run
    // says nothing and is made again.
    const RAMP_MS = 4000;
    for (let attempt = 1; attempt <= 3; attempt += 1) {
      const {page, problems, trace} = await openGame(browser, origin, undefined, 'sound_rules.html');
      const start = Date.now();
      while (!trace.some((line) => line.startsWith('step end')) && Date.now() - start < 20000) await sleep(100);
      await sleep(500);
      const at = Object.fromEntries(trace.filter((line) => line.startsWith('step '))
        .map((line) => line.split(' ').slice(1)).map(([name, ms]) => [name, Number(ms)]));
      const stoppedAt = at.stop - at.play;
      const inOrder = at.stop - at.play < RAMP_MS - 500 &&
        at.replay - at.resume > RAMP_MS - stoppedAt + 300 && at.end - at.replay > 200;
      if (!inOrder) {
        console.log(`attempt ${attempt}: the steps came out of order (${JSON.stringify(at)}); again`);
        await page.close();
        continue;
      }
      checkSoundRules(await page.evaluate(() => window.__audio.peaks.map((p) => p.peak)));
      return problems;
    }
    check('the sound steps ran in order once in three attempts', false);
    return [];
  },

  // Enter held a second to answer: the page hears only its repeats, and the
  // title stays until Enter has been let go and pressed again.
  async 'held-answer'(browser, origin) {
    const {page, problems, trace} = await openGame(browser, origin);
    if (!await waitFor(page, 'the question appears', () => !document.getElementById('question').hidden, 20)) {
      return problems;
    }
    await page.keyboard.down('Enter');
    // A held key repeats: puppeteer sends each further down as a repeat.
    for (let i = 0; i < 30; i += 1) {
      await sleep(33);
      await page.keyboard.down('Enter');
    }
    await page.keyboard.up('Enter');
    if (!await waitFor(page, 'the game draws its first frame', () => Page.firstFrameAt !== null, 20)) return problems;
    await sleep(1500);
    check('the held Enter that answered does not start the tutorial', !trace.includes('OK'));
    await enterTutorial(page, trace, digitReader());
    return problems;
  },

  async gamepad(browser, origin) {
    const PAD = {south: 0, east: 1, back: 8, start: 9, left: 14};
    const {page, problems, trace} = await openGame(browser, origin);
    const questionUp = () => !document.getElementById('question').hidden;
    if (!await waitFor(page, 'the question appears', questionUp, 20)) return problems;
    await setPad(page, 0, [PAD.south]);
    if (!await waitFor(page, 'A answers the question', () => Page.firstFrameAt !== null, 20)) return problems;
    // The test's pads are set through the DevTools protocol, which counts
    // as a gesture in the page, so full screen and sound here are not what
    // a real pad would get; only the game's side of the answer is checked.
    check('A is Yes: the game takes it as full screen (the cursor hidden)',
      await page.evaluate(() => document.getElementById('canvas').classList.contains('no-cursor')));
    // The A that answered is not also Return on the title.
    await sleep(1000);
    check('the answer\'s A does not start the tutorial', !trace.includes('OK'));
    await setPad(page, 0, []);
    await sleep(100);
    await setPad(page, 0, [PAD.south]);
    const start = Date.now();
    while (!trace.includes('OK') && Date.now() - start < 10000) await sleep(50);
    check('A on the title loads the tutorial map', trace.includes('OK'));
    await setPad(page, 0, []);
    const read = digitReader();
    let seconds = null;
    while (!(seconds >= 1) && Date.now() - start < 20000) seconds = await shownSeconds(page, read);

    const moves = async (slot, held, axes) => {
      const before = await field(page);
      await setPad(page, slot, held, axes);
      await sleep(500);
      await setPad(page, slot, []);
      await sleep(100);
      return differingPixels(before, await field(page), 8) > FIELD.w * FIELD.h / 20;
    };
    check('the left stick a little inside its dead zone walks nowhere', !await moves(0, [], [0.24, 0]));
    check('the left stick past it walks', await moves(0, [], [0.9, 0]));
    // A pad plugged in while the game runs counts beside the first.
    await setPad(page, 1, []);
    check('a second pad\'s D-pad walks', await moves(1, [PAD.left], [0, 0]));
    await setPad(page, 1, null);

    await setPad(page, 0, [PAD.back, PAD.start]);
    await sleep(500);
    await setPad(page, 0, []);
    await sleep(700);
    check('Back + Start let go within the second do not quit',
      await page.evaluate(() => document.getElementById('ended').hidden));
    await setPad(page, 0, [PAD.back, PAD.start]);
    await waitFor(page, 'Back + Start held for a second end the game',
      () => !document.getElementById('ended').hidden, 5);

    // B answers No.
    const other = await openGame(browser, origin);
    if (await waitFor(other.page, 'the question appears again', questionUp, 20)) {
      await setPad(other.page, 0, [PAD.east]);
      if (await waitFor(other.page, 'B answers the question', () => Page.firstFrameAt !== null, 20)) {
        check('B is No: the game plays in the page',
          await other.page.evaluate(() => !document.getElementById('canvas').classList.contains('no-cursor')));
      }
    }
    return problems.concat(other.problems);
  },

  async 'no-webgl'(browser, origin) {
    const {page, problems} = await openGame(browser, origin);
    await waitFor(page, 'the question appears', () => !document.getElementById('question').hidden, 20);
    await page.keyboard.press('Escape');
    const shown = await waitFor(page, 'the error box appears in the page',
      () => !document.getElementById('error').hidden, 10);
    if (shown) {
      const text = await page.$eval('#error', (box) => box.innerText);
      check('it says the device could not be made', text.includes('ERROR') && text.includes('初期化できません'),
        JSON.stringify(text));
    }
    // The box is the report; the console line beside it is expected.
    return problems.filter((p) => !p.includes('初期化できません'));
  },

  // Best runs kept in the page's storage: the tutorial cleared, the page
  // reloaded and cleared again more slowly; the first run stays the record.
  async records(browser, origin) {
    const {page, problems, trace} = await openGame(browser, origin);
    const stored = () => page.evaluate(() => window.localStorage.getItem('keldorain/records'));
    const result = pictureOverBlack(path.join(contentDir, 'texture/result.png'), WIDTH, HEIGHT);
    const region = (picture, {x, y, w, h}) => {
      const rows = [];
      for (let row = y; row < y + h; row += 1) rows.push(picture.subarray((row * WIDTH + x) * 4, (row * WIDTH + x + w) * 4));
      return Buffer.concat(rows);
    };
    const BAND = {x: 0, y: 160, w: WIDTH, h: 80};  // no overlay on it
    const MARK = {x: 480, y: 242, w: 320, h: 48};  // NEW RECORD
    const LINE = {x: 300, y: 564, w: 712, h: 32};  // the best time and steps
    // Into the tutorial, standing for `standing` ms, walked to its goal
    // (harness.json's route), on the result screen.
    const clear = async (name, standing) => {
      trace.length = 0;
      if (!await answerQuestion(page, 'Escape')) return null;
      await enterTutorial(page, trace, digitReader());
      await sleep(standing);
      await walkTheTutorial(page);
      const start = Date.now();
      let shown = null;
      while (Date.now() - start < 20000) {
        shown = await capture(page, 0, 0, WIDTH, HEIGHT);
        if (differingPixels(region(shown, BAND), region(result, BAND)) === 0) break;
        shown = null;
      }
      check(`${name}: the result screen came`, shown !== null);
      return shown;
    };

    check('a new page has no records', await stored() === null);
    const started = Date.now();
    const first = await clear('first', 0);
    const took = Date.now() - started;
    const saved = await stored();
    check('the first clear is kept in the page\'s storage',
      /^KELDORAIN records 1\nstage 0 \d+ \d+\nend\n$/.test(saved || ''), JSON.stringify(saved));
    if (first === null) return problems;
    const marked = differingPixels(region(first, MARK), region(result, MARK));
    check('the first clear shows NEW RECORD', marked > 1000, marked);

    await page.reload();
    // Standing first for a time the first run's sets (harness.json).
    const second = await clear('after a reload, slower', HARNESS.slower_run.stand_per_first_run * took);
    check('the slower run leaves the records as they were', await stored() === saved, await stored());
    if (second === null) return problems;
    const unmarked = differingPixels(region(second, MARK), region(result, MARK));
    check('and shows no NEW RECORD', unmarked === 0, unmarked);
    const moved = differingPixels(region(first, LINE), region(second, LINE));
    check('the record line still shows the first run', moved === 0, moved + ' pixels differ');
    return problems;
  },

  // The ghost: the tutorial cleared, then started again with the player
  // standing still: the ghost walks ahead of it down the first corridor;
  // after a reload too. Its path is an item of its own beside the records.
  async ghost(browser, origin) {
    const {page, problems, trace} = await openGame(browser, origin);
    const AHEAD = {x: 680, y: 328, w: 560, h: 64};   // right of the player
    const BEHIND = {x: 40, y: 328, w: 560, h: 64};   // left of it
    const shot = (r) => capture(page, r.x, r.y, r.w, r.h);
    const result = pictureOverBlack(path.join(contentDir, 'texture/result.png'), WIDTH, HEIGHT)
      .subarray(160 * WIDTH * 4, 240 * WIDTH * 4);
    // Whether `seen` comes true of a shot of `r` within `seconds`.
    const within = async (seconds, r, seen) => {
      const start = Date.now();
      do {
        if (seen(await shot(r))) return true;
        await sleep(100);
      } while (Date.now() - start < seconds * 1000);
      return false;
    };
    const walkedOn = (bare) => (now) => differingPixels(bare, now, 8) > 200;

    if (!await answerQuestion(page, 'Escape')) return problems;
    await enterTutorial(page, trace, digitReader());
    await sleep(1500);  // past the fade-in
    const bareAhead = await shot(AHEAD);
    const bareBehind = await shot(BEHIND);
    check('no ghost before the first clear', !await within(1, AHEAD, walkedOn(bareAhead)));
    await walkTheTutorial(page);
    check('the result screen came', await within(20, {x: 0, y: 160, w: WIDTH, h: 80},
      (band) => differingPixels(band, result) === 0));
    const kept = await page.evaluate(() => window.localStorage.getItem('keldorain/ghost-0'));
    check('the path is kept beside the records', /^[A-Za-z0-9+/]+=*$/.test(kept || ''), JSON.stringify(kept));

    // Standing still: it stands under the player as the first run did,
    // then walks on ahead.
    const again = async (name) => {
      await enterTutorial(page, trace, digitReader());
      check(`${name}: faded in`, await within(10, BEHIND, (now) => differingPixels(bareBehind, now, 8) === 0));
      check(`${name}: the ghost walks ahead of a player standing still`,
        await within(10, AHEAD, walkedOn(bareAhead)));
    };
    await page.keyboard.press('k');  // to the title
    await sleep(500);
    trace.length = 0;
    await again('again');
    await page.reload();
    trace.length = 0;
    if (!await answerQuestion(page, 'Escape')) return problems;
    await again('after a reload');
    return problems;
  },
};

Object.assign(scenarios, require('./page_scenarios')({
  check, sleep, openGame, answerQuestion, waitFor, digitReader, enterTutorial, shownSeconds, field, capture,
  differingPixels, pictureOverBlack, checkTitle, FIELD, WIDTH, HEIGHT, contentDir, pageDir,
}));

const BROWSER_ARGS = {
  // Frames as fast as they come. Composited on the GPU process as well,
  // they pile up there on a busy machine and the page then stalls for
  // tenths of a second, which the game rightly drops; the software
  // compositor keeps them steady (about 70 to 150 a second here).
  'wall-time': ['--disable-frame-rate-limit', '--disable-gpu-vsync', '--disable-gpu-compositing'],
  'webgl1': ['--disable-webgl2'],
  'no-webgl': ['--disable-webgl'],
  // Nobody presses a key on the sound page.
  'sound-rules': ['--autoplay-policy=no-user-gesture-required'],
};

// The page each scenario opens in its folder.
const PAGE = {'sound-rules': 'sound_rules.html', pixels: 'pixel_probe.html', 'records-page': 'records_page.html'};

(async () => {
  if (!scenarios[scenario] || !fs.existsSync(path.join(pageDir, PAGE[scenario] || 'index.html'))) {
    console.error(`usage: web_test.js {${Object.keys(scenarios).join('|')}} <page folder, made by make web> <content folder>`);
    process.exit(2);
  }
  const {server, origin} = await serve(pageDir);
  const browser = await launch([`--window-size=${WIDTH},${HEIGHT}`, ...(BROWSER_ARGS[scenario] || [])]);
  try {
    const problems = await scenarios[scenario](browser, origin);
    check('no page errors, warnings, dialogs or fetches from elsewhere', problems.length === 0,
      JSON.stringify(problems));
  } catch (error) {
    check('the scenario ran to its end', false, error.stack);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failures === 0 ? 'all checks passed' : `${failures} check(s) failed`);
  process.exit(failures === 0 ? 0 : 1);
})();
