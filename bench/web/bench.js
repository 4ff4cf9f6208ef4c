#!/usr/bin/env node
// The browser build's figures, each beside its native counterpart measured in the same run:
//   download size (wasm and JavaScript gzipped, the packed assets), navigation to the first drawn
//   menu frame, level 15's logic and physics per frame on one thread (browser against
//   hauler_bench's BM_LevelFrame/15 pinned to one core), and RenderBench frames per second
//   (headless Chromium on SwiftShader against the desktop window on llvmpipe under Xvfb).
// Usage (after ./scripts/web --build-only and ./scripts/build ci):
//   NODE_PATH=web/test/node_modules node bench/web/bench.js            every figure
//   NODE_PATH=web/test/node_modules node bench/web/bench.js level15    level 15 alone
// Level 15 is measured in rounds that alternate the browser and the native run (--rounds N, 3 by
// default), so that both see the same minutes of the machine; each round prints the load average.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const root = path.resolve(__dirname, '../..');
const { launch, sleep } = require(path.join(root, 'web/test/browser.js'));
const webDir = path.join(root, 'build/web');
const native = path.join(root, 'build/ci');
const MB = 1024 * 1024;
// As BM_LevelFrame: 120 frames to settle (first runs, the first spawn), then 3000 timed ones.
const LEVEL_WARMUP_FRAMES = 120;
const LEVEL_FRAMES = 3000;
// Level 15 in the level mode with the first truck, as the native benchmark seeds its store.
const LEVEL_15 = ['prefs-reset', 'offline on', 'pref-int LVL_NO 15', 'pref-int MODE_TYPE 2', 'pref-int SELECTED_TRUCK 1',
                  'pref-int NEW_TRUCK_1_BUY 1', 'load PlayArea', 'autopilot on', `frames ${LEVEL_WARMUP_FRAMES}`].join('\n');

function gzipped(file) { return zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length; }
function load() { return os.loadavg().map((l) => l.toFixed(1)).join(' '); }

function callText(browser, fn, arg) {
  const call = arg === undefined ? `Module.${fn}()` : `Module.${fn}(a)`;
  return browser.evaluate(`(() => { const a = ${arg === undefined ? 0 : `Module.allocateUTF8(${JSON.stringify(arg)})`};
    const p = ${call}; const s = Module.UTF8ToString(p); Module._free(p); if (a) Module._free(a); return s; })()`);
}

async function sizeAndStart() {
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
                `(the first load uncached, then cached; load average ${load()})`);

    // RenderBench, frames as fast as they come (a timer, not the display's rate), every one drawn anew.
    await browser.open('?scene=RenderBench&offline=1&redraw=1&frame-stats=1&fps=1000');
    await browser.waitFor('document.body.dataset.ready', 'RenderBench', 60000);
    await sleep(3000);
    await browser.evaluate('Module._hauler_reset_frame_stats()');
    await sleep(10000);
    const size = await browser.evaluate('innerWidth + "x" + innerHeight');
    console.log(`RenderBench in headless Chromium, SwiftShader, ${size}: ${await callText(browser, '_hauler_frame_stats')} ` +
                `(load average ${load()})`);
  } finally {
    await browser.close();
  }
  const win = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', path.join(native, 'hauler'), '--scene', 'RenderBench',
                                     '--no-vsync', '--redraw', '--frame-stats', '--seconds', '10', '--offline'],
                        { encoding: 'utf8', cwd: root });
  const stats = (win.stdout || '').split('\n').filter((l) => l.startsWith('frames')).pop() || win.stderr;
  console.log(`RenderBench in the desktop window, llvmpipe under Xvfb, 1280x720: ${stats} (load average ${load()})`);
}

// One browser round: level 15 loaded afresh, the autopilot driving, every frame drawn (as a
// player's browser does; a small window, as the drawing is timed apart). Milliseconds.
async function browserLevel(page) {
  await callText(page, '_hauler_script', LEVEL_15);
  await page.evaluate('Module._hauler_reset_frame_stats()');
  await callText(page, '_hauler_script', `frames ${LEVEL_FRAMES}`);
  const text = await callText(page, '_hauler_frame_stats');
  const m = text.match(/^logic frames (\d+) p50 (\S+) ms p99 (\S+) ms/);
  if (!m) throw new Error('no frame statistics from the page: ' + text);
  return { frames: Number(m[1]), p50: Number(m[2]), p99: Number(m[3]) };
}

// One native round: hauler_bench's BM_LevelFrame/15 pinned to one core, so no workers start.
function nativeLevel() {
  const r = spawnSync('taskset', ['-c', '0', path.join(native, 'hauler_bench'), '--benchmark_filter=^BM_LevelFrame/15/',
                                  '--benchmark_format=json'], { encoding: 'utf8' });
  let b;
  try { b = JSON.parse(r.stdout).benchmarks[0]; } catch (_) { throw new Error('hauler_bench gave no figures: ' + r.stderr); }
  return { frames: b.iterations, p50: b.p50_us / 1000, p99: b.p99_us / 1000 };
}

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
}

async function level15(rounds) {
  const page = await launch(webDir, { width: 320, height: 320 });
  const web = [], nat = [];
  try {
    await page.open('?offline=1&frame-stats=1');
    await page.waitFor('document.body.dataset.ready', 'the menu', 60000);
    for (let round = 1; round <= rounds; ++round) {
      const w = await browserLevel(page);
      const n = nativeLevel();
      web.push(w);
      nat.push(n);
      console.log(`level 15 round ${round}/${rounds}: browser p50 ${w.p50.toFixed(3)} ms p99 ${w.p99.toFixed(3)} ms ` +
                  `(${w.frames} frames) | native p50 ${n.p50.toFixed(3)} ms p99 ${n.p99.toFixed(3)} ms (${n.frames} frames) | ` +
                  `browser/native p50 ${(w.p50 / n.p50).toFixed(2)}x p99 ${(w.p99 / n.p99).toFixed(2)}x | load average ${load()}`);
    }
  } finally {
    await page.close();
  }
  const [wp50, wp99, np50, np99] = [web.map((r) => r.p50), web.map((r) => r.p99), nat.map((r) => r.p50), nat.map((r) => r.p99)].map(median);
  console.log(`level 15 logic and physics per frame, one thread, median of ${rounds} alternating rounds: ` +
              `browser p50 ${wp50.toFixed(3)} ms p99 ${wp99.toFixed(3)} ms (target p99 <= 2 ms: ${wp99 <= 2 ? 'met' : 'not met'}); ` +
              `native headless p50 ${np50.toFixed(3)} ms p99 ${np99.toFixed(3)} ms; ` +
              `browser/native p50 ${(wp50 / np50).toFixed(2)}x p99 ${(wp99 / np99).toFixed(2)}x; ` +
              `${os.cpus().length} cores, load average ${load()} (1, 5, 15 minutes)`);
}

async function main() {
  const args = process.argv.slice(2);
  const at = args.indexOf('--rounds');
  const rounds = at >= 0 ? Number(args[at + 1]) : 3;
  if (!Number.isInteger(rounds) || rounds < 1) throw new Error('--rounds takes a whole number from 1 on');
  const only = args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--rounds');
  if (only && only !== 'level15') throw new Error(`unknown figure ${only} (level15, or none for every figure)`);
  if (!only) await sizeAndStart();
  await level15(rounds);
}
main().catch((e) => { console.error(e.stack || String(e)); process.exit(1); });
