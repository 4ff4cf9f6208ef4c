#!/usr/bin/env node
// The browser build's tests, one case a run (ctest label web, web/test/CMakeLists.txt):
//   run.js scenario WEB_DIR NAME HAULER ASSETS   a scenario script in the browser and headless: same result
//   run.js pictures WEB_DIR OUT_DIR              the menu, a level being driven, horse mode: not blank
//   run.js progress WEB_DIR                      a reload keeps progress; a damaged store takes its backup
//   run.js touch WEB_DIR                         fingers on the pedal and the wheel drive a level
//   run.js steering WEB_DIR                      the device's tilt and a game pad drive a level
//   run.js services WEB_DIR [OUT_DIR]            sound after the first input, back and Escape, share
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
// The scenario scripts draw one frame in this many (one each five seconds of game time), and
// their last: the page's drawing on the CPU is ten times the logic of a frame or more, and the
// logic of every frame is unchanged.
const SCRIPT_DRAW_EVERY = 300;

// Two runs' output lines agree when every line has the same words and whole numbers; a figure
// with a fraction (a printed time or position) may differ by the drift of the physics between the
// native build and WebAssembly: another compiler and maths library do not round every float alike,
// and a long drive carries that to a few frames (every level's time left agrees within 0.5 s).
// Returns the first line that differs, -1 when none does.
const FIGURE = /-?\d+\.\d+(?:e[-+]?\d+)?/gi;
const FIGURE_DRIFT = 0.01;  // of the figure, and at least this much in absolute terms
// A script's messages name it by where it was read from, which differs between the two runs.
const SCRIPT_PLACE = /^\S*\.script:(\d+):/;
function firstDifference(want, got) {
  const same = (a, b) => {
    if (a === b) return true;
    if (a === undefined || b === undefined) return false;
    a = a.replace(SCRIPT_PLACE, 'SCRIPT:$1:');
    b = b.replace(SCRIPT_PLACE, 'SCRIPT:$1:');
    if (a === b) return true;
    if (a.replace(FIGURE, '#') !== b.replace(FIGURE, '#')) return false;
    const x = a.match(FIGURE).map(Number), y = b.match(FIGURE).map(Number);
    return x.every((v, i) => Math.abs(v - y[i]) <= FIGURE_DRIFT * Math.max(1, Math.abs(v)));
  };
  for (let i = 0; i < Math.max(want.length, got.length); ++i) if (!same(want[i], got[i])) return i;
  return -1;
}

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
// A pretend game pad in the standard layout, which the test sets with window.testPad.
const FAKE_PAD = `(() => {
  const pad = { id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
  window.testPad = pad;
  navigator.getGamepads = () => [pad, null, null, null];
})()`;
// Buttons {index: value} and axes {index: value}; the rest at rest.
function setPad(browser, { buttons = {}, axes = {} }) {
  return browser.evaluate(`(() => { const b = ${JSON.stringify(buttons)}, a = ${JSON.stringify(axes)};
    testPad.buttons.forEach((button, i) => { button.value = b[i] || 0; button.pressed = button.touched = !!b[i]; });
    testPad.axes = testPad.axes.map((_, i) => a[i] || 0); testPad.timestamp = performance.now(); })()`);
}

// Headless Chromium lets any page play sound. A phone's browser (and a desktop one on a site not
// yet used) starts a sound context made before the player's first gesture suspended, and lets it
// resume only inside a gesture (a key, a click, the end of a touch): this puts that rule back.
const GESTURE_FOR_SOUND = `(() => {
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) { super(...args); if (!navigator.userActivation.isActive) super.suspend(); }
    resume() {
      return navigator.userActivation.isActive ? super.resume() : Promise.reject(new DOMException('no gesture', 'NotAllowedError'));
    }
  };
})()`;

const BUTTON_CONTROLS = 1, TILT_CONTROLS = 3;
// The first level with the first truck and the given controls, as a script's lines.
function levelLines(controls) {
  return ['prefs-reset', 'offline on', `pref-int CONTROL_NO ${controls}`, 'pref-int MODE_TYPE 2', 'pref-int SELECTED_TRUCK 1',
          'pref-int LVL_NO 1', 'load PlayArea', 'frames 30'].join('\n');
}

const KEYS = { ArrowUp: 38, Escape: 27, KeyK: 75 };
function key(browser, type, code) {
  const name = code.startsWith('Key') ? code.slice(3).toLowerCase() : code;
  return browser.client.Input.dispatchKeyEvent({ type, code, key: name, windowsVirtualKeyCode: KEYS[code] });
}
async function click(browser, at) {
  if (!at) throw new Error('nothing to click on');
  for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased'])
    await browser.client.Input.dispatchMouseEvent({ type, x: at.cx, y: at.cy, button: 'left', clickCount: 1 });
}
// The browser's own back (its button or gesture), not the page's history.back().
async function browserBack(browser) {
  const { currentIndex, entries } = await browser.client.Page.getNavigationHistory();
  await browser.client.Page.navigateToHistoryEntry({ entryId: entries[currentIndex - 1].id });
}
async function until(test, what, timeoutMs) {
  const end = Date.now() + timeoutMs;
  while (!(await test())) {
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(100);
  }
}

async function truckPose(browser) {
  return { at: vec(await read(browser, TRUCK + ':Transform.position')), angles: vec(await read(browser, TRUCK + ':Transform.euler_angles')) };
}
function distance(a, b) { return a.at && b.at ? Math.hypot(b.at[0] - a.at[0], b.at[2] - a.at[2]) : 0; }
// Degrees of heading from a to b, signed, in (-180, 180].
function turn(a, b) { return a.angles && b.angles ? ((b.angles[1] - a.angles[1] + 540) % 360) - 180 : 0; }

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
    // The game's own exit status: xvfb-run answers with its own when it cannot clean up after
    // itself (5), so under it the game's status comes back through a line on standard error.
    const STATUS_LINE = /^hauler exit status (\d+)$/m;
    const nativeRun = (prefix, args) => {
      const data = fs.mkdtempSync(path.join(os.tmpdir(), 'hauler-web-native-'));
      const game = [hauler, ...args, '--script', script, '--data-dir', data, '--assets', assets];
      const wrapped = prefix.length ? ['sh', '-c', '"$0" "$@"; s=$?; echo "hauler exit status $s" >&2; exit $s', ...game] : game;
      const [cmd, ...rest] = [...prefix, ...wrapped];
      const r = spawnSync(cmd, rest, { encoding: 'utf8', maxBuffer: 64 << 20 });
      fs.rmSync(data, { recursive: true, force: true });
      const lines = (r.stdout || '').trim().split('\n');
      const reported = prefix.length ? (r.stderr || '').match(STATUS_LINE) : null;
      return { status: reported ? Number(reported[1]) : r.status, lines, last: lines[lines.length - 1] || '' };
    };
    const headless = nativeRun([], ['--headless']);
    const browser = await launch(webDir);
    let r;
    try {
      r = await runScript(browser, `scripts/${name}.script`, `&draw-every=${SCRIPT_DRAW_EVERY}`);
    } finally {
      await browser.close();
    }
    const webLines = r.log.trim().split('\n');
    const webLast = webLines[webLines.length - 1] || '';
    check(/^\d+ passed, \d+ failed/.test(webLast), `${name}: the page's log ends with the closing line`, webLast || r.error);
    check(r.title === webLast, `${name}: document.title is the closing line`, r.title);
    const differs = (ref) => firstDifference(ref.lines, webLines) >= 0;
    let reference = headless, against = 'headless';
    if (differs(headless) || Number(r.status) !== headless.status) {
      const window = nativeRun(['xvfb-run', '-a', '-s', '-screen 0 1280x720x24'], []);
      console.log(`headless gave "${headless.last}" (status ${headless.status}); ` +
                  `the desktop window gave "${window.last}" (status ${window.status})`);
      reference = window;
      against = 'the desktop window';
    }
    const at = firstDifference(reference.lines, webLines);
    check(at < 0, `${name}: line for line the output of ${against} (${reference.lines.length} lines)`,
          at < 0 ? '' : `line ${at + 1}: browser "${webLines[at]}", native "${reference.lines[at]}"`);
    check(Number(r.status) === reference.status, `${name}: the same exit status as ${against}`,
          `browser ${r.status}, native ${reference.status}`);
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

  // The device's tilt and a game pad drive a level, each on its own: tilting right turns the
  // truck one way and left the other, as a pad's stick does; the pad's trigger is its throttle.
  async steering(webDir) {
    const browser = await launch(webDir, { width: 960, height: 540 });
    const { DeviceOrientation } = browser.client;
    try {
      await browser.beforeEachLoad(FAKE_PAD);
      await browser.open(`?offline=1&draw-every=${SCRIPT_DRAW_EVERY}`);
      await browser.waitFor(READY, 'the menu');
      const drive = async (frames) => {
        await callText(browser, '_hauler_script', frames);
        return truckPose(browser);
      };

      // Tilt controls; the page listens to the orientation from the first gesture on (a key here,
      // which also holds the throttle).
      await callText(browser, '_hauler_script', levelLines(TILT_CONTROLS));
      const hint = () => read(browser, 'HUD/Touch_Controls/Tilt_Hint:Transform.active');
      const hintBefore = await hint();
      await DeviceOrientation.setDeviceOrientationOverride({ alpha: 0, beta: 0, gamma: 20 });
      await key(browser, 'keyDown', 'ArrowUp');
      await browser.waitFor('Module.hauler.tilt() > 0.5', 'the tilt to the right', 10000);
      await callText(browser, '_hauler_script', 'frames 1');
      const hintAfter = await hint();
      check(hintBefore.endsWith('1') && hintAfter.endsWith('0'), 'the stand-in hint goes once the device reports its tilt',
            `${hintBefore} -> ${hintAfter}`);
      const p0 = await truckPose(browser);
      const p1 = await drive('frames 90');
      await DeviceOrientation.setDeviceOrientationOverride({ alpha: 0, beta: 0, gamma: -20 });
      await browser.waitFor('Module.hauler.tilt() < -0.5', 'the tilt to the left', 10000);
      const p2 = await drive('frames 90');
      await key(browser, 'keyUp', 'ArrowUp');
      const right = turn(p0, p1), left = turn(p1, p2);
      check(Math.abs(right) > 10 && Math.abs(left) > 10 && Math.sign(right) !== Math.sign(left),
            'tilting right and then left turns the truck one way and then the other',
            `${right.toFixed(1)} then ${left.toFixed(1)} degrees`);
      await DeviceOrientation.clearDeviceOrientationOverride();

      // Button controls, the pad alone: right trigger, then the stick to the right.
      await callText(browser, '_hauler_script', levelLines(BUTTON_CONTROLS));
      const q0 = await truckPose(browser);
      await setPad(browser, { buttons: { 7: 1 } });
      const q1 = await drive('frames 90');
      await setPad(browser, { buttons: { 7: 1 }, axes: { 0: 1 } });
      const q2 = await drive('frames 90');
      await setPad(browser, {});
      check(distance(q0, q1) > 1, "the pad's right trigger drives the truck", `${distance(q0, q1).toFixed(2)} m`);
      const padTurn = turn(q1, q2);
      check(Math.abs(padTurn) > 10 && Math.sign(padTurn) === Math.sign(right),
            "the pad's stick to the right turns the truck as tilting right does",
            `${padTurn.toFixed(1)} degrees (tilt right: ${right.toFixed(1)})`);
      check(await browser.evaluate(MESSAGE) === '', 'no message on the page', await browser.evaluate(MESSAGE));
    } finally {
      await browser.close();
    }
  },

  // What the page does for the game beside drawing it: sound waits for the first key or touch,
  // the browser's back and Escape are the game's back key, and a share goes to the share sheet or
  // the clipboard with its notice.
  async services(webDir, outDir) {
    let browser = await launch(webDir);
    const { Input, Emulation } = browser.client;
    await browser.beforeEachLoad(GESTURE_FOR_SOUND);
    const audioState = `(Module.haulerAudio.ctx ? Module.haulerAudio.ctx.state : 'none')`;
    try {
      // Sound: the menu's music is asked for at once, and heard only from the first input on.
      for (const [input, give] of [
        ['a key', () => key(browser, 'keyDown', 'KeyK').then(() => key(browser, 'keyUp', 'KeyK'))],
        ['a touch', async () => {
          await Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
          await Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [{ x: 640, y: 4, id: 1 }] });
          await Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
          await Emulation.setTouchEmulationEnabled({ enabled: false });
        }]]) {
        await browser.open('?offline=1');
        await browser.waitFor(READY, 'the menu');
        await browser.waitFor('Module.haulerAudio.ctx', 'the sound to be asked for', 30000);
        await sleep(500);
        const before = await browser.evaluate(audioState);
        await give();
        const after = await browser.waitFor(`${audioState} === 'running' && ${audioState}`, 'the sound to start', 10000)
          .catch(() => browser.evaluate(audioState));
        const music = await browser.evaluate('Module.haulerAudio.playing.size');
        check(before === 'suspended' && after === 'running' && music > 0,
              `sound is held before the first input and starts with ${input}`,
              `before ${before}, after ${after}, ${music} sounds playing`);
      }

      // Back: Escape pauses a level, the browser's back resumes it; in the menu, back leaves the
      // truck panel for home. The page stays where it is.
      await browser.open(`?offline=1&draw-every=${SCRIPT_DRAW_EVERY}`);
      await browser.waitFor(READY, 'the menu');
      const url = await browser.evaluate('location.href');
      await callText(browser, '_hauler_script', levelLines(BUTTON_CONTROLS));
      const paused = () => read(browser, 'Pause_Can:Transform.active');
      await key(browser, 'keyDown', 'Escape');
      await key(browser, 'keyUp', 'Escape');
      await until(async () => (await paused()).endsWith('1'), 'the pause panel', 10000).catch(() => {});
      check((await paused()).endsWith('1'), 'Escape in a level opens the pause panel', await paused());
      await browserBack(browser);
      await until(async () => (await paused()).endsWith('0'), 'the level to go on', 10000).catch(() => {});
      check((await paused()).endsWith('0'), "the browser's back resumes the level", await paused());
      await callText(browser, '_hauler_script', 'load Splash\nframes 30\npress BT_Play_Click\nframes 2');
      const panel = async () => `${await read(browser, 'Splash.CarSelect_Can')}, ${await read(browser, 'Splash.Splash_Can')}`;
      const onTrucks = await panel();
      await browserBack(browser);
      await until(async () => (await panel()).includes('CarSelect_Can = 0'), 'the home panel', 10000).catch(() => {});
      const after = await panel();
      check(/CarSelect_Can = 1/.test(onTrucks) && /CarSelect_Can = 0/.test(after) && /Splash_Can = 1/.test(after),
            "the browser's back goes from the truck panel to home", `${onTrucks} -> ${after}`);
      check(await browser.evaluate('location.href') === url, 'going back stays on the page', await browser.evaluate('location.href'));
    } finally {
      await browser.close();
    }

    // Share: the share sheet where there is one (nothing said, the sheet is seen); a sheet that
    // refuses and no sheet at all put the text on the clipboard and say "Link copied".
    const SHARE_TEXT = /^https:\/\/play\.google\.com\/store\/apps\/details\?id=com\.hauler\.truckdriving\n/;
    for (const [what, sheet] of [['the share sheet takes the text', 'resolve'],
                                 ['a refusing share sheet falls back to the clipboard', 'reject'],
                                 ['without a share sheet the clipboard takes the text', null]]) {
      browser = await launch(webDir);
      try {
        await browser.client.Browser.grantPermissions({ permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
        await browser.client.Emulation.setFocusEmulationEnabled({ enabled: true });
        if (sheet) {
          await browser.beforeEachLoad(`navigator.share = (data) => { window.sharedData = data;
            return ${sheet === 'resolve' ? 'Promise.resolve()' : "Promise.reject(new DOMException('no gesture', 'NotAllowedError'))"}; };`);
        }
        await browser.open('?offline=1');
        await browser.waitFor(READY, 'the menu');
        await sleep(1500);
        const button = await box(browser, 'Splash_Can/Splash_Obj/Share_BT');
        await click(browser, button);
        await sleep(1500);
        const got = await browser.evaluate(`({ shared: window.sharedData ? window.sharedData.text : '',
          notice: document.getElementById('notice').textContent })`);
        const clipboard = sheet === 'resolve' ? '' : await browser.evaluate('navigator.clipboard.readText()');
        const ok = sheet === 'resolve'
          ? SHARE_TEXT.test(got.shared) && got.notice === ''
          : SHARE_TEXT.test(clipboard) && got.notice === 'Link copied' && (sheet === null || SHARE_TEXT.test(got.shared));
        check(ok, what, JSON.stringify({ ...got, clipboard }));
        if (sheet === null && outDir) {  // the notice on the canvas, to look at
          fs.mkdirSync(outDir, { recursive: true });
          await browser.screenshot(path.join(outDir, 'link-copied.png'));
        }
      } finally {
        await browser.close();
      }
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
