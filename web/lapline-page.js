// The page around the game: checks for WebGL 2, shows the download, mounts the player's data
// folder on IndexedDB, starts the game (or a scenario script named in the address), and hands
// the game what SDL does not read in a browser: the motion sensor, page hide, the audio
// unlock on the first touch. Address options: ?scenario=URL runs that script instead of the
// game (its result in window.laplineScenario), ?scenelist=URL replaces the scene list (its
// scene files named relative to the game's scenes folder), ?scene=N starts in that scene,
// ?console opens the log console. window.lapline.scenario(text) runs a script on the game
// as it stands.
(function () {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  const canvas = $('canvas');
  const loading = $('loading');
  const bar = $('bar').firstElementChild;
  const status = $('status');
  const times = (window.laplineTimes = { pageStart: performance.now() });
  const output = [];
  let started = false;

  function showNotice(text) {
    const n = $('notice');
    n.textContent = text;
    n.style.display = 'block';
    clearTimeout(showNotice.timer);
    showNotice.timer = setTimeout(() => { n.style.display = 'none'; }, 9000);
  }
  const said = new Set();
  function sayOnce(key, text) {
    if (said.has(key)) return;
    said.add(key);
    showNotice(text);
    console.warn('lapline: ' + text);
  }
  function fail(text) {
    window.laplineFailed = text;
    loading.style.display = 'flex';
    $('bar').style.display = 'none';
    status.textContent = text;
    console.error('lapline: ' + text);
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    fail('Lapline needs WebGL 2, which this browser does not offer or has switched off. ' +
         'A current Chrome, Firefox, Safari or Edge has it; check that hardware acceleration is on.');
    return;
  }

  // The player's data folder: /data in memory, mirrored to IndexedDB. A copy runs after every
  // store write the game makes and when the page is hidden; copies never overlap.
  const storage = {
    usable: false,
    busy: false,
    again: false,
    waiters: [],
    refuse(why) {
      this.usable = false;
      sayOnce('storage', 'This browser keeps no saved data here (' + why + '): you can play, but ' +
              'your name, tracks and records last only until the page closes.');
    },
    save() {
      if (!this.usable) { this.settled(); return; }
      if (this.busy) { this.again = true; return; }
      this.busy = true;
      Module.FS.syncfs(false, (err) => {
        this.busy = false;
        if (err) {
          // A file the store removed while the copy was under way (a journal) fails it: the
          // next copy lists the folder afresh. Only a refusal that stays is the browser's.
          if (++this.failures < 3) this.again = true;
          else this.refuse('saving failed: ' + (err.message || err.name || err));
        } else {
          this.failures = 0;
        }
        if (this.again) { this.again = false; this.save(); return; }
        this.settled();
      });
    },
    failures: 0,
    settled() {
      const w = this.waiters; this.waiters = [];
      w.forEach((f) => f());
    },
    // Resolves once every copy asked for so far has finished.
    idle() {
      return new Promise((resolve) => {
        if (!this.busy && !this.again) resolve(); else this.waiters.push(resolve);
      });
    },
  };
  window.laplineStorage = storage;

  function mountStorage() {
    const FS = Module.FS;
    FS.mkdir('/data');
    let idb = null;
    try { idb = window.indexedDB; } catch (e) { idb = null; }
    if (!idb) { storage.refuse('no IndexedDB'); return; }
    try {
      FS.mount(Module.IDBFS, {}, '/data');
    } catch (e) {
      storage.refuse(e.message || String(e));
      return;
    }
    Module.addRunDependency('lapline-storage');
    FS.syncfs(true, (err) => {
      if (err) {
        storage.refuse(err.message || err.name || String(err));
        try { FS.unmount('/data'); FS.mkdir('/data'); } catch (e) { /* stays in memory */ }
      } else {
        storage.usable = true;
      }
      Module.removeRunDependency('lapline-storage');
    });
  }

  // Each track but the first comes in a package of its own (trackN.pack, made by
  // web/pack_tracks.py; /packages.json in the first download lists their files). The game asks
  // for a scene's files through request() every frame until they are here (AssetFetch), so the
  // package is fetched the first time the track is chosen, behind the loading screen's bar.
  const packages = {
    info: null,
    owner: {},   // file path -> package name
    state: {},   // package name -> 'fetching' | 'here' | 'failed'
    log: [],     // every fetch as it ended: {name, ok, bytes, error}
    table() {
      if (this.info) return this.info;
      this.info = {};
      try {
        this.info = JSON.parse(Module.FS.readFile('/packages.json', { encoding: 'utf8' })).packages || {};
      } catch (e) { /* a build without packages: every file is here */ }
      for (const [name, p] of Object.entries(this.info)) p.files.forEach((f) => { this.owner[f] = name; });
      return this.info;
    },
    // Whether the file comes in a package (here yet or not).
    holds(file) {
      this.table();
      return Object.prototype.hasOwnProperty.call(this.owner, file);
    },
    // 0: here (or in no package), 1: being fetched, 2: the fetch failed (answered once; the next
    // request fetches again).
    request(file) {
      this.table();
      const name = this.owner[file];
      if (!name || this.state[name] === 'here') return 0;
      if (this.state[name] === 'fetching') return 1;
      if (this.state[name] === 'failed') { delete this.state[name]; return 2; }
      this.fetch(name).catch(() => {});
      return 1;
    },
    // Fetches one package and writes its files; resolves when they are here.
    fetch(name, quiet) {
      const p = this.table()[name];
      this.state[name] = 'fetching';
      if (!quiet) showProgress('Loading ' + p.title + '…', 0);
      return fetch(name).then((r) => {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return readAll(r, p.bytes, (got) => { if (!quiet) showProgress('Loading ' + p.title + '…', got / p.bytes); });
      }).then((bytes) => {
        unpack(bytes, p.bytes);
        this.state[name] = 'here';
        this.log.push({ name: name, ok: true, bytes: bytes.length });
        if (!quiet) hideProgress();
      }).catch((e) => {
        this.state[name] = 'failed';
        const why = e && e.message ? e.message : String(e);
        this.log.push({ name: name, ok: false, error: why });
        if (!quiet) hideProgress();
        showNotice(p.title + ' could not be downloaded (' + why + '). Check the connection and choose it again.');
        console.warn('lapline: ' + name + ': ' + why);
        throw e;
      });
    },
    // Every package not yet here, one after the other.
    fetchAll() {
      return Object.keys(this.table()).reduce((done, name) =>
        done.then(() => (this.state[name] === 'here' ? null : this.fetch(name, true))), Promise.resolve());
    },
  };
  window.laplinePackages = packages;

  // The body as it arrives, counting its bytes (after the transfer's own gzip is undone).
  function readAll(response, expected, onBytes) {
    if (!response.body || !response.body.getReader) return response.arrayBuffer().then((b) => new Uint8Array(b));
    const reader = response.body.getReader();
    const chunks = [];
    let got = 0;
    function next() {
      return reader.read().then(({ done, value }) => {
        if (done) {
          const all = new Uint8Array(got);
          let at = 0;
          chunks.forEach((c) => { all.set(c, at); at += c.length; });
          return all;
        }
        chunks.push(value);
        got += value.length;
        onBytes(Math.min(got, expected));
        return next();
      });
    }
    return next();
  }

  // "LPK1", the index's length (u32, little-endian), the index (JSON), the files' bytes. Nothing
  // is written unless the whole package is there and agrees with its index.
  function unpack(bytes, expected) {
    const cut = new Error('the download was cut short');
    if (bytes.length !== expected) throw bytes.length < expected ? cut : new Error('the package is not the one expected');
    if (bytes.length < 8 || String.fromCharCode(bytes[0], bytes[1], bytes[2], bytes[3]) !== 'LPK1') throw new Error('not a track package');
    const n = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24);
    let files;
    try {
      files = JSON.parse(new TextDecoder().decode(bytes.subarray(8, 8 + n))).files;
    } catch (e) { throw new Error('the package index is damaged'); }
    let at = 8 + n;
    const parts = files.map((f) => { const part = [f.path, at, f.size]; at += f.size; return part; });
    if (at !== bytes.length || parts.some(([path]) => !path.startsWith('/assets/'))) throw new Error('the package index is damaged');
    const FS = Module.FS;
    for (const [path, from, size] of parts) {
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(from, from + size));
    }
  }

  function showProgress(text, fraction) {
    loading.style.display = 'flex';
    $('bar').style.display = '';
    bar.style.width = (100 * fraction).toFixed(1) + '%';
    status.textContent = text + ' ' + Math.round(100 * fraction) + '%';
  }
  function hideProgress() {
    if (window.laplineFailed || !started) return;  // the start's own screen stays until the game's first frame
    loading.style.display = 'none';
    canvas.focus();
  }

  // The packages a start needs before the game's first frame: the scene named in the address
  // (loaded at once), or every one for a scenario script, which runs to its end in one go with
  // no frame in which a fetch could arrive.
  function startPackages() {
    if (scenarioText !== null) return packages.fetchAll();
    const index = Number(params.get('scene'));
    if (!index) return Promise.resolve();
    let file = null;
    try {
      const list = JSON.parse(sceneListText !== null ? sceneListText
        : Module.FS.readFile('/assets/scenes/scenes.json', { encoding: 'utf8' }));
      file = '/assets/scenes/' + list.scenes[index].file;
    } catch (e) { return Promise.resolve(); }  // the game itself says what is wrong with the list or index
    packages.table();
    const name = packages.owner[file];
    return name ? packages.fetch(name) : Promise.resolve();
  }

  const args = ['--data-dir', '/data'];
  if (params.get('scene')) args.push('--scene', params.get('scene'));
  if (params.has('console')) args.push('--console');
  if (params.has('verbose')) args.push('--verbose');
  let scenarioText = null;
  let sceneListText = null;

  function runGame() {
    times.runtimeReady = performance.now();
    startPackages().then(startMain, () => fail('Lapline could not load the track it was asked to start with. ' +
                                                'Check the connection and reload.'));
  }

  function startMain() {
    if (sceneListText !== null) {
      Module.FS.writeFile('/assets/scenes/address-scenes.json', sceneListText);
      args.push('--scene-list', '/assets/scenes/address-scenes.json');
    }
    if (scenarioText !== null) {
      Module.FS.writeFile('/scenario.scn', scenarioText);
      const code = Module.callMain(args.concat(['--scenario', '/scenario.scn']));
      storage.idle().then(() => {
        window.laplineScenario = { code: code, output: output.join('\n') };
        status.textContent = 'Scenario finished: exit code ' + code;
        $('bar').style.display = 'none';
      });
      return;
    }
    Module.callMain(args);
  }

  window.Module = {
    canvas: canvas,
    noInitialRun: true,
    print: (t) => { output.push(t); console.log(t); },
    printErr: (t) => { output.push(t); console.warn(t); },
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) {
        const pct = Math.min(100, (100 * Number(m[1])) / Number(m[2]));
        bar.style.width = pct.toFixed(1) + '%';
        status.textContent = 'Loading… ' + Math.round(pct) + '%';
      } else if (text) {
        status.textContent = text.replace('Downloading data...', 'Loading…');
      }
    },
    preRun: [mountStorage],
    onRuntimeInitialized: runGame,
    onAbort: (what) => fail('Lapline stopped: ' + what + '. Reload the page to try again.'),
    laplineStorage: storage,
    laplinePackages: packages,
    laplineStarted: () => {
      started = true;
      times.gameStarted = performance.now();
      loading.style.display = 'none';
      document.body.classList.add('running');
      canvas.focus();
      // The main loop's first frame runs at the next animation frame; the one after sees it drawn.
      requestAnimationFrame(() => requestAnimationFrame(() => { times.firstFrame = performance.now(); }));
    },
    laplineEnded: () => {
      fail('Lapline has ended. Reload the page to play again.');
    },
  };

  // A scenario script run on the game as it stands, between two frames:
  // lapline.scenario(text) -> {code, output} (code 0: every expect held).
  window.lapline = {
    scenario(text) {
      if (!started) return { code: 2, output: 'the game has not started' };
      const from = output.length;
      const code = Module.ccall('lapline_scenario', 'number', ['string'], [text]);
      return { code: code, output: output.slice(from).join('\n') };
    },
  };

  window.addEventListener('error', (e) => {
    if (!started && !window.laplineScenario) fail('Lapline could not load: ' + (e.message || 'a file did not arrive') + '. Check the connection and reload.');
  });

  // The browsers let sound start only from the player's own touch, click or key.
  function unlockAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
  }

  // The motion sensor, in g along the screen's axes as it is turned (flat, screen up: 0 0 -1).
  function onMotion(e) {
    const a = e.accelerationIncludingGravity;
    if (!a || a.x === null || !Module._lapline_set_tilt || !started) return;
    const deg = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    const r = (deg * Math.PI) / 180, c = Math.cos(r), s = Math.sin(r);
    const g = 9.80665;
    const clamp = (v) => Math.max(-16, Math.min(16, v));
    Module._lapline_set_tilt(clamp(-(a.x * c - a.y * s) / g), clamp(-(a.x * s + a.y * c) / g), clamp(-a.z / g));
  }
  let motionAsked = false;
  function askMotion() {
    if (motionAsked || typeof DeviceMotionEvent === 'undefined') return;
    motionAsked = true;
    if (typeof DeviceMotionEvent.requestPermission === 'function') {
      DeviceMotionEvent.requestPermission().then((answer) => {
        if (answer === 'granted') window.addEventListener('devicemotion', onMotion);
      }).catch(() => {});
    } else {
      window.addEventListener('devicemotion', onMotion);
    }
  }
  if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission !== 'function') askMotion();

  function firstTouch() { unlockAudio(); askMotion(); }
  ['pointerdown', 'touchend', 'keydown'].forEach((t) => window.addEventListener(t, firstTouch, { capture: true }));

  // No page scroll, pinch zoom or long-press menu over the game.
  ['touchstart', 'touchmove'].forEach((t) => canvas.addEventListener(t, (e) => e.preventDefault(), { passive: false }));
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  // What the game has written reaches IndexedDB before the browser may end the page.
  function pageHidden() {
    if (started && Module._lapline_page_hidden) Module._lapline_page_hidden();
    else storage.save();
  }
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') pageHidden(); });
  window.addEventListener('pagehide', pageHidden);

  $('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) { document.exitFullscreen(); return; }
    const el = document.documentElement;
    const req = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!req) { showNotice('This browser has no full screen for pages; add Lapline to the home screen instead.'); return; }
    Promise.resolve(req.call(el, { navigationUI: 'hide' })).then(() => {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
    }).catch(() => {});
    canvas.focus();
  });

  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !params.has('scenario') && !params.has('nosw')) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  function load() {
    const s = document.createElement('script');
    s.src = 'lapline.js';
    s.onerror = () => fail('Lapline could not load its program (lapline.js). Check the connection and reload.');
    document.body.appendChild(s);
  }
  // What the address names is fetched before the game loads.
  function fetchText(what, url) {
    return fetch(url).then((r) => {
      if (!r.ok) throw new Error(what + ' ' + url + ' could not be fetched: HTTP ' + r.status);
      return r.text();
    }, (e) => { throw new Error(what + ' ' + url + ' could not be fetched: ' + e.message); });
  }
  const wanted = [];
  if (params.get('scenario')) wanted.push(fetchText('The scenario', params.get('scenario')).then((t) => { scenarioText = t; }));
  if (params.get('scenelist')) wanted.push(fetchText('The scene list', params.get('scenelist')).then((t) => { sceneListText = t; }));
  Promise.all(wanted).then(load, (e) => fail(e.message));
})();
