#!/usr/bin/env node
// The browser build's tests, one case a run (ctest label web, web/test/CMakeLists.txt):
//   run.js scenario WEB_DIR NAME HAULER ASSETS   a scenario script in the browser and headless: same result
//   run.js pictures WEB_DIR OUT_DIR              the menu, a level being driven, horse mode: not blank
//   run.js progress WEB_DIR                      a reload keeps progress; a damaged store takes its backup
//   run.js touch WEB_DIR                         fingers on the pedal and the wheel drive a level
//   run.js bad-input WEB_DIR                     each broken start says why on the page
// Ends with "N passed, N failed"; exit status 0 only when nothing failed.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch, sleep, MESSAGE, describePicture } = require('./browser.js');

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
}

// The truck web_touch_setup.script chooses.
const TRUCK = 'Truck_1';
const SCRIPT_DONE = 'document.body.dataset.scriptStatus';
const READY = 'document.body.dataset.ready';
const SAVED = 'Number(document.body.dataset.stored || 0)';

// Runs a script page and waits for its end; returns {status, title, log}.
async function runScript(browser, script, extraQuery = '') {
  await browser.open(`?script=${encodeURIComponent(script)}${extraQuery}`);
  await browser.waitFor(`${SCRIPT_DONE} !== undefined || document.body.dataset.error !== undefined`, `the end of ${script}`, 1800000);
  return browser.evaluate(`({ status: ${SCRIPT_DONE}, title: document.title, error: document.body.dataset.error || '',
                              log: document.getElementById('log').textContent })`);
}

// Calls one of the page's exported text functions (text in, text out).
function callText(browser, fn, arg) {
  return browser.evaluate(`(() => { const a = Module.allocateUTF8(${JSON.stringify(arg)}), p = Module.${fn}(a);
    const s = Module.UTF8ToString(p); Module._free(p); Module._free(a); return s; })()`);
}

// What a script's `print TARGET` says, "" when it cannot be read.
async function read(browser, target) {
  return (await callText(browser, '_hauler_script', 'print ' + target)).split('\n')[0];
}
async function box(browser, objectPath) {
  const text = await callText(browser, '_hauler_element_box', objectPath);
  if (!text) return null;
  const [x, y, w, h] = text.split(' ').map(Number);
  return { x, y, w, h, cx: x + w / 2, cy: y + h / 2 };
}
function vec(text) {  // 'Truck_1:Transform.position = "1 2 3"' -> [1, 2, 3]
  const m = text.match(/= "?(\S+) (\S+) ([^\s"]+)"?$/);
  return m ? [Number(m[1]), Number(m[2]), Number(m[3])] : null;
}

const cases = {
  // A scenario script gives the browser the same closing line and status as the headless build.
  // Where it does not, the desktop window (under Xvfb) must give what the browser gave: the two
  // window front ends share the advert screens that headless runs leave out.
  async scenario(webDir, name, hauler, assets) {
    const script = path.join(webDir, 'scripts', name + '.script');
    const nativeRun = (prefix, args) => {
      const data = fs.mkdtempSync(path.join(os.tmpdir(), 'hauler-web-native-'));
      const [cmd, ...rest] = [...prefix, hauler, ...args, '--script', script, '--data-dir', data, '--assets', assets];
      const r = spawnSync(cmd, rest, { encoding: 'utf8', maxBuffer: 64 << 20 });
      fs.rmSync(data, { recursive: true, force: true });
      const lines = (r.stdout || '').trim().split('\n');
      return { status: r.status, lines, last: lines[lines.length - 1] || '' };
    };
    const headless = nativeRun([], ['--headless']);
    const browser = await launch(webDir);
    let r;
    try {
      r = await runScript(browser, `scripts/${name}.script`);
    } finally {
      await browser.close();
    }
    const webLines = r.log.trim().split('\n');
    const webLast = webLines[webLines.length - 1] || '';
    check(/^\d+ passed, \d+ failed/.test(webLast), `${name}: the page's log ends with the closing line`, webLast || r.error);
    check(r.title === webLast, `${name}: document.title is the closing line`, r.title);
    let reference = headless, against = 'headless';
    if (webLast !== headless.last || Number(r.status) !== headless.status) {
      const window = nativeRun(['xvfb-run', '-a', '-s', '-screen 0 1280x720x24'], []);
      console.log(`headless gave "${headless.last}" (status ${headless.status}); ` +
                  `the desktop window gave "${window.last}" (status ${window.status})`);
      reference = window;
      against = 'the desktop window';
    }
    check(webLast === reference.last, `${name}: the same closing line as ${against}`, `browser "${webLast}", native "${reference.last}"`);
    check(Number(r.status) === reference.status, `${name}: the same exit status as ${against}`,
          `browser ${r.status}, native ${reference.status}`);
    if (webLast !== reference.last) {
      const differ = webLines.filter((l) => !reference.lines.includes(l)).slice(0, 20);
      console.log('lines only the browser printed:\n  ' + differ.join('\n  '));
    }
  },

  async pictures(webDir, outDir) {
    fs.mkdirSync(outDir, { recursive: true });
    const browser = await launch(webDir);
    try {
      const look = async (what, file) => {
        const img = await browser.screenshot(path.join(outDir, file));
        const d = describePicture(img);
        check(d.colours >= 40 && d.darkShare < 0.6, `${what} is drawn (${file})`,
              `${d.colours} colours, ${(d.darkShare * 100).toFixed(0)}% near black`);
      };
      // Offline: no app-open advert over the menu.
      await browser.open('?offline=1');
      await browser.waitFor(READY, 'the menu', 30000);
      await sleep(1500);
      check(await browser.evaluate(MESSAGE) === '', 'the menu shows no message', await browser.evaluate(MESSAGE));
      await look('the menu', 'menu.png');
      for (const [what, script, file] of [['a level being driven', 'web_drive_level', 'level.png'],
                                          ['horse mode', 'web_horse_mode', 'horse.png']]) {
        const r = await runScript(browser, `scripts/${script}.script`);
        check(Number(r.status) === 0, `${script} plays`, r.log.trim().split('\n').pop() || r.error);
        await look(what, file);
      }
    } finally {
      await browser.close();
    }
  },

  // Progress written by one load is there at the next; a damaged store is moved aside and the
  // backup (taken at the last clean open) is used.
  async progress(webDir) {
    const browser = await launch(webDir);
    try {
      let r = await runScript(browser, 'scripts/web_progress_write.script');
      check(Number(r.status) === 0, 'the first load writes progress', r.log.trim().split('\n').pop() || r.error);
      await browser.waitFor(`${SAVED} > 0 && !window.haulerStoring`, 'the copy to IndexedDB');
      r = await runScript(browser, 'scripts/web_progress_read.script');
      check(Number(r.status) === 0, 'a reload finds the progress', r.log.trim().split('\n').pop() || r.error);
      await browser.waitFor(`${SAVED} > 0 && !window.haulerStoring`, 'the copy to IndexedDB');

      // Garbage over the stored file, as a crash in the middle of a write could leave it, from a
      // page of the same site that does not hold the store (the game copies it back on leaving).
      await browser.open('scripts/web_progress_read.script');
      const damaged = await browser.evaluate(`new Promise((resolve, reject) => {
        const open = indexedDB.open('/data');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result, tx = db.transaction('FILE_DATA', 'readwrite'), store = tx.objectStore('FILE_DATA');
          const keys = store.getAllKeys();
          keys.onsuccess = () => {
            // The database and its write-ahead log: either alone still holds a readable store.
            const files = keys.result.filter((k) => /prefs\\.sqlite3(-wal)?$/.test(k));
            for (const file of files) {
              const get = store.get(file);
              get.onsuccess = () => {
                const entry = get.result, bytes = new Uint8Array(entry.contents.length);
                for (let i = 0; i < bytes.length; ++i) bytes[i] = (i * 131 + 7) & 0xff;
                entry.contents = bytes;
                store.put(entry, file);
              };
            }
            tx.oncomplete = () => { db.close(); resolve(files.join(' ')); };
          };
        };
      })`);
      check(/prefs\.sqlite3/.test(damaged), 'the stored database files are found in IndexedDB', damaged);
      r = await runScript(browser, 'scripts/web_progress_read.script');
      check(Number(r.status) === 0, 'a damaged store is replaced by its backup, progress kept', r.log.trim().split('\n').pop() || r.error);
      const files = await browser.evaluate(`FS.readdir('/data').join(' ')`);
      check(/damaged-1/.test(files), 'the damaged file is kept aside', files);
    } finally {
      await browser.close();
    }
  },

  // Fingers on the on-screen pedal and wheel drive the truck: it moves off, and turning the
  // wheel with a second finger down turns it.
  async touch(webDir) {
    const browser = await launch(webDir, { width: 960, height: 540 });
    const { Input, Emulation } = browser.client;
    try {
      await Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
      let r = await runScript(browser, 'scripts/web_touch_setup.script');
      check(Number(r.status) === 0, 'the wheel controls are chosen', r.log.trim().split('\n').pop() || r.error);
      await browser.open('?scene=PlayArea&offline=1');
      await browser.waitFor(READY, 'the level');
      await sleep(1000);
      const accel = await box(browser, 'HUD/Touch_Controls/Accelerate');
      const wheel = await box(browser, 'HUD/Touch_Controls/Wheel');
      check(accel !== null && wheel !== null, 'the pedal and the wheel are on the screen', JSON.stringify({ accel, wheel }));
      if (!accel || !wheel) return;
      const start = vec(await read(browser, TRUCK + ':Transform.position'));
      const pedal = { x: accel.cx, y: accel.cy, id: 1 };
      await Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [pedal] });
      await sleep(2500);
      const moved = vec(await read(browser, TRUCK + ':Transform.position'));
      const dist = start && moved ? Math.hypot(moved[0] - start[0], moved[2] - start[2]) : 0;
      check(dist > 1, 'holding the pedal drives the truck', `${dist.toFixed(2)} m`);
      const heading0 = vec(await read(browser, TRUCK + ':Transform.euler_angles'));
      let grip = { x: wheel.cx, y: wheel.cy, id: 2 };
      await Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [pedal, grip] });
      for (let i = 1; i <= 10; ++i) {
        grip = { ...grip, x: wheel.cx + i * 15 };
        await Input.dispatchTouchEvent({ type: 'touchMove', touchPoints: [pedal, grip] });
        await sleep(30);
      }
      await sleep(1500);
      const heading1 = vec(await read(browser, TRUCK + ':Transform.euler_angles'));
      const turned = heading0 && heading1 ? Math.abs(((heading1[1] - heading0[1] + 540) % 360) - 180) : 0;
      check(turned > 10, 'dragging the wheel with a second finger turns the truck', `${turned.toFixed(1)} degrees`);
      await Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
      check(await browser.evaluate(MESSAGE) === '', 'no message on the page', await browser.evaluate(MESSAGE));
    } finally {
      await browser.close();
    }
  },

  async ['bad-input'](webDir) {
    // No WebGL 2: the page says so instead of loading the game.
    let browser = await launch(webDir);
    try {
      await browser.beforeEachLoad(`(() => { const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) { return kind === 'webgl2' ? null : get.call(this, kind, ...rest); };
        delete window.WebGL2RenderingContext; })()`);
      await browser.open('');
      const text = await browser.waitFor(MESSAGE, 'a message');
      check(/needs WebGL 2/.test(text), 'without WebGL 2 the page says the game needs it', text);
    } finally {
      await browser.close();
    }

    browser = await launch(webDir);
    try {
      // A scene that is not there: the reason and the scenes there are.
      await browser.open('?scene=NoSuchScene');
      let text = await browser.waitFor(MESSAGE, 'a message');
      check(/NoSuchScene/.test(text) && /file not found/.test(text) && /PlayArea/.test(text),
            'a missing scene is named with its reason and the scenes there are', text);
      // The packed assets missing from the server.
      await browser.client.Fetch.enable({ patterns: [{ urlPattern: '*hauler.data*' }] });
      browser.client.Fetch.requestPaused(({ requestId }) =>
        browser.client.Fetch.fulfillRequest({ requestId, responseCode: 404, body: Buffer.from('not found').toString('base64') }));
      await browser.open('');
      text = await browser.waitFor(MESSAGE, 'a message');
      check(/game data/.test(text) && /hauler\.data/.test(text) && /Not Found/.test(text), 'missing game data is named on the page', text);
      await browser.client.Fetch.disable();
      // A bad address option.
      await browser.open('?seed=abc');
      text = await browser.waitFor(MESSAGE, 'a message');
      check(/seed=abc/.test(text), 'a bad address option is named', text);
    } finally {
      await browser.close();
    }

    // Storage refused (private mode, quota): the game plays in memory with the red notice.
    browser = await launch(webDir);
    try {
      await browser.beforeEachLoad(`(() => {
        IDBFactory.prototype.open = function () {
          const req = {}; setTimeout(() => { req.error = new DOMException('The user denied permission to access the database.', 'UnknownError');
            if (req.onerror) req.onerror({ target: req, preventDefault() {} }); }, 0); return req; };
      })()`);
      const r = await runScript(browser, 'scripts/web_storage_refused.script');
      check(Number(r.status) === 0, 'with storage refused the game plays on in memory and says so',
            r.log.trim().split('\n').slice(-3).join(' | ') || r.error);
    } finally {
      await browser.close();
    }
  },
};

async function main() {
  const [name, ...args] = process.argv.slice(2);
  const run = cases[name];
  if (!run) {
    console.error(`usage: run.js {${Object.keys(cases).join('|')}} WEB_DIR ...`);
    process.exit(2);
  }
  try {
    await run(...args);
  } catch (e) {
    check(false, `${name} ran to its end`, e.stack || String(e));
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 && passed > 0 ? 0 : 1);
}
main();
