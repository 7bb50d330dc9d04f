// Page load to the first frame, for the browser game and a blank WebGL
// page, each in a browser started afresh (its GPU process and SwiftShader
// start are part of what a player waits for). The game's question is
// answered the moment it appears; the time it stays up is not counted.
// Prints one line per start: "<game ms> <blank ms>".
//
//   node web_load.js <page folder> <starts>
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve, launch} = require('../tests/web/browser');

async function firstFrame(origin, page, answer) {
  const browser = await launch(['--window-size=1280,720']);
  try {
    const tab = await browser.newPage();
    await tab.setViewport({width: 1280, height: 720});
    await tab.goto(origin + page);
    if (answer) {
      await tab.waitForFunction(() => Page.askedAt !== null, {polling: 'raf'});
      await tab.keyboard.press('Escape');
    }
    await tab.waitForFunction(() => Page.firstFrameAt !== null, {polling: 'raf', timeout: 30000});
    return await tab.evaluate(() => Page.firstFrameAt - (Page.answeredAt - Page.askedAt));
  } finally {
    await browser.close();
  }
}

(async () => {
  const [pageDir, starts] = process.argv.slice(2);
  // The blank page beside the game's, served from the same folder.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'keldorain-load-'));
  fs.cpSync(pageDir, folder, {recursive: true});
  fs.copyFileSync(path.join(__dirname, 'blank_webgl.html'), path.join(folder, 'blank.html'));
  const {server, origin} = await serve(folder);
  try {
    for (let i = 0; i < Number(starts); i += 1) {
      const game = await firstFrame(origin, 'index.html', true);
      const blank = await firstFrame(origin, 'blank.html', false);
      console.log(`${game.toFixed(1)} ${blank.toFixed(1)}`);
    }
  } finally {
    server.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
})();
