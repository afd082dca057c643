'use strict';
// What a player expects of the page beyond the form's own layout: it fits any window without
// scrolling, its board is crisp at the device's pixel ratio, a tap plays the cell under the
// finger, and the board is a grid for screen readers and the keyboard. Each case takes a page of
// the browser driver (laden, auswerten, warten, klicken, tippen, taste, groesse, bildschirmfoto,
// fehler) and the page's address, and throws on a fault.
const fs = require('node:fs');

function pruefen(bedingung, text) {
  if (!bedingung) {
    throw new Error(text);
  }
}

async function ohneFehler(seite) {
  pruefen(seite.fehler.length === 0, `the page reported:\n${seite.fehler.join('\n')}`);
}

// The board's canvas and its cells as the page shows them, in CSS pixels of the viewport.
const brettUndZellen = `(() => {
  const kasten = (e) => { const r = e.getBoundingClientRect();
    return { links: r.left, oben: r.top, breite: r.width, hoehe: r.height }; };
  const brett = document.getElementById('PB1');
  const gitter = document.querySelector('[role=grid]');
  return {
    brett: { ...kasten(brett), pixelBreite: brett.width, pixelHoehe: brett.height },
    dpr: window.devicePixelRatio,
    reihen: [...gitter.children].map((reihe) => ({
      rolle: reihe.getAttribute('role'),
      zellen: [...reihe.children].map((z) => ({ ...kasten(z), rolle: z.getAttribute('role'),
        name: z.getAttribute('aria-label') })),
    })),
  };
})()`;

const zelleGenannt = (spalte, zeile, name) => `[...document.querySelectorAll('[role=gridcell]')]
  .some((z) => z.getAttribute('aria-label') === ${JSON.stringify(`Spalte ${spalte}, Zeile ${zeile}: ${name}`)})`;

// The form within the viewport, centred, as large as the dpi steps allow, and nothing to scroll:
// at a desktop window, a phone's and a small one's.
async function passtInsFenster(seite, adresse) {
  for (const [breite, hoehe, dpr] of [[800, 600, 1], [360, 640, 1], [360, 640, 3], [1600, 1000, 1.25]]) {
    await seite.groesse(breite, hoehe, dpr);
    await seite.laden(adresse);
    const m = await seite.auswerten(`(() => {
      const r = document.getElementById('fenster').getBoundingClientRect();
      const d = document.documentElement;
      return { links: r.left, oben: r.top, rechts: r.right, unten: r.bottom, weit: d.clientWidth,
        hoch: d.clientHeight, scrollBreite: d.scrollWidth, scrollHoehe: d.scrollHeight,
        form: [document.getElementById('fenster').offsetWidth, document.getElementById('fenster').offsetHeight] };
    })()`);
    const fall = `${breite}x${hoehe} at ${dpr}: ${JSON.stringify(m)}`;
    pruefen(m.weit === breite && m.hoch === hoehe, `the viewport is not the one asked for: ${fall}`);
    pruefen(m.scrollBreite <= m.weit && m.scrollHoehe <= m.hoch, `the page scrolls: ${fall}`);
    pruefen(m.links >= 0 && m.oben >= 0 && m.rechts <= m.weit && m.unten <= m.hoch,
      `the form lies outside the viewport: ${fall}`);
    // Each margin is placed on a device pixel, so the two differ by at most one.
    pruefen(Math.abs(m.links - (m.weit - m.rechts)) <= 1 / dpr + 1e-6
      && Math.abs(m.oben - (m.hoch - m.unten)) <= 1 / dpr + 1e-6, `the form is not centred: ${fall}`);
    // The scale is a whole dpi: the form falls short of the fitting side by less than one step.
    const [fb, fh] = m.form;
    const fehltBreite = m.weit - (m.rechts - m.links);
    const fehltHoehe = m.hoch - (m.unten - m.oben);
    pruefen(fehltBreite <= fb / (96 * dpr) + 1e-6 || fehltHoehe <= fh / (96 * dpr) + 1e-6,
      `the form does not fill the viewport: ${fall}`);
  }
  await ohneFehler(seite);
}

// At device pixel ratio 2 the screen shows the board's picture pixel for pixel, nothing stretched
// or smoothed, at a scale down and one up; every cell's inside is one colour there.
async function scharfAmGeraet(seite, adresse, ordner = require('node:os').tmpdir()) {
  for (const [breite, hoehe, dpr] of [[800, 600, 2], [1600, 1000, 2]]) {
    await seite.groesse(breite, hoehe, dpr);
    await seite.laden(adresse);
    const b = await seite.auswerten(brettUndZellen);
    const fall = `${breite}x${hoehe} at ${dpr}`;
    // The canvas's pixels are the device's: its box on the screen covers as many device pixels
    // as its picture has, to the nearest whole one.
    pruefen(Math.round(b.brett.breite * dpr) === b.brett.pixelBreite
      && Math.round(b.brett.hoehe * dpr) === b.brett.pixelHoehe,
    `${fall}: the board's picture of ${b.brett.pixelBreite}x${b.brett.pixelHoehe} is shown at ` +
      `${b.brett.breite * dpr}x${b.brett.hoehe * dpr} device pixels`);
    const datei = `${ordner}/${seite.art}-scharf-${breite}x${hoehe}-${dpr}.png`;
    await seite.bildschirmfoto(datei);
    const png = fs.readFileSync(datei).toString('base64');
    // The screenshot decoded in the page and laid over the canvas's own pixels.
    const v = await seite.auswerten(`(async () => {
      const brett = document.getElementById('PB1');
      const r = brett.getBoundingClientRect();
      const x0 = Math.round(r.left * ${dpr});
      const y0 = Math.round(r.top * ${dpr});
      const blob = await (await fetch('data:image/png;base64,${png}')).blob();
      const foto = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const leinwand = new OffscreenCanvas(brett.width, brett.height);
      const ctx = leinwand.getContext('2d');
      ctx.drawImage(foto, -x0, -y0);
      const gezeigt = ctx.getImageData(0, 0, brett.width, brett.height).data;
      const gemalt = brett.getContext('2d').getImageData(0, 0, brett.width, brett.height).data;
      let anders = 0;
      let erstes = null;
      for (let i = 0; i < gemalt.length; i += 4) {
        if (gemalt[i] !== gezeigt[i] || gemalt[i + 1] !== gezeigt[i + 1] || gemalt[i + 2] !== gezeigt[i + 2]) {
          anders++;
          erstes = erstes ?? [(i / 4) % brett.width, Math.floor(i / 4 / brett.width)];
        }
      }
      // Each cell's tile: its outlines black, all the rest of it one colour.
      let bunteZellen = 0;
      for (const z of document.querySelectorAll('[role=gridcell]')) {
        const k = z.getBoundingClientRect();
        const [l, o] = [Math.round((k.left - r.left) * ${dpr}), Math.round((k.top - r.top) * ${dpr})];
        const [b, h] = [Math.round(k.width * ${dpr}), Math.round(k.height * ${dpr})];
        const farben = new Set();
        for (let y = o; y < o + h; ++y) {
          for (let x = l; x < l + b; ++x) {
            const i = (y * brett.width + x) * 4;
            const f = gezeigt[i] + ',' + gezeigt[i + 1] + ',' + gezeigt[i + 2];
            if (f !== '0,0,0') farben.add(f);
          }
        }
        bunteZellen += farben.size !== 1;
      }
      return { anders, erstes, bunteZellen, zellen: document.querySelectorAll('[role=gridcell]').length };
    })()`);
    pruefen(v.anders === 0, `${fall}: ${v.anders} pixels of the board differ on the screen from its ` +
      `picture, the first at ${v.erstes} (${datei})`);
    pruefen(v.zellen === 225 && v.bunteZellen === 0,
      `${fall}: ${v.bunteZellen} of ${v.zellen} cells are not one colour inside (${datei})`);
  }
  await ohneFehler(seite);
}

// A tap on a phone plays the cell under the finger, once: the cell's name then tells player 1's
// ball, player 2 moves next, and no other cell changed. Near a cell's corner as in its middle.
async function tippSpieltDieZelle(seite, adresse) {
  await seite.groesse(360, 640, 3);
  await seite.laden(adresse);
  const b = await seite.auswerten(brettUndZellen);
  const faelle = [
    { spalte: 3, zeile: 2, x: 0.5, y: 0.5 },
    { spalte: 7, zeile: 11, x: 0.9, y: 0.1 }, // the second player's move
  ];
  for (const [i, f] of faelle.entries()) {
    const z = b.reihen[f.zeile - 1].zellen[f.spalte - 1];
    await seite.tippen(z.links + z.breite * f.x, z.oben + z.hoehe * f.y);
    const spieler = i + 1;
    await seite.warten(zelleGenannt(f.spalte, f.zeile, `Spieler ${spieler}, 1 Kugel`));
    await seite.warten(`document.querySelector('[role=grid]').getAttribute('aria-description')
      === 'nächster Spieler: Spieler ${spieler + 1}'`);
  }
  const nachher = await seite.auswerten(brettUndZellen);
  const belegt = nachher.reihen.flatMap((r) => r.zellen).filter((z) => !z.name.endsWith(': leer'));
  pruefen(belegt.length === 2, `the taps changed other cells: ${belegt.map((z) => z.name).join('; ')}`);
  await ohneFehler(seite);
}

// The board as a grid: 15 rows of 15 cells in order, each named as it says and lying over its
// square as painted (its left and top edge on the square's outline, its right and bottom edge
// on the next one's); one Tab stop after "Neues Spiel", the arrow keys move in it, Enter and
// Space play the cell, and the live region tells what the move did.
async function brettAlsGitter(seite, adresse) {
  await seite.groesse(1000, 800, 1.5);
  await seite.laden(adresse);
  const b = await seite.auswerten(brettUndZellen);
  pruefen(b.reihen.length === 15, `${b.reihen.length} rows`);
  const linien = await seite.auswerten(`(() => {
    const brett = document.getElementById('PB1');
    const r = brett.getBoundingClientRect();
    const d = brett.getContext('2d').getImageData(0, 0, brett.width, brett.height).data;
    const schwarz = (x, y) => { const i = (y * brett.width + x) * 4; return d[i] + d[i + 1] + d[i + 2] === 0; };
    const falsch = [];
    document.querySelectorAll('[role=gridcell]').forEach((z, n) => {
      const k = z.getBoundingClientRect();
      const rand = [k.left, k.top, k.right, k.bottom].map((v, j) => (v - (j % 2 ? r.top : r.left)) * ${b.dpr});
      const [l, o, re, u] = rand.map(Math.round);
      // Within half a device pixel of a whole one.
      if (rand.some((v, j) => Math.abs(v - [l, o, re, u][j]) > 0.5)) falsch.push([n, 'off a pixel', rand]);
      const my = Math.floor((o + u) / 2);
      const mx = Math.floor((l + re) / 2);
      const soll = [[l, my, true], [l - 1, my, false], [re, my, true], [re - 1, my, false],
        [mx, o, true], [mx, o - 1, false], [mx, u, true], [mx, u - 1, false]];
      for (const [x, y, s] of soll) {
        if (schwarz(x, y) !== s) falsch.push([n, x, y, s]);
      }
    });
    return falsch.slice(0, 5);
  })()`);
  pruefen(linien.length === 0, `cells off their squares: ${JSON.stringify(linien)}`);
  b.reihen.forEach((reihe, z) => {
    pruefen(reihe.rolle === 'row' && reihe.zellen.length === 15, `row ${z + 1}: ${JSON.stringify(reihe)}`);
    reihe.zellen.forEach((zelle, s) => {
      pruefen(zelle.rolle === 'gridcell' && zelle.name === `Spalte ${s + 1}, Zeile ${z + 1}: leer`,
        `cell ${s + 1}, ${z + 1}: ${zelle.rolle} "${zelle.name}"`);
    });
  });

  const fokus = `(() => { const e = document.activeElement;
    return e.getAttribute('role') === 'gridcell' ? e.getAttribute('aria-label') : e.id || e.tagName; })()`;
  await seite.auswerten("document.getElementById('D3').focus()");
  await seite.taste('Tab');
  pruefen(await seite.auswerten(fokus) === 'Spalte 1, Zeile 1: leer', 'Tab from "Neues Spiel" does not reach the board');
  for (const taste of ['ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight']) {
    await seite.taste(taste);
  }
  pruefen(await seite.auswerten(fokus) === 'Spalte 3, Zeile 2: leer', `the arrows reached ${await seite.auswerten(fokus)}`);
  await seite.taste('Enter');
  await seite.warten(zelleGenannt(3, 2, 'Spieler 1, 1 Kugel'));
  await seite.warten(`document.querySelector('[aria-live=polite]').textContent
    === 'Spalte 3, Zeile 2: Spieler 1, 1 Kugel. nächster Spieler: Spieler 2'`);
  pruefen(await seite.auswerten(fokus) === 'Spalte 3, Zeile 2: Spieler 1, 1 Kugel', 'the move took the focus away');
  // Off the board's edge the arrows stay; Space plays as Enter does.
  for (let i = 0; i < 3; ++i) {
    await seite.taste('ArrowLeft');
  }
  await seite.taste(' ');
  await seite.warten(zelleGenannt(1, 2, 'Spieler 2, 1 Kugel'));
  await seite.warten(`document.querySelector('[aria-live=polite]').textContent
    === 'Spalte 1, Zeile 2: Spieler 2, 1 Kugel. nächster Spieler: Spieler 3'`);
  // One Tab stop: Tab leaves the grid.
  await seite.taste('Tab');
  pruefen(!(await seite.auswerten("document.querySelector('[role=grid]').contains(document.activeElement)")),
    'Tab stays in the grid');
  await ohneFehler(seite);
}

module.exports = { passtInsFenster, scharfAmGeraet, tippSpieltDieZelle, brettAlsGitter };
