#!/usr/bin/env node
// The browser build's figures, each beside its native counterpart measured in the same run:
//   download size (wasm and JavaScript gzipped, the packed assets), navigation to the first drawn
//   menu frame, level 15's logic and physics per frame on one thread (browser against
//   hauler_bench's BM_LevelFrame/15 pinned to one core), and RenderBench frames per second
//   (headless Chromium on SwiftShader against the desktop window on llvmpipe under Xvfb).
// Usage (after ./scripts/web --build-only and ./scripts/build ci):
//   NODE_PATH=web/test/node_modules node bench/web/bench.js
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const root = path.resolve(__dirname, '../..');
const { launch, sleep } = require(path.join(root, 'web/test/browser.js'));
const webDir = path.join(root, 'build/web');
const native = path.join(root, 'build/ci');
const MB = 1024 * 1024;
const LEVEL_FRAMES = 1500;

function gzipped(file) { return zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length; }

function callText(browser, fn, arg) {
  const call = arg === undefined ? `Module.${fn}()` : `Module.${fn}(a)`;
  return browser.evaluate(`(() => { const a = ${arg === undefined ? 0 : `Module.allocateUTF8(${JSON.stringify(arg)})`};
    const p = ${call}; const s = Module.UTF8ToString(p); Module._free(p); if (a) Module._free(a); return s; })()`);
}

async function main() {
  // Download size.
  const wasm = gzipped(path.join(webDir, 'hauler.wasm')), js = gzipped(path.join(webDir, 'hauler.js'));
  const data = fs.statSync(path.join(webDir, 'hauler.data')).size, dataGz = gzipped(path.join(webDir, 'hauler.data'));
  console.log(`size: hauler.wasm + hauler.js gzipped ${((wasm + js) / MB).toFixed(2)} MB ` +
              `(wasm ${(wasm / MB).toFixed(2)}, js ${(js / 1024).toFixed(0)} kB); ` +
              `hauler.data ${(data / MB).toFixed(2)} MB, ${(dataGz / MB).toFixed(2)} MB gzipped`);

  const browser = await launch(webDir);
  try {
    // Navigation to the first drawn menu frame; the first load fills the cache, as a second visit finds it.
    const firsts = [];
    for (let i = 0; i < 4; ++i) {
      await browser.open('?offline=1');
      firsts.push(Number(await browser.waitFor('document.body.dataset.firstFrame', 'the first frame', 60000)));
    }
    console.log(`first menu frame: ${firsts.map((t) => (t / 1000).toFixed(2)).join(' s, ')} s after navigation ` +
                '(the first load uncached, then cached)');

    // RenderBench, frames as fast as they come (a timer, not the display's rate), every one drawn anew.
    await browser.open('?scene=RenderBench&offline=1&redraw=1&frame-stats=1&fps=1000');
    await browser.waitFor('document.body.dataset.ready', 'RenderBench', 60000);
    await sleep(3000);
    await browser.evaluate('Module._hauler_reset_frame_stats()');
    await sleep(10000);
    const size = await browser.evaluate('innerWidth + "x" + innerHeight');
    console.log(`RenderBench in headless Chromium, SwiftShader, ${size}: ${await callText(browser, '_hauler_frame_stats')}`);
  } finally {
    await browser.close();
  }

  // Level 15, fixed 1/60 s frames with the autopilot, as the native benchmark plays it. A small
  // window: the logic is timed apart from the drawing, which on the CPU would make the run long.
  const small = await launch(webDir, { width: 320, height: 320 });
  try {
    await small.open('?script=scripts/web_bench_level15.script');
    await small.waitFor('document.body.dataset.scriptStatus', 'the level set-up', 120000);
    await small.open('?scene=PlayArea&offline=1&frame-stats=1');
    await small.waitFor('document.body.dataset.ready', 'level 15', 60000);
    await callText(small, '_hauler_script', 'autopilot on\nframes 120');
    await small.evaluate('Module._hauler_reset_frame_stats()');
    await callText(small, '_hauler_script', `frames ${LEVEL_FRAMES}`);
    console.log(`level 15 in the browser (one thread): ${await callText(small, '_hauler_frame_stats')}`);
  } finally {
    await small.close();
  }

  const bench = spawnSync('taskset', ['-c', '0', path.join(native, 'hauler_bench'), '--benchmark_filter=BM_LevelFrame/15'],
                          { encoding: 'utf8' });
  const line = (bench.stdout || '').split('\n').find((l) => l.includes('BM_LevelFrame')) || bench.stderr;
  console.log(`level 15 native headless (hauler_bench pinned to one core, so no workers): ${line.trim()}`);

  const win = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', path.join(native, 'hauler'), '--scene', 'RenderBench',
                                     '--no-vsync', '--redraw', '--frame-stats', '--seconds', '10', '--offline'],
                        { encoding: 'utf8', cwd: root });
  const stats = (win.stdout || '').split('\n').filter((l) => l.startsWith('frames')).pop() || win.stderr;
  console.log(`RenderBench in the desktop window, llvmpipe under Xvfb, 1280x720: ${stats}`);
}
main().catch((e) => { console.error(e.stack || String(e)); process.exit(1); });
