// The browser game in each compared scene against the floor page that
// replays the same recorded draws with the least WebGL work
// (web_floor.html): CPU per frame of Chromium's renderer and GPU processes,
// every thread of both, over a timed window after a warm-up, divided by
// the animation frames the page counted. Each measurement has a browser of
// its own; game and floor take turns going first, round by round.
// Prints one line per scene and round:
//   "<scene> <round> <game us/frame> <floor us/frame> <game fps> <floor fps>"
//
//   node web_floor.js <bench page folder> <draws folder> <seconds> <rounds> <scene>...
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve, launch} = require('../tests/web/browser');

const WARM_UP_MS = 1000;

// Nanoseconds every thread of the browser's renderer and GPU processes ran.
function rendererAndGpuNanos(browserPid) {
  let total = 0;
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent !== browserPid && !isChildOf(parent, browserPid)) continue;
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!/--type=(renderer|gpu-process)/.test(command)) continue;
      for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
        total += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      }
    } catch (error) {
      // gone meanwhile
    }
  }
  return total;
}

function isChildOf(pid, ancestor) {
  for (let hops = 0; pid > 1 && hops < 8; hops += 1) {
    if (pid === ancestor) return true;
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    pid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  }
  return pid === ancestor;
}

// One page in a browser of its own: microseconds of CPU per frame, frames/s.
// The frames are counted alike on both pages, by a callback of their own.
async function measure(url, ready, seconds) {
  const browser = await launch(['--window-size=1280,720']);
  try {
    const tab = await browser.newPage();
    await tab.setViewport({width: 1280, height: 720});
    await tab.evaluateOnNewDocument(() => {
      window.benchFrames = 0;
      const count = () => { window.benchFrames += 1; requestAnimationFrame(count); };
      requestAnimationFrame(count);
    });
    await tab.goto(url);
    await tab.waitForFunction(ready, {polling: 100, timeout: 120000});
    await new Promise((resolve) => setTimeout(resolve, WARM_UP_MS));
    const pid = browser.process().pid;
    const cpu0 = rendererAndGpuNanos(pid), frames0 = await tab.evaluate(() => window.benchFrames);
    const t0 = process.hrtime.bigint();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const cpu1 = rendererAndGpuNanos(pid), frames1 = await tab.evaluate(() => window.benchFrames);
    const wall = Number(process.hrtime.bigint() - t0) / 1e9;
    const frames = Math.max(frames1 - frames0, 1);
    return {us: (cpu1 - cpu0) / 1000 / frames, fps: frames / wall};
  } finally {
    await browser.close();
  }
}

(async () => {
  const [pageDir, drawsDir, seconds, rounds, ...scenes] = process.argv.slice(2);
  // The bench page, the floor page, the recorded draws and the content they
  // name, all from one folder.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'keldorain-floor-'));
  fs.cpSync(pageDir, folder, {recursive: true});
  fs.copyFileSync(path.join(__dirname, 'web_floor.html'), path.join(folder, 'floor.html'));
  for (const scene of scenes) {
    fs.symlinkSync(path.join(drawsDir, `${scene}.draws`), path.join(folder, `${scene}.draws`));
  }
  fs.symlinkSync(path.resolve(__dirname, '..', 'GameResource v1.2'), path.join(folder, 'GameResource v1.2'));
  const {server, origin} = await serve(folder);
  try {
    for (let round = 1; round <= Number(rounds); round += 1) {
      for (const scene of scenes) {
        const game = () => measure(`${origin}scene.html?scene=${scene}`,
            () => Page.firstFrameAt !== null, Number(seconds));
        const floor = () => measure(`${origin}floor.html?draws=${scene}.draws`,
            () => { if (Floor.error) throw new Error(Floor.error); return Floor.ready; },
            Number(seconds));
        let g, f;
        if (round % 2 === 1) { g = await game(); f = await floor(); } else { f = await floor(); g = await game(); }
        console.log(`${scene} ${round} ${g.us.toFixed(0)} ${f.us.toFixed(0)} ${g.fps.toFixed(1)} ${f.fps.toFixed(1)}`);
      }
    }
  } finally {
    server.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
})().catch((error) => { console.error(error); process.exit(1); });
