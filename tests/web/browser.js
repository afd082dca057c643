'use strict';
// A real browser for the page's tests, headless, with a fresh profile of its own: chromium over its
// DevTools pipe, firefox-esr over WebDriver BiDi on a WebSocket. Both offer the same few
// operations, so one test runs in either:
//
//   const seite = await browserStarten('chromium' | 'firefox', programm, seitenOrdner, {breite, hoehe, dpr});
//   await seite.laden('/?x', { vorher: 'Date.now = () => 0;' }); // vorher runs before the page's scripts
//   await seite.auswerten(ausdruck);  // its JSON value; a promise is awaited
//   await seite.warten(ausdruck);     // until it is true in the page
//   await seite.klicken(x, y); await seite.tippen(x, y); await seite.taste('Enter');
//   await seite.groesse(breite, hoehe, dpr); await seite.bildschirmfoto(datei);
//   seite.fehler                      // the page's console errors and exceptions so far
//   await seite.schliessen();         // browser and server gone, profile removed
//
// The page's folder is served on 127.0.0.1 at a free port. Every wait is for something the page
// or the browser shows; its limit only turns a hang into a failure.
const { spawn } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const grenze = 60000; // ms until a missing condition counts as a failure

const arten = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// The page's folder on 127.0.0.1 at a free port; nothing outside the folder is served.
function dienen(ordner) {
  const wurzel = path.resolve(ordner);
  const server = http.createServer((anfrage, antwort) => {
    let name;
    try {
      name = path.join(wurzel, decodeURIComponent(new URL(anfrage.url, 'http://x').pathname));
    } catch (e) {
      antwort.writeHead(400).end();
      return;
    }
    const datei = name.endsWith(path.sep) ? path.join(name, 'index.html') : name;
    if (datei !== wurzel && !datei.startsWith(wurzel + path.sep)) {
      antwort.writeHead(404).end();
      return;
    }
    fs.readFile(datei, (fehler, inhalt) => {
      if (fehler) {
        antwort.writeHead(404).end();
        return;
      }
      const art = arten[path.extname(datei)] || 'application/octet-stream';
      antwort.writeHead(200, { 'Content-Type': art, 'Cache-Control': 'no-store' });
      antwort.end(inhalt);
    });
  });
  return new Promise((fertig, abgelehnt) => {
    server.on('error', abgelehnt);
    server.listen(0, '127.0.0.1', () => fertig(server));
  });
}

// A question to the browser that fails when the browser ends before it is answered.
class Leitung {
  constructor(name) {
    this.name = name;
    this.naechste = 1;
    this.offen = new Map();
    this.zuhoerer = [];
    this.tot = null;
  }

  sterben(grund) {
    this.tot = this.tot || new Error(`${this.name}: ${grund}`);
    this.offen.forEach(({ abgelehnt }) => abgelehnt(this.tot));
    this.offen.clear();
  }

  fragen(nachricht, schreiben) {
    return new Promise((fertig, abgelehnt) => {
      if (this.tot) {
        abgelehnt(this.tot);
        return;
      }
      const id = this.naechste++;
      this.offen.set(id, { fertig, abgelehnt, was: nachricht.method });
      schreiben(JSON.stringify({ id, ...nachricht }));
    });
  }

  // An answer (by its id) or an event (to every listener).
  empfangen(text) {
    const nachricht = JSON.parse(text);
    if (nachricht.id !== undefined && this.offen.has(nachricht.id)) {
      const { fertig, abgelehnt, was } = this.offen.get(nachricht.id);
      this.offen.delete(nachricht.id);
      if (nachricht.error) {
        const grund = typeof nachricht.error === 'string'
          ? `${nachricht.error}: ${nachricht.message}` : JSON.stringify(nachricht.error);
        abgelehnt(new Error(`${this.name} ${was}: ${grund}`));
      } else {
        fertig(nachricht.result);
      }
    } else if (nachricht.method) {
      this.zuhoerer.forEach((z) => z(nachricht));
    }
  }
}

// An expression's JSON value, a promise awaited: the same wrapping for both browsers.
const alsJson = (ausdruck) => `Promise.resolve().then(() => (${ausdruck}))
  .then((wert) => (wert === undefined ? 'null' : JSON.stringify(wert)))`;

// An expression waited for on every frame the page draws, until it is true.
const abwarten = (ausdruck) => `new Promise((fertig, abgelehnt) => {
  const ende = performance.now() + ${grenze};
  const pruefen = () => {
    let wert;
    try { wert = (${ausdruck}); } catch (e) { wert = false; }
    if (wert) { fertig(wert); } else if (performance.now() > ende) { abgelehnt(new Error('never true')); }
    else { requestAnimationFrame(pruefen); }
  };
  pruefen();
})`;

// A limit on something the browser does, so that a browser that hangs fails the test.
function begrenzt(versprechen, was) {
  let uhr;
  const zeit = new Promise((_, abgelehnt) => {
    uhr = setTimeout(() => abgelehnt(new Error(`no answer in ${grenze / 1000} s: ${was}`)), grenze);
  });
  return Promise.race([versprechen, zeit]).finally(() => clearTimeout(uhr));
}

function prozessEnde(kind) {
  if (kind.exitCode !== null || kind.signalCode !== null || !kind.pid) {
    return Promise.resolve();
  }
  return new Promise((fertig) => kind.once('exit', fertig));
}

// ---- chromium: the DevTools protocol on file descriptors 3 (to it) and 4 (from it) -------------

const cdpTasten = {
  Enter: { code: 'Enter', keyCode: 13, text: '\r' },
  Escape: { code: 'Escape', keyCode: 27 },
  Tab: { code: 'Tab', keyCode: 9 },
  ' ': { code: 'Space', keyCode: 32, text: ' ' },
  ArrowUp: { code: 'ArrowUp', keyCode: 38 },
  ArrowDown: { code: 'ArrowDown', keyCode: 40 },
  ArrowLeft: { code: 'ArrowLeft', keyCode: 37 },
  ArrowRight: { code: 'ArrowRight', keyCode: 39 },
  Backspace: { code: 'Backspace', keyCode: 8 },
};

function cdpTaste(key) {
  if (cdpTasten[key]) {
    return cdpTasten[key];
  }
  if (/^[a-zA-Z]$/.test(key)) {
    return { code: `Key${key.toUpperCase()}`, keyCode: key.toUpperCase().charCodeAt(0), text: key };
  }
  if (/^[0-9]$/.test(key)) {
    return { code: `Digit${key}`, keyCode: key.charCodeAt(0), text: key };
  }
  throw new Error(`no such key: ${JSON.stringify(key)}`);
}

async function chromiumStarten(programm, profil, fehler, kinder) {
  const kind = spawn(programm, [
    '--headless=new', '--no-sandbox', '--disable-gpu', '--remote-debugging-pipe',
    '--no-first-run', '--no-default-browser-check', '--hide-scrollbars', '--mute-audio',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-features=Translate,MediaRouter,OptimizationHints', '--metrics-recording-only',
    `--user-data-dir=${profil}`, '--window-size=1000,800', 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  kinder.push(kind);
  const leitung = new Leitung('chromium');
  kind.on('error', (e) => leitung.sterben(`${programm} does not start: ${e.message}`));
  kind.on('exit', (code, signal) => leitung.sterben(`the browser ended (${code ?? signal})`));
  kind.stdio[3].on('error', () => leitung.sterben('the browser took no command'));
  let rest = '';
  kind.stdio[4].on('data', (stueck) => {
    const teile = (rest + stueck.toString('utf8')).split('\0');
    rest = teile.pop();
    teile.forEach((teil) => leitung.empfangen(teil));
  });
  const senden = (method, params = {}, sessionId = undefined) => begrenzt(
    leitung.fragen({ method, params, sessionId }, (text) => kind.stdio[3].write(`${text}\0`)), method);

  const { targetId } = await senden('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await senden('Target.attachToTarget', { targetId, flatten: true });
  const s = (method, params) => senden(method, params, sessionId);
  // Errors only: the tests' own reading of pixels makes chromium warn about readbacks.
  leitung.zuhoerer.push(({ method, params, sessionId: von }) => {
    if (von !== sessionId) {
      return;
    }
    if (method === 'Runtime.exceptionThrown') {
      const d = params.exceptionDetails;
      fehler.push(`exception: ${d.exception?.description || d.text}`);
    } else if (method === 'Runtime.consoleAPICalled' && ['error', 'assert'].includes(params.type)) {
      fehler.push(`console.${params.type}: ${params.args.map((a) => a.value ?? a.description).join(' ')}`);
    } else if (method === 'Log.entryAdded' && params.entry.level === 'error') {
      fehler.push(`log error: ${params.entry.text} ${params.entry.url || ''}`);
    } else if (method === 'Page.javascriptDialogOpening') {
      // An alert would stop the page: it counts as an error and is dismissed.
      fehler.push(`${params.type}: ${params.message}`);
      s('Page.handleJavaScriptDialog', { accept: true }).catch(() => {});
    }
  });
  await s('Runtime.enable');
  await s('Log.enable');
  await s('Page.enable');

  let vorherId = null;
  const auswerten = async (ausdruck) => {
    const { result, exceptionDetails } = await s('Runtime.evaluate',
      { expression: alsJson(ausdruck), awaitPromise: true, returnByValue: true });
    if (exceptionDetails) {
      throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
    }
    return JSON.parse(result.value);
  };
  // Two input events sent together: the page sees them one right after the other.
  const paar = (erstes, zweites) => Promise.all([s(...erstes), s(...zweites)]);
  return {
    kind,
    async laden(pfad, { vorher } = {}, basis) {
      if (vorherId) {
        await s('Page.removeScriptToEvaluateOnNewDocument', { identifier: vorherId });
        vorherId = null;
      }
      if (vorher) {
        ({ identifier: vorherId } = await s('Page.addScriptToEvaluateOnNewDocument', { source: vorher }));
      }
      const geladen = new Promise((fertig) => {
        const z = ({ method, sessionId: von }) => {
          if (method === 'Page.loadEventFired' && von === sessionId) {
            leitung.zuhoerer.splice(leitung.zuhoerer.indexOf(z), 1);
            fertig();
          }
        };
        leitung.zuhoerer.push(z);
      });
      const { errorText } = await s('Page.navigate', { url: basis + pfad });
      if (errorText) {
        throw new Error(`chromium cannot load ${pfad}: ${errorText}`);
      }
      await begrenzt(geladen, `the load of ${pfad}`);
    },
    auswerten,
    klicken: (x, y) => paar(
      ['Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 }],
      ['Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 }]),
    tippen: (x, y) => paar(
      ['Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] }],
      ['Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }]),
    async taste(key) {
      const { code, keyCode, text } = cdpTaste(key);
      const gemeinsam = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
      await paar(
        ['Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, ...gemeinsam }],
        ['Input.dispatchKeyEvent', { type: 'keyUp', ...gemeinsam }]);
    },
    async groesse(breite, hoehe, dpr = 1) {
      await s('Emulation.setDeviceMetricsOverride',
        { width: breite, height: hoehe, deviceScaleFactor: dpr, mobile: false });
    },
    async bildschirmfoto(datei) {
      const { data } = await s('Page.captureScreenshot', { format: 'png' });
      fs.writeFileSync(datei, Buffer.from(data, 'base64'));
    },
    async beenden() {
      await senden('Browser.close').catch(() => {});
    },
  };
}

// ---- firefox: WebDriver BiDi on a WebSocket of our own --------------------------------------

// A WebSocket client (RFC 6455) on node:http's upgrade: text messages out, masked as a client
// must; text messages in, also in continuation frames; ping answered, close answered.
function webSocket(adresse, beiNachricht, beiEnde) {
  const url = new URL(adresse);
  const schluessel = crypto.randomBytes(16).toString('base64');
  return new Promise((fertig, abgelehnt) => {
    const anfrage = http.request({
      host: url.hostname, port: url.port, path: url.pathname,
      headers: {
        Connection: 'Upgrade', Upgrade: 'websocket',
        'Sec-WebSocket-Key': schluessel, 'Sec-WebSocket-Version': '13',
      },
    });
    anfrage.on('error', abgelehnt);
    anfrage.on('response', (antwort) => abgelehnt(new Error(`no WebSocket at ${adresse}: HTTP ${antwort.statusCode}`)));
    anfrage.on('upgrade', (antwort, socket, kopf) => {
      const erwartet = crypto.createHash('sha1')
        .update(`${schluessel}258EAFA5-E914-47DA-95CA-C5AB0DC85B11`).digest('base64');
      if (antwort.headers['sec-websocket-accept'] !== erwartet) {
        socket.destroy();
        abgelehnt(new Error('the WebSocket handshake does not match its key'));
        return;
      }
      socket.setNoDelay(true);
      const rahmen = (opcode, nutzlast) => {
        const maske = crypto.randomBytes(4);
        const laenge = nutzlast.length;
        const kopfteil = laenge < 126 ? Buffer.from([0x80 | opcode, 0x80 | laenge])
          : laenge < 65536 ? Buffer.from([0x80 | opcode, 0x80 | 126, laenge >> 8, laenge & 255])
            : Buffer.concat([Buffer.from([0x80 | opcode, 0x80 | 127]),
              (() => { const b = Buffer.alloc(8); b.writeBigUInt64BE(BigInt(laenge)); return b; })()]);
        const maskiert = Buffer.alloc(laenge);
        for (let i = 0; i < laenge; i++) {
          maskiert[i] = nutzlast[i] ^ maske[i & 3];
        }
        if (!socket.destroyed) {
          socket.write(Buffer.concat([kopfteil, maske, maskiert]));
        }
      };
      let puffer = kopf && kopf.length ? Buffer.from(kopf) : Buffer.alloc(0);
      let teile = []; // a message's fragments so far
      let geschlossen = false;
      const lesen = () => {
        for (;;) {
          if (puffer.length < 2) {
            return;
          }
          const fin = (puffer[0] & 0x80) !== 0;
          const opcode = puffer[0] & 0x0f;
          const maskiert = (puffer[1] & 0x80) !== 0;
          let laenge = puffer[1] & 0x7f;
          let ab = 2;
          if (laenge === 126) {
            if (puffer.length < 4) return;
            laenge = puffer.readUInt16BE(2);
            ab = 4;
          } else if (laenge === 127) {
            if (puffer.length < 10) return;
            laenge = Number(puffer.readBigUInt64BE(2));
            ab = 10;
          }
          const maske = maskiert ? puffer.subarray(ab, ab + 4) : null;
          ab += maskiert ? 4 : 0;
          if (puffer.length < ab + laenge) {
            return;
          }
          const nutzlast = Buffer.from(puffer.subarray(ab, ab + laenge));
          if (maske) {
            for (let i = 0; i < nutzlast.length; i++) nutzlast[i] ^= maske[i & 3];
          }
          puffer = puffer.subarray(ab + laenge);
          if (opcode === 0x1 || opcode === 0x2 || opcode === 0x0) {
            teile.push(nutzlast);
            if (fin) {
              const text = Buffer.concat(teile).toString('utf8');
              teile = [];
              beiNachricht(text);
            }
          } else if (opcode === 0x9) {
            rahmen(0xa, nutzlast);
          } else if (opcode === 0x8) {
            if (!geschlossen) {
              geschlossen = true;
              rahmen(0x8, nutzlast.subarray(0, 2));
            }
            socket.end();
          }
        }
      };
      socket.on('data', (stueck) => {
        puffer = Buffer.concat([puffer, stueck]);
        lesen();
      });
      socket.on('close', () => beiEnde('the WebSocket closed'));
      socket.on('error', (e) => beiEnde(`the WebSocket failed: ${e.message}`));
      fertig({
        senden: (text) => rahmen(0x1, Buffer.from(text, 'utf8')),
        schliessen() {
          if (!geschlossen && !socket.destroyed) {
            geschlossen = true;
            rahmen(0x8, Buffer.from([0x03, 0xe8]));
          }
          socket.end();
        },
      });
      lesen();
    });
    anfrage.end();
  });
}

// Firefox quiet and cut off from the world: no updates, reports, first-run pages or lookups.
// Marionette's recommended settings (remote.prefs.recommended) come on top.
const firefoxEinstellungen = {
  'app.update.auto': false,
  'app.update.enabled': false,
  'app.update.checkInstallTime': false,
  'app.normandy.enabled': false,
  'browser.aboutwelcome.enabled': false,
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'browser.startup.page': 0,
  'browser.newtabpage.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'browser.safebrowsing.blockedURIs.enabled': false,
  'browser.search.update': false,
  'browser.sessionstore.resume_from_crash': false,
  'browser.tabs.warnOnClose': false,
  'browser.translations.enable': false,
  'datareporting.healthreport.uploadEnabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'extensions.update.enabled': false,
  'extensions.getAddons.cache.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.prefetch-next': false,
  'services.settings.server': 'http://127.0.0.1:9/',
  'toolkit.telemetry.enabled': false,
  'toolkit.telemetry.unified': false,
  'toolkit.telemetry.server': 'http://127.0.0.1:9/',
  'toolkit.startup.max_resumed_crashes': -1,
  'remote.prefs.recommended': true,
};

const bidiTasten = {
  Enter: '\uE007', Escape: '\uE00C', Tab: '\uE004', ' ': ' ', ArrowUp: '\uE013', ArrowDown: '\uE015',
  ArrowLeft: '\uE012', ArrowRight: '\uE014', Backspace: '\uE003',
};

function bidiTaste(key) {
  if (bidiTasten[key]) {
    return bidiTasten[key];
  }
  if (/^[a-zA-Z0-9]$/.test(key)) {
    return key;
  }
  throw new Error(`no such key: ${JSON.stringify(key)}`);
}

// The address Firefox prints on its standard error once BiDi listens.
function bidiAdresse(kind, programm) {
  return new Promise((fertig, abgelehnt) => {
    let text = '';
    const ende = (grund) => abgelehnt(new Error(`${programm}: ${grund}\n${text.slice(-2000)}`));
    kind.on('error', (e) => ende(`does not start: ${e.message}`));
    kind.on('exit', (code, signal) => ende(`ended before BiDi listened (${code ?? signal})`));
    kind.stderr.on('data', (stueck) => {
      text += stueck.toString('utf8');
      const treffer = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(text);
      if (treffer) {
        fertig(treffer[1]);
      }
    });
  });
}

async function firefoxStarten(programm, profil, fehler, kinder) {
  fs.writeFileSync(path.join(profil, 'user.js'), Object.entries(firefoxEinstellungen)
    .map(([name, wert]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(wert)});\n`).join(''));
  const kind = spawn(programm, [
    '--headless', '--no-remote', '--profile', profil, '--remote-debugging-port', '0',
  ], {
    stdio: ['ignore', 'ignore', 'pipe'],
    env: { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1', MOZ_DISABLE_CONTENT_SANDBOX: '1' },
  });
  kinder.push(kind);
  // Its standard error is read to its end, or a full pipe would stop the browser.
  const adresse = await begrenzt(bidiAdresse(kind, programm), 'firefox listening for BiDi');
  kind.stderr.resume();
  const leitung = new Leitung('firefox');
  kind.on('exit', (code, signal) => leitung.sterben(`the browser ended (${code ?? signal})`));
  const ws = await webSocket(`${adresse.replace(/\/$/, '')}/session`,
    (text) => leitung.empfangen(text), (grund) => leitung.sterben(grund));
  const senden = (method, params = {}) => begrenzt(leitung.fragen({ method, params }, ws.senden), method);

  await senden('session.new', { capabilities: { alwaysMatch: { acceptInsecureCerts: false } } });
  // A tab of its own, in the foreground: the tab Firefox starts with does not have the focus, and
  // there Space on a check box or Return on a button does nothing.
  const { context: kontext } = await senden('browsingContext.create', { type: 'tab', background: false });
  leitung.zuhoerer.push(({ method, params }) => {
    if (method === 'log.entryAdded' && params.level === 'error') {
      const art = params.type === 'javascript' ? 'exception' : `console.${params.method || 'error'}`;
      fehler.push(`${art}: ${params.text}`);
    } else if (method === 'browsingContext.userPromptOpened' && params.context === kontext) {
      // An alert would stop the page: it counts as an error and is dismissed.
      fehler.push(`${params.type}: ${params.message}`);
      senden('browsingContext.handleUserPrompt', { context: kontext, accept: true }).catch(() => {});
    }
  });
  await senden('session.subscribe', { events: ['log.entryAdded', 'browsingContext.userPromptOpened'] });

  let vorherId = null;
  const auswerten = async (ausdruck) => {
    const antwort = await senden('script.evaluate', {
      expression: alsJson(ausdruck), target: { context: kontext }, awaitPromise: true, resultOwnership: 'none',
    });
    if (antwort.type === 'exception') {
      throw new Error(antwort.exceptionDetails.text);
    }
    return JSON.parse(antwort.result.value);
  };
  const zeiger = (art, x, y) => senden('input.performActions', {
    context: kontext,
    actions: [{
      type: 'pointer', id: art, parameters: { pointerType: art },
      actions: [
        { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
        { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 },
      ],
    }],
  });
  return {
    kind,
    async laden(pfad, { vorher } = {}, basis) {
      if (vorherId) {
        await senden('script.removePreloadScript', { script: vorherId });
        vorherId = null;
      }
      if (vorher) {
        ({ script: vorherId } = await senden('script.addPreloadScript',
          { functionDeclaration: `() => {\n${vorher}\n}`, contexts: [kontext] }));
      }
      await senden('browsingContext.navigate', { context: kontext, url: basis + pfad, wait: 'complete' });
    },
    auswerten,
    klicken: (x, y) => zeiger('mouse', x, y),
    tippen: (x, y) => zeiger('touch', x, y),
    taste: (key) => senden('input.performActions', {
      context: kontext,
      actions: [{
        type: 'key', id: 'tastatur',
        actions: [{ type: 'keyDown', value: bidiTaste(key) }, { type: 'keyUp', value: bidiTaste(key) }],
      }],
    }),
    async groesse(breite, hoehe, dpr = 1) {
      await senden('browsingContext.setViewport',
        { context: kontext, viewport: { width: breite, height: hoehe }, devicePixelRatio: dpr });
    },
    async bildschirmfoto(datei) {
      const { data } = await senden('browsingContext.captureScreenshot', { context: kontext });
      fs.writeFileSync(datei, Buffer.from(data, 'base64'));
    },
    async beenden() {
      await senden('browser.close').catch(() => {});
      ws.schliessen();
    },
  };
}

// ---- one API for both ----------------------------------------------------------------------

const starter = { chromium: chromiumStarten, firefox: firefoxStarten };

async function browserStarten(art, programm, seitenOrdner, { breite = 1000, hoehe = 800, dpr = 1 } = {}) {
  if (!starter[art]) {
    throw new Error(`no such browser: ${art} (chromium or firefox)`);
  }
  const profil = fs.mkdtempSync(path.join(os.tmpdir(), `folvarix-${art}-`));
  const fehler = [];
  let server = null;
  let b = null;
  const kinder = [];
  const aufraeumen = async () => {
    if (b) {
      await Promise.race([b.beenden(), new Promise((f) => setTimeout(f, 10000))]);
    }
    // A browser that does not end when asked, or never answered, is ended.
    for (const kind of kinder) {
      const ende = prozessEnde(kind);
      const uhr = setTimeout(() => kind.kill('SIGKILL'), b ? 10000 : 0);
      await ende;
      clearTimeout(uhr);
    }
    if (server) {
      server.closeAllConnections?.();
      await new Promise((fertig) => server.close(fertig));
    }
    fs.rmSync(profil, { recursive: true, force: true, maxRetries: 3 });
  };
  try {
    server = await dienen(seitenOrdner);
    b = await starter[art](programm, profil, fehler, kinder);
    await b.groesse(breite, hoehe, dpr);
  } catch (e) {
    await aufraeumen().catch(() => {});
    throw e;
  }
  const basis = `http://127.0.0.1:${server.address().port}`;
  return {
    art,
    fehler,
    basis,
    laden: (pfad, optionen = {}) => b.laden(pfad, optionen, basis),
    auswerten: (ausdruck) => b.auswerten(ausdruck),
    async warten(ausdruck, was = ausdruck) {
      try {
        return await b.auswerten(abwarten(ausdruck));
      } catch (e) {
        throw new Error(`not reached in ${grenze / 1000} s: ${was} (${e.message})`);
      }
    },
    klicken: (x, y) => b.klicken(x, y),
    tippen: (x, y) => b.tippen(x, y),
    taste: (key) => b.taste(key),
    groesse: (w, h, d = 1) => b.groesse(w, h, d),
    bildschirmfoto: (datei) => b.bildschirmfoto(datei),
    // The page's server gone for good, its open connections too; the page's address stays.
    async serverBeenden() {
      const s = server;
      server = null;
      s.closeAllConnections?.();
      await new Promise((fertig) => s.close(fertig));
    },
    schliessen: aufraeumen,
  };
}

module.exports = { browserStarten, dienen, grenze };
