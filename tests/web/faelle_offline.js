'use strict';
// The page without its server: once loaded, its service worker (vorrat.js) keeps it, and the page
// loads and plays again with the server gone. Each scenario gets a started browser (browser.js),
// whose seite.serverBeenden() ends the page's server for good, and throws at the first thing the
// page shows otherwise.

const rot = '255,0,0'; // the first player's ball

// The colours of the board canvas's pixels around (x, y), counted.
const farbenUm = (x, y, radius) => `(() => {
  const d = document.getElementById('PB1').getContext('2d')
    .getImageData(${x - radius}, ${y - radius}, ${2 * radius + 1}, ${2 * radius + 1}).data;
  const zahl = {};
  for (let i = 0; i < d.length; i += 4) {
    const k = d[i] + ',' + d[i + 1] + ',' + d[i + 2];
    zahl[k] = (zahl[k] || 0) + 1;
  }
  return zahl;
})()`;

async function bereit(seite, wann) {
  await seite.warten("document.body.dataset.bereit === '1'", `the page is ready ${wann}`);
}

// The worker kept the page and answers for it: active, in charge of this page, with the page and
// the game in its one cache.
async function gehalten(seite, wann) {
  await seite.warten("navigator.serviceWorker.controller?.state === 'activated'",
    `the service worker in charge of the page ${wann}`);
  const vorrat = await seite.auswerten(`(async () => {
    const namen = await caches.keys();
    const dateien = [];
    for (const name of namen) {
      for (const anfrage of await (await caches.open(name)).keys()) {
        dateien.push(new URL(anfrage.url).pathname.split('/').pop());
      }
    }
    return { namen: namen.length, dateien };
  })()`);
  if (vorrat.namen !== 1 || !['index.html', 'folvarix.wasm'].every((d) => vorrat.dateien.includes(d))) {
    throw new Error(`the page's cache ${wann}: ${JSON.stringify(vorrat)}`);
  }
}

// A press in the board's middle cell puts the first player's ball there, on a new page.
async function mitteSpielen(seite, wann) {
  const brett = await seite.auswerten(`(() => {
    const r = document.getElementById('PB1').getBoundingClientRect();
    return { x: r.left, y: r.top, breite: r.width, hoehe: r.height };
  })()`);
  const mx = Math.floor(brett.breite / 2);
  const my = Math.floor(brett.hoehe / 2);
  const vorher = await seite.auswerten(farbenUm(mx, my, 4));
  if (vorher[rot]) {
    throw new Error(`the board's middle holds red before the press ${wann}: ${JSON.stringify(vorher)}`);
  }
  await seite.klicken(brett.x + mx, brett.y + my);
  await seite.warten(`(${farbenUm(mx, my, 4)})['${rot}'] === 9 * 9`, `the ball in the pressed cell ${wann}`);
}

// Loaded once with the server, then loaded again and played without it.
async function ohneServer(seite) {
  await seite.laden('/');
  await bereit(seite, 'with the server');
  await gehalten(seite, 'after the first load');
  await seite.serverBeenden();
  await seite.laden('/');
  await bereit(seite, 'without the server');
  await gehalten(seite, 'after loading without the server');
  // With the server gone, the page could only come from the worker's stock: a page the worker
  // controls had its load and every request of it go through the worker (the test's server sends
  // nothing the browser's own cache could keep).
  await mitteSpielen(seite, 'without the server');
  if (seite.fehler.length > 0) {
    throw new Error(`the page reported:\n${seite.fehler.join('\n')}`);
  }
}

module.exports = { ohneServer };
