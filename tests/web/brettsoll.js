'use strict';
// What the board's picture must show for a state of the engine, from the shared description of
// the board (ui/gemeinsam): the board area's size, the cell pitch, the glyphs' balls, the colours
// and the indicator's disc, read from its sources. The places are worked out here, not taken from
// the page's painter: a pixel of every cell's fill, of its balls and of the space between them, of
// every outline, beside the board, and of the indicator.
const fs = require('node:fs');
const path = require('node:path');

const gemeinsam = path.join(__dirname, '..', '..', 'ui', 'gemeinsam');

function lesen(datei) {
  return fs.readFileSync(path.join(gemeinsam, datei), 'utf8');
}

function finden(text, muster, was) {
  const treffer = muster.exec(text);
  if (!treffer) {
    throw new Error(`the shared description has no ${was} any more: ${muster}`);
  }
  return treffer;
}

const zahlen = (text) => (text.match(/-?\d+/g) || []).map(Number);

function beschreibungLesen() {
  const bild = lesen('brettbild.h');
  const formular = lesen('formular.h');
  const glyphen = lesen('brettbild.cpp');
  const farbe = (name) => zahlen(finden(bild, new RegExp(`constexpr Farbe ${name}\\{([^}]*)\\}`), name)[1]);
  const farbliste = zahlen(finden(bild, /farben = \{\{([\s\S]*?)\}\};/, 'ball colours')[1]
    .replace(/\/\/.*$/gm, ''));
  const kugeln = (name) => {
    const z = zahlen(finden(glyphen, new RegExp(`${name} = \\{\\{([\\s\\S]*?)\\}\\};`), name)[1]);
    return Array.from({ length: z.length / 4 }, (_, i) => z.slice(4 * i, 4 * i + 4));
  };
  const b = {
    zellabstand: Number(finden(bild, /constexpr int zellabstand = (\d+);/, 'cell pitch')[1]),
    flaeche: zahlen(finden(formular, /constexpr Kasten PB1\{([^}]*)\}/, 'board area')[1]).slice(2),
    farben: Array.from({ length: farbliste.length / 3 }, (_, i) => farbliste.slice(3 * i, 3 * i + 3)),
    aqua: farbe('aqua'),
    weiss: farbe('weiss'),
    schwarz: farbe('schwarz'),
    scheibe: zahlen(finden(bild, /constexpr Kasten anzeigescheibe\{([^}]*)\}/, 'indicator disc')[1]),
    glyphen: [[], kugeln('eineKugel'), kugeln('zweiKugeln'), kugeln('dreiKugeln')],
  };
  if (b.farben.length !== 7 || b.glyphen.some((g, art) => g.length !== art)) {
    throw new Error('the shared description reads otherwise than expected: ball colours or glyphs');
  }
  return b;
}

const beschreibung = beschreibungLesen();

// The board's top-left pixel in its area: centred, the fraction dropped toward zero.
function ursprung(groesse) {
  const { flaeche: [breite, hoehe], zellabstand } = beschreibung;
  return [Math.trunc((breite - zellabstand * groesse) / 2), Math.trunc((hoehe - zellabstand * groesse) / 2)];
}

// The top-left pixel of cell (spalte, zeile)'s square, outline included.
function zellecke(groesse, spalte, zeile) {
  const [links, oben] = ursprung(groesse);
  return [links + beschreibung.zellabstand * (spalte - 1), oben + beschreibung.zellabstand * (zeile - 1)];
}

// The middle pixel of a cell's square, where a press lands.
function zellmitte(groesse, spalte, zeile) {
  const [x, y] = zellecke(groesse, spalte, zeile);
  const halb = Math.floor(beschreibung.zellabstand / 2);
  return [x + halb, y + halb];
}

// How far a pixel's middle lies from an ellipse's middle, 1 on its edge.
function ellipsenabstand([l, o, b, h], x, y) {
  const dx = (x + 0.5 - (l + b / 2)) / (b / 2);
  const dy = (y + 0.5 - (o + h / 2)) / (h / 2);
  return Math.sqrt(dx * dx + dy * dy);
}

// For each glyph (0 to 3 balls shown), places in a square relative to its corner, and whether
// each shows the ball's colour. Only places well inside or well outside every ball's edge, so that
// neither the outline nor the rounding of an edge decides them.
const rasterorte = beschreibung.glyphen.map((kugeln) => {
  const orte = [];
  const innen = beschreibung.zellabstand - 1;
  for (let dy = 2; dy < innen; dy += 3) {
    for (let dx = 2; dx < innen; dx += 3) {
      const abstaende = kugeln.map((k) => ellipsenabstand(k, dx, dy));
      if (abstaende.every((a) => a < 0.75 || a > 1.25)) {
        orte.push({ dx, dy, kugel: abstaende.some((a) => a < 0.75) });
      }
    }
  }
  return orte;
});

// How many balls a cell's glyph shows: one, two or three; none for 0 or 7 to 9 balls.
const glyphenart = (anzahl) => (anzahl >= 1 && anzahl <= 6 ? Math.min(anzahl, 3) : 0);

// The pixels the board area must show for a state of the replay tool: [x, y, r, g, b, was].
function sollpunkte(zustand) {
  const { groesse, spieler, feld } = zustand;
  const { farben, aqua, weiss, schwarz, zellabstand, scheibe } = beschreibung;
  const punkte = [];
  for (let spalte = 1; spalte <= groesse; spalte++) {
    for (let zeile = 1; zeile <= groesse; zeile++) {
      const code = feld[spalte][zeile];
      const besitzer = Math.floor(code / 10);
      const art = glyphenart(code % 10);
      const fuellung = besitzer === spieler ? aqua : weiss;
      const [x, y] = zellecke(groesse, spalte, zeile);
      for (const { dx, dy, kugel } of rasterorte[art]) {
        const f = kugel ? farben[besitzer] : fuellung;
        punkte.push([x + dx, y + dy, ...f, `cell ${spalte} ${zeile} (code ${code})`]);
      }
    }
  }
  // Every outline, crossed in the middle of each row and column, and white just beside the board.
  const [links, oben] = ursprung(groesse);
  const seite = zellabstand * groesse;
  for (let k = 0; k <= groesse; k++) {
    for (let i = 0; i < groesse; i++) {
      const mitte = zellabstand * i + Math.floor(zellabstand / 2);
      punkte.push([links + zellabstand * k, oben + mitte, ...schwarz, `vertical outline ${k}`]);
      punkte.push([links + mitte, oben + zellabstand * k, ...schwarz, `horizontal outline ${k}`]);
    }
  }
  const mitte = oben + Math.floor(seite / 2);
  punkte.push([links - 2, mitte, ...weiss, 'left of the board'], [links + seite + 2, mitte, ...weiss, 'right of the board']);
  // The indicator's disc in the colour of the player to move.
  punkte.push([scheibe[0] + scheibe[2] / 2, scheibe[1] + scheibe[3] / 2, ...farben[spieler], 'indicator disc']);
  return punkte;
}

// An expression for the page: how many of the board canvas's pixels differ from the points, and
// the first ten of them with the colour found.
function abweichungenAusdruck(punkte) {
  const flach = punkte.flatMap(([x, y, r, g, b]) => [x, y, r, g, b]);
  return `(() => {
    const brett = document.getElementById('PB1');
    if (brett.width !== ${beschreibung.flaeche[0]} || brett.height !== ${beschreibung.flaeche[1]}) {
      return { anzahl: -1, erste: [], groesse: [brett.width, brett.height] };
    }
    const d = brett.getContext('2d').getImageData(0, 0, brett.width, brett.height).data;
    const p = [${flach.join(',')}];
    let anzahl = 0;
    const erste = [];
    for (let k = 0; k < p.length; k += 5) {
      const i = 4 * (p[k + 1] * brett.width + p[k]);
      if (d[i] !== p[k + 2] || d[i + 1] !== p[k + 3] || d[i + 2] !== p[k + 4]) {
        anzahl++;
        if (erste.length < 10) erste.push([k / 5, d[i], d[i + 1], d[i + 2]]);
      }
    }
    return { anzahl, erste };
  })()`;
}

// The differences as text: where, what was expected, what was found.
function abweichungenText(punkte, { anzahl, erste, groesse }) {
  if (anzahl < 0) {
    return `the board canvas is ${groesse.join('x')}, not ${beschreibung.flaeche.join('x')}`;
  }
  const zeilen = erste.map(([i, ...gefunden]) => {
    const [x, y, r, g, b, was] = punkte[i];
    return `  ${was} at ${x},${y}: ${gefunden.join(',')} instead of ${r},${g},${b}`;
  });
  return `${anzahl} of ${punkte.length} pixels differ:\n${zeilen.join('\n')}`;
}

module.exports = { beschreibung, zellmitte, sollpunkte, abweichungenAusdruck, abweichungenText };
