'use strict';
// The page in a real browser: chromium, headless, driven over its DevTools pipe. It loads the
// page, presses a cell of the board and reads the board's pixels back: the first player's ball
// must be in the pressed cell, the indicator must show the second player, and the page must have
// written no error to its console.
//
//   node im_browser.js CHROMIUM PAGE_FOLDER
//
// Every wait is for something the page shows; the limit only turns a hang into a failure.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const chromium = process.argv[2];
const ordner = path.resolve(process.argv[3]);
const grenze = 60000; // ms until a missing condition counts as a failure

const arten = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
};

// The page's folder, served on 127.0.0.1 at a free port.
function dienen() {
  const server = http.createServer((anfrage, antwort) => {
    const name = path.join(ordner, decodeURIComponent(new URL(anfrage.url, 'http://x').pathname));
    const datei = name.endsWith('/') ? path.join(name, 'index.html') : name;
    fs.readFile(datei, (fehler, inhalt) => {
      if (fehler || !datei.startsWith(ordner)) {
        antwort.writeHead(404).end();
        return;
      }
      const art = arten[path.extname(datei)] || 'application/octet-stream';
      antwort.writeHead(200, { 'Content-Type': art });
      antwort.end(inhalt);
    });
  });
  return new Promise((fertig) => server.listen(0, '127.0.0.1', () => fertig(server)));
}

// The browser with its DevTools on file descriptors 3 (to it) and 4 (from it), messages ended by NUL.
function browserStarten(profil) {
  const kind = spawn(chromium, [
    '--headless=new', '--no-sandbox', '--disable-gpu', '--remote-debugging-pipe',
    '--no-first-run', '--no-default-browser-check', '--hide-scrollbars', `--user-data-dir=${profil}`,
    '--window-size=1000,800', 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  let naechste = 1;
  const offen = new Map();
  const zuhoerer = [];
  let rest = '';
  // A browser that cannot start, or ends, fails every question still open and every later one.
  let tot = null;
  const sterben = (grund) => {
    tot = tot || new Error(grund);
    offen.forEach(({ abgelehnt }) => abgelehnt(tot));
    offen.clear();
  };
  kind.on('error', (fehler) => sterben(`${chromium} does not start: ${fehler.message}`));
  kind.on('exit', (code, signal) => sterben(`the browser ended (${code ?? signal})`));
  kind.stdio[3].on('error', () => sterben('the browser took no command'));
  kind.stdio[4].on('data', (stueck) => {
    const teile = (rest + stueck.toString('utf8')).split('\0');
    rest = teile.pop();
    for (const teil of teile) {
      const nachricht = JSON.parse(teil);
      if (nachricht.id && offen.has(nachricht.id)) {
        const { fertig, abgelehnt } = offen.get(nachricht.id);
        offen.delete(nachricht.id);
        if (nachricht.error) {
          abgelehnt(new Error(JSON.stringify(nachricht.error)));
        } else {
          fertig(nachricht.result);
        }
      } else if (nachricht.method) {
        zuhoerer.forEach((z) => z(nachricht));
      }
    }
  });
  const senden = (method, params = {}, sessionId = undefined) => new Promise((fertig, abgelehnt) => {
    if (tot) {
      abgelehnt(tot);
      return;
    }
    const id = naechste++;
    offen.set(id, { fertig, abgelehnt });
    kind.stdio[3].write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
  });
  return { kind, senden, zuhoerer };
}

async function main() {
  const profil = fs.mkdtempSync(path.join(os.tmpdir(), 'folvarix-browser-'));
  const server = await dienen();
  const browser = browserStarten(profil);
  const meldungen = [];
  let ergebnis = 1;
  try {
    const { senden, zuhoerer } = browser;
    const { targetId } = await senden('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await senden('Target.attachToTarget', { targetId, flatten: true });
    const s = (method, params) => senden(method, params, sessionId);
    // Errors only: the test's own reading of pixels makes chromium warn about readbacks.
    zuhoerer.push(({ method, params }) => {
      if (method === 'Runtime.exceptionThrown') {
        const d = params.exceptionDetails;
        meldungen.push(`exception: ${d.exception?.description || d.text}`);
      } else if (method === 'Runtime.consoleAPICalled' && ['error', 'assert'].includes(params.type)) {
        const teile = params.args.map((a) => a.value ?? a.description);
        meldungen.push(`console.${params.type}: ${teile.join(' ')}`);
      } else if (method === 'Log.entryAdded' && params.entry.level === 'error') {
        meldungen.push(`log error: ${params.entry.text} ${params.entry.url || ''}`);
      }
    });
    await s('Runtime.enable');
    await s('Log.enable');
    await s('Page.enable');
    await s('Emulation.setDeviceMetricsOverride',
      { width: 1000, height: 800, deviceScaleFactor: 1, mobile: false });
    await s('Page.navigate', { url: `http://127.0.0.1:${server.address().port}/` });

    // An expression evaluated in the page until it is true, on every frame the page draws.
    const abwarten = async (was, ausdruck) => {
      const { result, exceptionDetails } = await s('Runtime.evaluate', {
        expression: `new Promise((fertig, abgelehnt) => {
          const ende = performance.now() + ${grenze};
          const pruefen = () => {
            let wert;
            try { wert = (${ausdruck}); } catch (e) { wert = false; }
            if (wert) { fertig(wert); } else if (performance.now() > ende) { abgelehnt(new Error('too long')); }
            else { requestAnimationFrame(pruefen); }
          };
          pruefen();
        })`,
        awaitPromise: true, returnByValue: true,
      });
      if (exceptionDetails) {
        throw new Error(`not reached: ${was}`);
      }
      return result.value;
    };
    const auswerten = async (ausdruck) =>
      (await s('Runtime.evaluate', { expression: ausdruck, returnByValue: true })).result.value;

    await abwarten('the page is ready', "document.body.dataset.bereit === '1'");

    // Where the board canvas is, and the colours the page shows around a point of it.
    const brett = await auswerten(`(() => { const r = document.getElementById('PB1').getBoundingClientRect();
      return { x: r.left, y: r.top, breite: r.width, hoehe: r.height }; })()`);
    const farbenUm = (x, y, radius) => `(() => {
      const d = document.getElementById('PB1').getContext('2d')
        .getImageData(${x} - ${radius}, ${y} - ${radius}, 2 * ${radius} + 1, 2 * ${radius} + 1).data;
      const zahl = {};
      for (let i = 0; i < d.length; i += 4) {
        const k = d[i] + ',' + d[i + 1] + ',' + d[i + 2];
        zahl[k] = (zahl[k] || 0) + 1;
      }
      return zahl;
    })()`;
    // The middle of the board is the middle of its middle cell, whatever the cell size.
    const mx = Math.floor(brett.breite / 2);
    const my = Math.floor(brett.hoehe / 2);
    const rot = '255,0,0';
    const vorher = await auswerten(farbenUm(mx, my, 4));
    if (vorher[rot]) {
      throw new Error(`the board's middle holds red before the press: ${JSON.stringify(vorher)}`);
    }
    for (const type of ['mousePressed', 'mouseReleased']) {
      await s('Input.dispatchMouseEvent',
        { type, x: brett.x + mx, y: brett.y + my, button: 'left', clickCount: 1 });
    }
    // A ball is a filled ellipse in the cell's middle: its colour must cover the middle's 9×9 pixels.
    const nachher = await abwarten('the ball in the pressed cell', `(() => {
      const z = ${farbenUm(mx, my, 4)}; return z['${rot}'] === 9 * 9 ? z : false; })()`);
    console.log(`pressed cell: ${JSON.stringify(nachher)}`);
    // The indicator next to "nächster Spieler", in the band above the grid, now shows the second
    // player's colour (magenta).
    const anzeige = await auswerten(`(() => {
      const d = document.getElementById('PB1').getContext('2d')
        .getImageData(0, 0, ${brett.breite}, 32).data;
      let magenta = 0, rotes = 0;
      for (let i = 0; i < d.length; i += 4) {
        if (d[i] === 255 && d[i + 1] === 0 && d[i + 2] === 255) magenta++;
        if (d[i] === 255 && d[i + 1] === 0 && d[i + 2] === 0) rotes++;
      }
      return { magenta, rotes };
    })()`);
    if (!(anzeige.magenta > 50 && anzeige.rotes === 0)) {
      throw new Error(`the indicator does not show the second player: ${JSON.stringify(anzeige)}`);
    }
    if (meldungen.length > 0) {
      throw new Error(`the page reported:\n${meldungen.join('\n')}`);
    }
    console.log('ok: the ball in the pressed cell, the second player next, a clean console');
    ergebnis = 0;
  } catch (fehler) {
    console.error(`FAILED: ${fehler.message}`);
    if (meldungen.length > 0) {
      console.error(meldungen.join('\n'));
    }
  } finally {
    if (browser.kind.exitCode === null && browser.kind.signalCode === null && browser.kind.pid) {
      const ende = new Promise((fertig) => browser.kind.on('exit', fertig));
      browser.kind.kill();
      await ende;
    }
    server.close();
    fs.rmSync(profil, { recursive: true, force: true });
  }
  process.exit(ergebnis);
}

main();
