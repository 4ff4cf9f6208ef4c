// Debian's Chromium, headless with WebGL 2 on the CPU (SwiftShader through ANGLE), driven over
// the DevTools protocol; the page is served from build/web by web/tools/serve.js. One browser
// per test, with a profile of its own that lives as long as the test (so a reload finds what
// the first load stored).
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const CDP = require('chrome-remote-interface');
const { serve } = require('../tools/serve.js');

const CHROMIUM = process.env.HAULER_CHROMIUM || '/usr/bin/chromium';

// The page's visible message (#message), '' when none is shown.
const MESSAGE = `(() => { const m = document.getElementById('message'); return m && m.style.display === 'block' ? m.textContent : ''; })()`;

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

async function launch(webDir, { width = 1280, height = 720 } = {}) {
  const server = await serve(webDir, 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hauler-chromium-'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--remote-debugging-port=0', `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
    '--no-first-run', '--no-default-browser-check', '--disable-extensions', '--disable-background-networking',
    '--disable-renderer-backgrounding', '--disable-background-timer-throttling', '--mute-audio',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  // A group of its own: Chromium's helper processes end with it.
  const child = spawn(CHROMIUM, [...args, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  // Being in a group of its own, the browser outlives a runner that fails or is stopped before
  // close(): left behind, it would draw on the CPU for good.
  const killGroup = () => { try { process.kill(-child.pid, 'SIGKILL'); } catch (_) { /* already gone */ } };
  const onSignal = (signal) => { killGroup(); process.exit(128 + os.constants.signals[signal]); };
  const SIGNALS = ['SIGTERM', 'SIGINT', 'SIGHUP'];
  process.on('exit', killGroup);
  for (const signal of SIGNALS) process.on(signal, onSignal);
  // Once the browser is closed its group number may be given to another: nothing kills it then.
  const forget = () => { process.off('exit', killGroup); for (const signal of SIGNALS) process.off(signal, onSignal); };
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('Chromium did not open its DevTools port:\n' + seen)), 30000);
    child.stderr.on('data', (d) => {
      seen += d;
      const m = seen.match(/DevTools listening on ws:\/\/[^:]+:(\d+)\//);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    child.once('exit', (code) => { clearTimeout(timer); reject(new Error(`Chromium exited (${code}):\n${seen}`)); });
  });
  let target = null;
  for (let i = 0; i < 50 && !target; ++i) {
    const list = await CDP.List({ port });
    target = list.find((t) => t.type === 'page');
    if (!target) await sleep(100);
  }
  const client = await CDP({ port, target });
  const { Page, Runtime } = client;
  const consoleLines = [];
  Runtime.consoleAPICalled((e) => consoleLines.push(e.args.map((a) => a.value !== undefined ? a.value : a.description).join(' ')));
  Runtime.exceptionThrown((e) => consoleLines.push('exception: ' + (e.exceptionDetails.exception?.description || e.exceptionDetails.text)));
  await Page.enable();
  await Runtime.enable();
  const browser = {
    client, origin, consoleLines,
    // Loads the page with `query` (e.g. "?script=scripts/x.script") and waits for its load event.
    async open(query = '') {
      const loaded = Page.loadEventFired();
      await Page.navigate({ url: `${origin}/${query}` });
      await loaded;
    },
    async evaluate(expression, timeoutMs = 600000) {
      const r = await Runtime.evaluate({ expression, returnByValue: true, awaitPromise: true, timeout: timeoutMs });
      if (r.exceptionDetails) throw new Error(`page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
      return r.result.value;
    },
    // Polls `expression` until it gives a truthy value; returns it.
    async waitFor(expression, what, timeoutMs = 120000) {
      const until = Date.now() + timeoutMs;
      for (;;) {
        const v = await browser.evaluate(expression);
        if (v) return v;
        if (Date.now() > until) {
          const shown = await browser.evaluate(MESSAGE).catch(() => '');
          throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}` + (shown ? `; the page says: ${shown}` : '') +
                          `\nthe console's last lines:\n  ${consoleLines.slice(-25).join('\n  ')}`);
        }
        await sleep(100);
      }
    },
    // Script run by the page before its own, at every load from now on (a broken browser).
    async beforeEachLoad(source) { await Page.addScriptToEvaluateOnNewDocument({ source }); },
    async screenshot(file) {
      const { data } = await Page.captureScreenshot({ format: 'png' });
      const bytes = Buffer.from(data, 'base64');
      if (file) fs.writeFileSync(file, bytes);
      return decodePng(bytes);
    },
    async close() {
      try { await client.close(); } catch (_) { /* already gone */ }
      const exited = new Promise((r) => { if (child.exitCode !== null) r(); else child.once('exit', r); });
      try { process.kill(-child.pid, 'SIGTERM'); } catch (_) { /* already gone */ }
      await exited;
      forget();
      server.close();
      // Helpers may still be writing the profile for a moment after the browser has gone.
      for (let i = 0; i < 20; ++i) {
        try { fs.rmSync(profile, { recursive: true, force: true }); break; } catch (_) { await sleep(100); }
      }
    },
  };
  return browser;
}

// Chromium's screenshots: 8-bit RGB or RGBA, not interlaced. Returns {width, height, channels, pixels}.
function decodePng(bytes) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < bytes.length) {
    const len = bytes.readUInt32BE(pos), type = bytes.toString('ascii', pos + 4, pos + 8);
    const body = bytes.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit PNGs without interlacing are read');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`PNG colour type ${body[9]} is not read`);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

// How a picture looks, coarsely: the count of distinct colours (to 4 bits a channel) and the
// share of its pixels that are near black.
function describePicture(img) {
  const colours = new Set();
  let dark = 0;
  for (let i = 0; i < img.pixels.length; i += img.channels) {
    const r = img.pixels[i], g = img.pixels[i + 1], b = img.pixels[i + 2];
    colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
    if (r < 16 && g < 16 && b < 16) dark++;
  }
  return { colours: colours.size, darkShare: dark / (img.width * img.height) };
}

module.exports = { launch, sleep, MESSAGE, decodePng, describePicture };
