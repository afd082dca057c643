'use strict';
// The page's stock for offline play, checked on the built page: its service worker keeps every file
// the page and its parts ask for and every file of the folder (a file added to the page and not to
// the stock fails here), the whole folder stays small, a change of any file renames the stock, and
// the worker, run here against a cache of the test's own, keeps and answers what it should and
// nothing else.
//
//   node vorrat_pruefen.js PAGE_FOLDER CMAKE VORRAT_CMAKE VORRAT_JS
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const vm = require('node:vm');

const [ordner, cmake, skript, vorlage] = process.argv.slice(2).map((p) => path.resolve(p));
const obergrenze = 300 * 1024; // bytes of the whole folder
const fehler = [];
const pruefen = (bedingung, text) => {
  if (!bedingung) {
    fehler.push(text);
  }
};

// The worker as a browser runs it for a page at http://127.0.0.1:8765/spiel/: its handlers, and
// the caches of that origin with what the worker did to them.
function workerLaden(quelle, vorhandeneCaches = []) {
  const handler = {};
  const caches = new Map(vorhandeneCaches.map((n) => [n, new Map()]));
  const protokoll = { geholt: [], ohneHttpCache: true, uebernommen: false };
  const vorrat = (name) => ({
    addAll: async (anfragen) => {
      for (const a of anfragen) {
        protokoll.ohneHttpCache = protokoll.ohneHttpCache && a.cache === 'reload';
        caches.get(name).set(a.url, `inhalt von ${a.url}`);
      }
    },
    match: async (url) => caches.get(name).get(String(url)),
    put: async () => { throw new Error('the worker put something into its cache'); },
  });
  const kontext = {
    URL, console, Promise,
    Request: class {
      constructor(url, optionen = {}) {
        this.url = String(url);
        this.cache = optionen.cache;
      }
    },
    fetch: async (anfrage) => {
      protokoll.geholt.push(anfrage.url);
      return `netz: ${anfrage.url}`;
    },
    caches: {
      open: async (name) => {
        if (!caches.has(name)) {
          caches.set(name, new Map());
        }
        return vorrat(name);
      },
      keys: async () => [...caches.keys()],
      delete: async (name) => caches.delete(name),
    },
    self: {
      location: new URL('http://127.0.0.1:8765/spiel/vorrat.js'),
      addEventListener: (art, f) => { handler[art] = f; },
      skipWaiting: async () => {},
      clients: { claim: async () => { protokoll.uebernommen = true; } },
    },
  };
  vm.runInNewContext(quelle, kontext, { filename: 'vorrat.js' });
  // An event's handler run to its end: what it waited for, and its answer if it gave one.
  const ausloesen = async (art, daten = {}) => {
    let warten = Promise.resolve();
    let antwort;
    handler[art]({ ...daten, waitUntil: (p) => { warten = p; }, respondWith: (p) => { antwort = p; } });
    await warten;
    return antwort === undefined ? undefined : await antwort;
  };
  return { caches, protokoll, ausloesen };
}

async function main() {
  const quelle = fs.readFileSync(path.join(ordner, 'vorrat.js'), 'utf8');
  const worker = workerLaden(quelle, ['folvarix http://127.0.0.1:8765/spiel/ 0123456789abcdef',
    'folvarix http://127.0.0.1:8765/andere/ 0123456789abcdef', 'fremd']);
  await worker.ausloesen('install');
  const eigene = [...worker.caches.keys()].filter((n) => !n.endsWith('0123456789abcdef')
    && /^folvarix http:\/\/127\.0\.0\.1:8765\/spiel\/ [0-9a-f]{16}$/.test(n));
  pruefen(eigene.length === 1,
    `the worker's cache is not named by the folder and a build's hash: ${[...worker.caches.keys()]}`);
  const name = eigene[0];
  const basis = 'http://127.0.0.1:8765/spiel/';
  const stock = [...(worker.caches.get(name)?.keys() || [])].map((url) => url.slice(basis.length));
  pruefen(worker.protokoll.ohneHttpCache, 'the stock was fetched through the HTTP cache');

  // Every file of the folder is kept, and every kept file is in the folder; the worker itself is
  // the one file apart.
  const imOrdner = fs.readdirSync(ordner).filter((d) => d !== 'vorrat.js');
  for (const datei of imOrdner) {
    pruefen(stock.includes(datei), `${datei} is in the page's folder but not in the worker's stock`);
  }
  for (const datei of stock) {
    pruefen(imOrdner.includes(datei), `the worker keeps ${datei}, which the page's folder lacks`);
  }
  // What the page and its parts ask for.
  const lesen = (datei) => fs.readFileSync(path.join(ordner, datei), 'utf8');
  const verweise = [];
  for (const [, url] of lesen('index.html').matchAll(/\b(?:src|href)="([^"]*)"/g)) {
    verweise.push(['index.html', url]);
  }
  for (const [, url] of lesen('seite.css').matchAll(/url\(\s*['"]?([^'")]*)/g)) {
    verweise.push(['seite.css', url]);
  }
  for (const [, url] of lesen('folvarix.js').matchAll(/["']([\w.-]+\.wasm)["']/g)) {
    verweise.push(['folvarix.js', url]);
  }
  const manifest = JSON.parse(lesen('folvarix.webmanifest'));
  for (const symbol of manifest.icons) {
    verweise.push(['folvarix.webmanifest', symbol.src]);
  }
  pruefen(verweise.some(([, url]) => url === 'folvarix.wasm'), 'no reference to folvarix.wasm found');
  for (const [von, url] of verweise) {
    const ziel = new URL(url, basis).href;
    pruefen(ziel.startsWith(basis) && stock.includes(ziel.slice(basis.length)),
      `${von} asks for ${url}, which the worker does not keep`);
  }
  pruefen(manifest.start_url === './' && manifest.scope === './',
    'the manifest does not start in the page\'s folder');

  // After activation only this build's cache of this folder is left beside the caches of others.
  await worker.ausloesen('activate');
  pruefen([...worker.caches.keys()].sort().join('|') === [name, 'fremd',
    'folvarix http://127.0.0.1:8765/andere/ 0123456789abcdef'].sort().join('|'),
  `caches after activation: ${[...worker.caches.keys()]}`);
  pruefen(worker.protokoll.uebernommen, 'the worker does not take over the open page');

  // Requests: the kept files from the cache (the folder itself is index.html), anything else left
  // to the network, unanswered.
  const faelle = [
    ['GET', basis, `inhalt von ${basis}index.html`],
    ['GET', `${basis}?x=1`, `inhalt von ${basis}index.html`],
    ['GET', `${basis}folvarix.wasm`, `inhalt von ${basis}folvarix.wasm`],
    ['GET', `${basis}symbol-512.png`, `inhalt von ${basis}symbol-512.png`],
    ['GET', `${basis}vorrat.js`, undefined],
    ['GET', `${basis}favicon.ico`, undefined],
    ['GET', `${basis}unter/folvarix.wasm`, undefined],
    ['GET', 'http://127.0.0.1:8765/andere/folvarix.wasm', undefined],
    ['GET', 'http://127.0.0.1:9999/spiel/folvarix.wasm', undefined],
    ['POST', `${basis}index.html`, undefined],
  ];
  for (const [method, url, erwartet] of faelle) {
    const antwort = await worker.ausloesen('fetch', { request: { method, url } });
    pruefen(antwort === erwartet, `${method} ${url}: answered ${antwort}, expected ${erwartet}`);
  }
  // A file missing from the cache (a browser may drop it) still comes, from the network.
  worker.caches.get(name).delete(`${basis}seite.css`);
  const nachgeholt = await worker.ausloesen('fetch', { request: { method: 'GET', url: `${basis}seite.css` } });
  pruefen(nachgeholt === `netz: ${basis}seite.css`, `a file missing from the cache: ${nachgeholt}`);

  // A change of one byte of any kept file renames the stock.
  const kopie = fs.mkdtempSync(path.join(os.tmpdir(), 'folvarix-vorrat-'));
  try {
    const stand = (datei) => fs.readFileSync(path.join(kopie, datei), 'utf8')
      .match(/const stand = '([^']*)'/)[1];
    for (const datei of stock) {
      fs.copyFileSync(path.join(ordner, datei), path.join(kopie, datei));
    }
    const schreiben = (ziel) => execFileSync(cmake, [`-DFOLDER=${kopie}`, `-DFILES=${stock.join(',')}`,
      `-DTEMPLATE=${vorlage}`, `-DOUTPUT=${path.join(kopie, ziel)}`, '-P', skript]);
    schreiben('vorher.js');
    pruefen(`folvarix ${basis} ${stand('vorher.js')}` === name,
      'the stock\'s name is not the hash of its files');
    for (const datei of ['index.html', 'folvarix.wasm']) {
      const inhalt = fs.readFileSync(path.join(kopie, datei));
      inhalt[0] ^= 1;
      fs.writeFileSync(path.join(kopie, datei), inhalt);
      schreiben('nachher.js');
      pruefen(stand('nachher.js') !== stand('vorher.js'), `a change of ${datei} keeps the stock's name`);
      inhalt[0] ^= 1;
      fs.writeFileSync(path.join(kopie, datei), inhalt);
    }
  } finally {
    fs.rmSync(kopie, { recursive: true, force: true });
  }

  // The size of everything served.
  const groessen = fs.readdirSync(ordner).map((d) => [d, fs.statSync(path.join(ordner, d)).size]);
  const summe = groessen.reduce((s, [, g]) => s + g, 0);
  console.log(groessen.map(([d, g]) => `${d}: ${g}`).join('\n'));
  console.log(`together: ${summe} bytes of at most ${obergrenze}`);
  pruefen(summe <= obergrenze, `the page's folder holds ${summe} bytes, more than ${obergrenze}`);

  if (fehler.length > 0) {
    console.error(`FAILED:\n${fehler.join('\n')}`);
    process.exit(1);
  }
  console.log(`ok: ${stock.length} files kept, every one the page asks for`);
}

main().catch((f) => {
  console.error(`FAILED: ${f.stack}`);
  process.exit(1);
});
