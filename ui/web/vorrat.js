'use strict';
// The page's stock for playing offline: a service worker beside the page, so that its scope is the
// page's folder. It keeps every file the page needs in one cache, named by the build (a hash of the
// files' contents that the build writes in below), and answers the page's requests for them from
// there; a new build brings a new name, a new cache, and the old one goes. Nothing else is kept:
// any other request goes to the network as if no worker were there.
const stand = '@FOLVARIX_STAND@';
const dateien = '@FOLVARIX_DATEIEN@'.split(' ');

// The page's folder: the caches of a page served from another folder of the same origin are that
// page's, not ours.
const ordner = new URL('./', self.location);
const praefix = `folvarix ${ordner.href} `;
const name = praefix + stand;

// The file of the stock that a request asks for, or null. The folder itself is its index.html.
function dateiFuer(anfrage) {
  if (anfrage.method !== 'GET') {
    return null;
  }
  const url = new URL(anfrage.url);
  if (url.origin !== ordner.origin || !url.pathname.startsWith(ordner.pathname)) {
    return null;
  }
  const datei = url.pathname.slice(ordner.pathname.length) || 'index.html';
  return dateien.includes(datei) ? datei : null;
}

self.addEventListener('install', (ereignis) => {
  // Past the browser's HTTP cache, so that no file of an older build slips into this build's stock.
  ereignis.waitUntil(caches.open(name)
    .then((vorrat) => vorrat.addAll(
      dateien.map((datei) => new Request(new URL(datei, ordner), { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (ereignis) => {
  ereignis.waitUntil(caches.keys()
    .then((namen) => Promise.all(namen
      .filter((n) => n.startsWith(praefix) && n !== name)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (ereignis) => {
  const datei = dateiFuer(ereignis.request);
  if (datei === null) {
    return;
  }
  ereignis.respondWith(caches.open(name)
    .then((vorrat) => vorrat.match(new URL(datei, ordner)))
    .then((antwort) => antwort || fetch(ereignis.request)));
});
