// The page around hauler.js: checks what the game needs before loading it (WebGL 2, the script
// asked for), mounts the progress storage (IndexedDB) and keeps it in step, shows the loading
// bar, messages and errors, and carries the browser's services to the game (sound, sharing, new
// tabs, the back button, the device's tilt). web/page.cpp and web/web_audio.cpp call into it.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const statusEl = document.getElementById('status');
  const barEl = document.querySelector('#bar > div');
  const loadingEl = document.getElementById('loading');
  const messageEl = document.getElementById('message');
  const logEl = document.getElementById('log');
  const noticeEl = document.getElementById('notice');
  const canvas = document.getElementById('canvas');
  const DATA_DIR = '/data';
  const SCRIPT_FILE = '/script/run.script';
  // Degrees of tilt that give a full turn of the wheel.
  const FULL_TILT_DEGREES = 30;

  function showMessage(text, isError) {
    loadingEl.style.display = 'none';
    messageEl.textContent = text;
    messageEl.className = isError ? 'error' : '';
    messageEl.style.display = 'block';
  }
  function showError(text) {
    console.error('hauler: ' + text);
    showMessage(text, true);
    document.body.dataset.error = text;
  }
  function setStatus(text, fraction) {
    statusEl.textContent = text;
    if (fraction !== undefined) barEl.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
  }

  // Storage: /data lives in memory and is copied to IndexedDB after each frame that wrote and
  // when the page is hidden. One copy runs at a time; asks during one make one more copy after.
  let syncing = false, syncAgain = false, storageFailure = '', storageFailureTaken = false;
  function syncStorage() {
    if (hauler.storageRefused) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    window.haulerStoring = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      window.haulerStoring = syncAgain;
      // Copies that reached IndexedDB, for whoever watches the page (the browser tests).
      if (!err) document.body.dataset.stored = String(Number(document.body.dataset.stored || 0) + 1);
      if (err) {
        if (!storageFailure) storageFailure = 'the browser refused to store it (' + describe(err) + ')';
        console.warn('hauler: saving progress to IndexedDB failed: ' + describe(err));
      }
      if (syncAgain) { syncAgain = false; syncStorage(); }
    });
  }
  function describe(err) {
    if (!err) return 'unknown error';
    if (err.name && err.message) return err.name + ': ' + err.message;
    if (err.errno !== undefined) return 'error ' + err.errno;
    return String(err);
  }

  // Sound: one context, started on the first touch, click or key (browsers block it before).
  const audio = {
    ctx: null, buffers: new Map(), playing: new Map(),
    available() { return typeof AudioContext !== 'undefined' || typeof webkitAudioContext !== 'undefined'; },
    context() {
      if (!this.ctx && this.available()) this.ctx = new (window.AudioContext || window.webkitAudioContext)();
      return this.ctx;
    },
    resume() { const c = this.context(); if (c && c.state === 'suspended') c.resume().catch(() => {}); },
    upload(clip, samples, frames, channels, rate) {
      const c = this.context();
      if (!c) return;
      const buffer = c.createBuffer(channels, frames, rate);
      for (let ch = 0; ch < channels; ++ch) {
        const out = buffer.getChannelData(ch);
        for (let i = 0; i < frames; ++i) out[i] = samples[i * channels + ch] / 32768;
      }
      this.buffers.set(clip, buffer);
    },
    play(id, clip, volume, loop) {
      this.stop(id);
      const c = this.context(), buffer = this.buffers.get(clip);
      if (!c || !buffer) return;
      // A one-shot before the first gesture would sound late, out of place: it is skipped.
      if (c.state !== 'running' && !loop) return;
      const source = c.createBufferSource(), gain = c.createGain();
      source.buffer = buffer;
      source.loop = loop;
      gain.gain.value = volume;
      source.connect(gain).connect(c.destination);
      const entry = { source, gain };
      source.onended = () => { if (this.playing.get(id) === entry) this.playing.delete(id); };
      this.playing.set(id, entry);
      source.start();
    },
    stop(id) {
      const e = this.playing.get(id);
      if (!e) return;
      this.playing.delete(id);
      try { e.source.stop(); } catch (_) { /* already ended */ }
    },
    volume(id, volume) { const e = this.playing.get(id); if (e) e.gain.gain.value = volume; },
    close() { for (const id of [...this.playing.keys()]) this.stop(id); },
  };

  // Tilt: from the device's orientation once the browser reports it (iOS asks on a gesture).
  let tiltValue = null, orientationAsked = false;
  function onOrientation(e) {
    if (e.beta === null || e.gamma === null) return;
    const angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    let degrees = e.gamma;                         // portrait: left-right tilt
    if (angle === 90) degrees = e.beta;            // landscape, turned left
    else if (angle === -90 || angle === 270) degrees = -e.beta;
    else if (angle === 180) degrees = -e.gamma;
    tiltValue = Math.max(-1, Math.min(1, degrees / FULL_TILT_DEGREES));
  }
  function askOrientation() {
    if (orientationAsked || typeof DeviceOrientationEvent === 'undefined') return;
    orientationAsked = true;
    if (typeof DeviceOrientationEvent.requestPermission === 'function') {
      DeviceOrientationEvent.requestPermission().then((state) => {
        if (state === 'granted') window.addEventListener('deviceorientation', onOrientation);
      }).catch(() => {});
    } else {
      window.addEventListener('deviceorientation', onOrientation);
    }
  }

  // The back button or gesture: one history entry of our own is kept, so going back stays on
  // the page and reaches the game as its back key.
  let backPresses = 0;
  history.replaceState({ hauler: 'base' }, '');
  history.pushState({ hauler: 'game' }, '');
  window.addEventListener('popstate', () => { backPresses++; history.pushState({ hauler: 'game' }, ''); });

  // A share handed to the sheet says nothing itself (the sheet is seen); a sheet that refuses it
  // (no gesture, no target) falls back to the clipboard, and the game then shows its notice late.
  let sharedThroughSheet = false, shareFellBack = false;
  function copyText(text) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch((e) => console.warn('hauler: cannot copy to the clipboard: ' + describe(e)));
      return;
    }
    const area = document.createElement('textarea');
    area.value = text;
    document.body.appendChild(area);
    area.select();
    try { document.execCommand('copy'); } catch (e) { console.warn('hauler: cannot copy to the clipboard: ' + describe(e)); }
    area.remove();
  }

  const hauler = {
    storageRefused: '',
    option(name) { return params.get(name) || ''; },
    syncStorage,
    takeStorageFailure() {
      if (!storageFailure || storageFailureTaken) return '';
      storageFailureTaken = true;
      return storageFailure;
    },
    userGesture() { audio.resume(); askOrientation(); },
    showError,
    showMessage(text) { showMessage(text, false); },
    loaded() { loadingEl.style.display = 'none'; document.body.dataset.ready = '1'; },
    // Milliseconds from the navigation to the first frame drawn, for whoever measures the page.
    firstFrameDrawn() { document.body.dataset.firstFrame = String(performance.now()); },
    logLine(line) {
      console.log(line);
      logEl.classList.add('shown');
      logEl.textContent += line + '\n';
      logEl.scrollTop = logEl.scrollHeight;
      hauler.lastLine = line;
    },
    scriptDone(status, passed, failed) {
      loadingEl.style.display = 'none';
      document.body.dataset.scriptStatus = String(status);
      document.title = hauler.lastLine || (passed + ' passed, ' + failed + ' failed');
    },
    openInNewTab(url) {
      let u;
      try { u = new URL(url); } catch (_) { return false; }
      if (u.protocol !== 'http:' && u.protocol !== 'https:') return false;
      window.open(u.href, '_blank', 'noopener,noreferrer');
      return true;
    },
    shareOrCopy(text) {
      if (navigator.share) {
        sharedThroughSheet = true;
        navigator.share({ text }).catch((e) => {
          if (e && e.name === 'AbortError') return;  // the player closed the sheet
          copyText(text);
          shareFellBack = true;
        });
      } else {
        copyText(text);
      }
    },
    takeSharedThroughSheet() { const s = sharedThroughSheet; sharedThroughSheet = false; return s; },
    takeShareFellBack() { const s = shareFellBack; shareFellBack = false; return s; },
    // The game's short notices drawn on the canvas, also in a live region a screen reader reads.
    announce(text) { noticeEl.textContent = ''; noticeEl.textContent = text; },
    takeBackPress() { if (backPresses > 0) { backPresses--; return true; } return false; },
    tilt() { return tiltValue; },
  };

  function webgl2Missing() {
    try {
      const probe = document.createElement('canvas');
      return !(window.WebGL2RenderingContext && probe.getContext('webgl2'));
    } catch (_) {
      return true;
    }
  }

  // A script is served beside the page: an address on this origin only.
  async function fetchScript(path) {
    let url;
    try { url = new URL(path, location.href); } catch (_) { throw new Error('not an address: ' + path); }
    if (url.origin !== location.origin) throw new Error('scripts are read from this site only, not ' + url.origin);
    const response = await fetch(url.href, { cache: 'no-store' });
    if (!response.ok) throw new Error(path + ': ' + response.status + ' ' + response.statusText);
    return response.text();
  }

  window.addEventListener('error', (e) => {
    // The packed assets are fetched by hauler.js, which throws "<status> : <address>" when they fail.
    const data = /^(?:Uncaught )?(?:Error: )?(.*) : (\S*hauler\.data)$/.exec(e.message || '');
    if (data) {
      showError('The game data cannot be loaded (' + data[2].split('/').pop() + ': ' + (data[1] || 'no answer') +
                '). Reload the page; if this stays, the site is missing the file.');
      return;
    }
    showError('The game stopped: ' + (e.message || 'an error') +
              (e.filename ? ' (' + e.filename.split('/').pop() + ':' + e.lineno + ')' : ''));
  });
  window.addEventListener('unhandledrejection', (e) => showError('The game stopped: ' + describe(e.reason)));

  async function start() {
    if (webgl2Missing()) {
      showError('This game needs WebGL 2, which this browser or device does not offer (or has turned off). ' +
                'A current Chrome, Edge, Firefox or Safari has it.');
      return;
    }
    let scriptText = null;
    if (params.get('script')) {
      setStatus('Loading the script…', 0);
      try {
        scriptText = await fetchScript(params.get('script'));
      } catch (e) {
        showError('The script cannot be loaded: ' + e.message);
        document.title = 'script error';
        return;
      }
    }
    let dependencies = 0;
    window.Module = {
      canvas,
      hauler,
      haulerAudio: audio,
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      setStatus: (text) => {
        if (!text) return;
        const m = text.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
        setStatus(text.replace(/\(.*\)/, '').replace('Downloading data...', 'Loading the game data…'),
                  m ? Number(m[1]) / Number(m[2]) : undefined);
      },
      monitorRunDependencies: (left) => {
        dependencies = Math.max(dependencies, left);
        if (left === 0) setStatus('Starting…', 1);
      },
      onAbort: (what) => showError('The game stopped: ' + what),
      preRun: [function () {
        if (scriptText !== null) {
          FS.mkdir('/script');
          FS.writeFile(SCRIPT_FILE, scriptText);
        }
        FS.mkdir(DATA_DIR);
        try {
          if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser offers no IndexedDB');
          FS.mount(IDBFS, {}, DATA_DIR);
        } catch (e) {
          hauler.storageRefused = 'the browser refused its storage (' + describe(e) + ')';
          return;
        }
        addRunDependency('hauler-storage');
        setStatus('Reading saved progress…');
        try {
          FS.syncfs(true, function (err) {
            if (err) hauler.storageRefused = 'the browser refused its storage (' + describe(err) + ')';
            removeRunDependency('hauler-storage');
          });
        } catch (e) {
          hauler.storageRefused = 'the browser refused its storage (' + describe(e) + ')';
          removeRunDependency('hauler-storage');
        }
      }],
    };
    document.addEventListener('visibilitychange', () => { if (document.hidden) syncStorage(); });
    window.addEventListener('pagehide', () => syncStorage());
    setStatus('Loading the game…', 0);
    const tag = document.createElement('script');
    tag.src = 'hauler.js';
    tag.onerror = () => showError('The game cannot be loaded: hauler.js is missing from the server.');
    document.body.appendChild(tag);
  }
  start();
})();
