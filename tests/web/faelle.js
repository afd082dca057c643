'use strict';
// The page's scenarios, the same in every browser: each gets a started browser (browser.js) and
// the engine's replay tool, and throws at the first thing the page shows otherwise. The board's
// pixels are compared with what the engine, fed the same moves, says the board holds
// (brettsoll.js); the page's own painter gives no expectation.
const { execFile } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { zellmitte, sollpunkte, abweichungenAusdruck, abweichungenText } = require('./brettsoll');

// The page's clock stands still, so every new game is seeded alike: Date.now is the clock the
// program's system_clock reads. Its low 32 bits are the seed. At this one the first player wins
// the game below against the computer.
const uhrzeit = 1754000000000;
const saat = uhrzeit % 2 ** 32;
const uhrAnhalten = `Date.now = () => ${uhrzeit};`;
// The message's closings counted as they happen: one message may follow another at once, and the
// dialog then never shows as closed between them.
const schliessungenZaehlen = `window.fxSchliessungen = 0;
window.addEventListener('close', (e) => {
  if (e.target.id === 'meldung') window.fxSchliessungen++;
}, true);`;

// The replay tool under Node plays a script and gives one state per printing command.
function wiedergabe(umgebung, zeilen) {
  const ordner = fs.mkdtempSync(path.join(os.tmpdir(), 'folvarix-skript-'));
  const datei = path.join(ordner, 'skript');
  fs.writeFileSync(datei, `${zeilen.join('\n')}\n`);
  return new Promise((fertig, abgelehnt) => {
    execFile(process.execPath, [...process.execArgv, umgebung.replay, datei], { maxBuffer: 1 << 28 },
      (fehler, aus, fehlerText) => {
        fs.rmSync(ordner, { recursive: true, force: true });
        if (fehler) {
          abgelehnt(new Error(`the replay tool failed: ${fehler.message}${fehlerText}`));
          return;
        }
        fertig(aus.split('\n').filter((z) => z.trim()).map((z) => JSON.parse(z)));
      });
  });
}

// ---- what the page shows -----------------------------------------------------------------------

async function oeffnen(seite, vorher = uhrAnhalten) {
  await seite.laden('/', { vorher });
  await seite.warten("document.body.dataset.bereit === '1'", 'the page is ready');
}

// A point of the board canvas in the viewport's CSS pixels, through the canvas's box.
async function brettpunkt(seite, [x, y]) {
  const [links, oben, mass] = await seite.auswerten(`(() => {
    const b = document.getElementById('PB1');
    const r = b.getBoundingClientRect();
    return [r.left, r.top, r.width / b.width];
  })()`);
  return [Math.floor(links + (x + 0.5) * mass), Math.floor(oben + (y + 0.5) * mass)];
}

async function zelleDruecken(seite, groesse, spalte, zeile) {
  const [x, y] = await brettpunkt(seite, zellmitte(groesse, spalte, zeile));
  await seite.klicken(x, y);
}

// The middle of an element (by a selector) in the viewport's CSS pixels.
async function mitteVon(seite, selektor) {
  const kasten = await seite.auswerten(`(() => {
    const e = document.querySelector(${JSON.stringify(selektor)});
    if (!e) return null;
    const r = e.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  })()`);
  if (!kasten) {
    throw new Error(`the page has no ${selektor}`);
  }
  const [l, o, b, h] = kasten;
  return [Math.floor(l + b / 2), Math.floor(o + h / 2)];
}

async function anklicken(seite, selektor) {
  const [x, y] = await mitteVon(seite, selektor);
  await seite.klicken(x, y);
}

// Until the board shows the state; when it never does, what differs.
async function brettPruefen(seite, zustand, wann) {
  const punkte = sollpunkte(zustand);
  const ausdruck = abweichungenAusdruck(punkte);
  try {
    await seite.warten(`${ausdruck}.anzahl === 0`, wann);
  } catch (e) {
    const rest = await seite.auswerten(ausdruck);
    throw new Error(`the board differs from the engine's state ${wann}: ${abweichungenText(punkte, rest)}`);
  }
}

const spinwert = (id) => `document.querySelector('#${id} .wert').textContent`;

async function spinPruefen(seite, id, wert, wann) {
  const gezeigt = await seite.auswerten(spinwert(id));
  if (gezeigt !== String(wert)) {
    throw new Error(`${id} shows ${gezeigt} instead of ${wert} ${wann}`);
  }
}

// ---- a seeded game against the computer to its end ----------------------------------------------

// How many balls a cell holds before it spreads: 2 in a corner, 3 on an edge, 4 inside.
function fassung(groesse, spalte, zeile) {
  const rand = (k) => k === 1 || k === groesse;
  return 4 - (rand(spalte) ? 1 : 0) - (rand(zeile) ? 1 : 0);
}

// The first player's next press on a state: a cell of its own that spreads, else an empty cell,
// else its fullest cell; the first in column order on a tie.
function zugWaehlen({ feld, groesse }) {
  let bester = null;
  let wert = -1;
  for (let spalte = 1; spalte <= groesse; spalte++) {
    for (let zeile = 1; zeile <= groesse; zeile++) {
      const code = feld[spalte][zeile];
      const kugeln = code % 10;
      let w = -1;
      if (Math.floor(code / 10) === 1) {
        w = kugeln + 1 >= fassung(groesse, spalte, zeile) ? 100 : 10 + kugeln;
      } else if (code === 0) {
        w = 50 - fassung(groesse, spalte, zeile);
      }
      if (w > wert) {
        [bester, wert] = [[spalte, zeile], w];
      }
    }
  }
  return bester;
}

const endmeldung = (meldungen) => meldungen.find((m) => /gewinnt|verloren/.test(m));

// The presses of a game on 5 x 5 against the computer, seeded as the page, to the message of its
// end: each chosen on the state the engine reached.
async function partiePlanen(umgebung, kopf) {
  const zuege = [];
  for (let n = 0; n < 200; n++) {
    const zustaende = await wiedergabe(umgebung, [...kopf, ...zuege.map(([s, z]) => `press ${s} ${z}`)]);
    const letzter = zustaende[zustaende.length - 1];
    if (endmeldung(letzter.meldungen)) {
      return zuege;
    }
    zuege.push(zugWaehlen(letzter));
  }
  throw new Error('the game found no end in 200 presses');
}

// The n-th message (from 0) of the page, answered by Return.
async function meldungBeantworten(seite, n, text, wann) {
  await seite.warten(`document.getElementById('meldung').open && window.fxSchliessungen === ${n}`,
    `the message ${wann}`);
  const [titel, gezeigt] = await seite.auswerten(`(() => {
    const d = document.getElementById('meldung');
    return [d.querySelector('.titel').textContent, d.querySelector('.text').textContent];
  })()`);
  if (titel !== 'Folvarix' || gezeigt !== text) {
    throw new Error(`the message ${wann} reads "${titel}": "${gezeigt}", not "Folvarix": "${text}"`);
  }
  // A modal dialog: the rest of the page takes no input while it is open.
  const modal = await seite.auswerten("document.getElementById('meldung').matches(':modal')");
  if (!modal) {
    throw new Error(`the message ${wann} is not modal`);
  }
  await seite.taste('Enter');
  await seite.warten(`window.fxSchliessungen === ${n + 1}`, `the message ${wann} closed by Return`);
}

async function partie(seite, umgebung) {
  const groesse = 5;
  const kopf = [`seed ${saat}`, `size ${groesse}`, 'players 2', 'computer on'];
  const [zuege] = await Promise.all([
    partiePlanen(umgebung, kopf), oeffnen(seite, uhrAnhalten + schliessungenZaehlen)]);
  const skript = [...kopf, ...zuege.map(([s, z]) => `press ${s} ${z}`), 'new', 'press 3 3'];
  const zustaende = await wiedergabe(umgebung, skript);
  const [, nachSpielern, ...rest] = zustaende;
  console.log(`${zuege.length} presses to the end: ${endmeldung(rest[zuege.length - 1].meldungen)}`);

  // 5 x 5 and two players through the spin edits' keys, "Computergegner" through its box.
  await anklicken(seite, '#r4 .wert');
  for (let i = 0; i < 10; i++) {
    await seite.taste('ArrowDown');
  }
  await spinPruefen(seite, 'r4', groesse, 'after ten steps down');
  await anklicken(seite, '#r5 .wert');
  await seite.taste('ArrowDown');
  await seite.taste('ArrowDown');
  await spinPruefen(seite, 'r5', 2, 'after two steps down');
  await anklicken(seite, '#CB9 input');
  if (!(await seite.auswerten("document.querySelector('#CB9 input').checked"))) {
    throw new Error('"Computergegner" is not ticked after a click on it');
  }
  await brettPruefen(seite, nachSpielern, 'on the new 5 x 5 game');

  let meldungen = 0;
  for (const [i, [spalte, zeile]] of zuege.entries()) {
    await zelleDruecken(seite, groesse, spalte, zeile);
    const zustand = rest[i];
    for (const text of zustand.meldungen) {
      await meldungBeantworten(seite, meldungen++, text, `after press ${i + 1} on ${spalte} ${zeile}`);
    }
    await brettPruefen(seite, zustand, `after press ${i + 1} on ${spalte} ${zeile}`);
  }
  // The page goes on: a new game, and a press in it.
  await anklicken(seite, '#D3');
  await brettPruefen(seite, rest[zuege.length], 'after "Neues Spiel"');
  await zelleDruecken(seite, groesse, 3, 3);
  await brettPruefen(seite, rest[zuege.length + 1], 'after a press in the new game');
}

// ---- the animated cascade, and input during it ---------------------------------------------------

// On 5 x 5 for two players without the computer: these presses leave player 1's corner and the
// two edge cells beside it one ball short, so player 1's press on the corner spreads in five
// animated steps.
const kaskadenvorbereitung = [[1, 1], [5, 5], [1, 2], [5, 4], [2, 1], [4, 5], [1, 2], [5, 3], [2, 1], [3, 5]];
const kaskadenzug = [1, 1];

// The page's clock, which times an animated step's pause, held and let go by the test.
const uhrHalten = `(() => {
  const echt = performance.now.bind(performance);
  let stand = null;
  performance.now = () => stand ?? echt();
  window.fxUhr = (halten) => { stand = halten ? echt() : null; };
})();`;
// Every picture the program puts on the board, at the page's clock.
const bilderZaehlen = `window.fxBilder = [];
const putImageData = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...argumente) {
  if (this.canvas.id === 'PB1') window.fxBilder.push(performance.now());
  return putImageData.apply(this, argumente);
};`;

async function aufFuenfMalFuenfZuZweit(seite) {
  await anklicken(seite, '#r4 .wert');
  for (let i = 0; i < 10; i++) {
    await seite.taste('ArrowDown');
  }
  await anklicken(seite, '#r5 .wert');
  await seite.taste('ArrowDown');
  await seite.taste('ArrowDown');
  await spinPruefen(seite, 'r4', 5, 'after ten steps down');
  await spinPruefen(seite, 'r5', 2, 'after two steps down');
}

async function vorbereiten(seite, zustaende, wann) {
  for (const [i, [spalte, zeile]] of kaskadenvorbereitung.entries()) {
    await zelleDruecken(seite, 5, spalte, zeile);
    await brettPruefen(seite, zustaende[i], `after press ${i + 1} on ${spalte} ${zeile} ${wann}`);
  }
}

// With "Animation" ticked, each of the cascade's steps stays on the board for its 40 ms at least,
// by the page's own clock, and the move ends with the engine's board. Then the same cascade is
// cut short: a press on the board during it is ignored, and "Neues Spiel" during it throws the
// rest of the move away and starts the new game at once.
async function kaskade(seite, umgebung) {
  const vorbereitung = kaskadenvorbereitung.map(([s, z]) => `press ${s} ${z}`);
  const zustaende = await wiedergabe(umgebung, [`seed ${saat}`, 'size 5', 'players 2', ...vorbereitung,
    'animation on', `press ${kaskadenzug.join(' ')}`, 'new', ...vorbereitung, 'new', 'press 3 3']);
  const n = kaskadenvorbereitung.length;
  const [, , ...rest] = zustaende;
  const vorbereitet = rest.slice(0, n);
  const nachKaskade = rest[n];
  const zweiteVorbereitung = rest.slice(n + 2, 2 * n + 2);
  const [neu, nachNeu] = rest.slice(2 * n + 2);

  await oeffnen(seite, uhrAnhalten + uhrHalten + bilderZaehlen);
  await aufFuenfMalFuenfZuZweit(seite);
  await vorbereiten(seite, vorbereitet, 'to build the cascade');
  await anklicken(seite, '#CB8 input');

  const vorher = await seite.auswerten('window.fxBilder.length');
  await zelleDruecken(seite, 5, ...kaskadenzug);
  await seite.warten(`window.fxBilder.length === ${vorher + nachKaskade.zeichnen}`,
    `the cascade's ${nachKaskade.zeichnen} pictures`);
  await brettPruefen(seite, nachKaskade, 'after the cascade');
  const zeiten = await seite.auswerten(`window.fxBilder.slice(${vorher})`);
  // Every picture but the move's last is an animated step, which waits before the next picture.
  const abstaende = zeiten.slice(1).map((t, i) => t - zeiten[i]);
  console.log(`the cascade's steps stayed ${abstaende.map((a) => a.toFixed(1)).join(', ')} ms`);
  const kurz = abstaende.findIndex((a) => a < 40);
  if (kurz >= 0) {
    throw new Error(`the cascade's step ${kurz + 1} stayed ${abstaende[kurz].toFixed(1)} ms on the board, ` +
      'not 40');
  }

  // The same cascade again, held in its first step's pause by the page's clock standing still:
  // a press on the board then is ignored, and "Neues Spiel" ends the move at once.
  await anklicken(seite, '#D3');
  await vorbereiten(seite, zweiteVorbereitung, 'in the second game');
  const zweitesVorher = await seite.auswerten('window.fxBilder.length');
  await seite.auswerten('window.fxUhr(true)');
  await zelleDruecken(seite, 5, ...kaskadenzug);
  await seite.warten(`window.fxBilder.length === ${zweitesVorher + 1}`, 'the cascade\'s first picture');
  await zelleDruecken(seite, 5, 3, 3);
  await anklicken(seite, '#D3');
  await brettPruefen(seite, neu, 'after "Neues Spiel" during the cascade');
  // The rest of the move ran unseen: its first step, then the new game's picture.
  const bilder = await seite.auswerten('window.fxBilder.length');
  if (bilder !== zweitesVorher + 2) {
    throw new Error(`${bilder - zweitesVorher} pictures since the cut-short cascade began, not 2`);
  }
  await seite.auswerten('window.fxUhr(false)');
  await zelleDruecken(seite, 5, 3, 3);
  await brettPruefen(seite, nachNeu, 'after a press in the new game');
}

// ---- the message and its answers ------------------------------------------------------------

// On 5 x 5 for two players, player 1 takes player 2's only cell in three presses and wins.
const schnellerSieg = [[1, 1], [1, 2], [1, 1]];

// The win's message, answered each way: Escape, its OK button, Return. While it is open the page
// takes no input: a click on "Neues Spiel" reaches nothing, and the won game stays.
async function meldungen(seite, umgebung) {
  const antworten = [
    ['Escape', () => seite.taste('Escape')],
    ['OK', () => anklicken(seite, '#meldung button')],
    ['Return', () => seite.taste('Enter')],
  ];
  const sieg = schnellerSieg.map(([s, z]) => `press ${s} ${z}`);
  const zustaende = await wiedergabe(umgebung, [`seed ${saat}`, 'size 5', 'players 2',
    ...antworten.flatMap(() => ['new', ...sieg])]);
  await oeffnen(seite, uhrAnhalten + schliessungenZaehlen);
  await aufFuenfMalFuenfZuZweit(seite);
  for (const [i, [wie, beantworten]] of antworten.entries()) {
    const [neu, ...zuege] = zustaende.slice(2 + 4 * i, 6 + 4 * i);
    await anklicken(seite, '#D3');
    await brettPruefen(seite, neu, `on the new game before the answer by ${wie}`);
    // The message comes before the winning move's last picture: the board is read after it.
    for (const [k, [spalte, zeile]] of schnellerSieg.entries()) {
      await zelleDruecken(seite, 5, spalte, zeile);
      if (k < schnellerSieg.length - 1) {
        await brettPruefen(seite, zuege[k], `after press ${k + 1} of the game answered by ${wie}`);
      }
    }
    const [text] = zuege[2].meldungen;
    await seite.warten(`document.getElementById('meldung').open && window.fxSchliessungen === ${i}`,
      `the message of the game answered by ${wie}`);
    const gezeigt = await seite.auswerten(`[document.querySelector('#meldung .titel').textContent,
      document.querySelector('#meldung .text').textContent]`);
    if (gezeigt[0] !== 'Folvarix' || gezeigt[1] !== text) {
      throw new Error(`the message reads "${gezeigt[0]}": "${gezeigt[1]}", not "Folvarix": "${text}"`);
    }
    await anklicken(seite, '#D3');
    if (!(await seite.auswerten("document.getElementById('meldung').open"))) {
      throw new Error(`a click on "Neues Spiel" closed the message of the game answered by ${wie}`);
    }
    await beantworten();
    await seite.warten(`!document.getElementById('meldung').open && window.fxSchliessungen === ${i + 1}`,
      `the message closed by ${wie}`);
    await brettPruefen(seite, zuege[2], `after the message was answered by ${wie}`);
  }
}

// ---- the game's end ---------------------------------------------------------------------------

// A tab the player opened: the browser keeps it when the page asks to close it. (The test's own
// tab is one a script opened, which Firefox would close.)
const tabBleibt = 'window.close = () => { window.fxSchliessenVerlangt = true; };';
const beendet = "window.fxSchliessenVerlangt && !document.getElementById('fenster') && " +
  "!document.getElementById('beendet').hidden";

// Escape at rest ends the game at once. "Ende" during a cascade held in its pause ends the move
// first, then the game; the page leaves its note, as it cannot close a tab it did not open.
async function ende(seite, umgebung) {
  await oeffnen(seite, uhrAnhalten + tabBleibt);
  await seite.taste('Escape');
  await seite.warten(beendet, 'the game ended by Escape');

  const zustaende = await wiedergabe(umgebung, [`seed ${saat}`, 'size 5', 'players 2',
    ...kaskadenvorbereitung.map(([s, z]) => `press ${s} ${z}`)]);
  await oeffnen(seite, uhrAnhalten + tabBleibt + uhrHalten + bilderZaehlen);
  await aufFuenfMalFuenfZuZweit(seite);
  await vorbereiten(seite, zustaende.slice(2), 'to build the cascade');
  await anklicken(seite, '#CB8 input');
  const vorher = await seite.auswerten('window.fxBilder.length');
  await seite.auswerten('window.fxUhr(true)');
  await zelleDruecken(seite, 5, ...kaskadenzug);
  await seite.warten(`window.fxBilder.length === ${vorher + 1}`, 'the cascade\'s first picture');
  await anklicken(seite, '#M11');
  await seite.warten(beendet, 'the game ended by "Ende" during the cascade');
}

// ---- a seeded walk ----------------------------------------------------------------------------

// A small generator of its own, so that a walk is the same in every browser and on every run.
function zufallszahlen(saatwert) {
  let a = saatwert >>> 0;
  return (n) => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (((t ^ (t >>> 14)) >>> 0) % n);
  };
}

// Random input of every kind the form takes, from a fixed seed (FOLVARIX_WANDERUNG sets another
// to reproduce a run): presses on the board, the spin edits by button and key, the two check
// boxes, "Neues Spiel". After each, the board and every message against the engine fed the same.
// It starts on 5 x 5 for two players against the computer and keeps to small games, so that games
// end; at this seed the computer wins a few of them.
async function wanderung(seite, umgebung) {
  const saatwert = Number(process.env.FOLVARIX_WANDERUNG || 25);
  const zufall = zufallszahlen(saatwert);
  console.log(`walk seed ${saatwert}`);
  let [r4, r5, animation, computer] = [5, 2, false, true];
  const schritte = [];
  for (let i = 0; i < 60; i++) {
    const wahl = zufall(20);
    if (wahl < 12) {
      const [spalte, zeile] = [1 + zufall(r4), 1 + zufall(r4)];
      schritte.push([`a press on ${spalte} ${zeile}`, (g) => zelleDruecken(seite, g, spalte, zeile),
        `press ${spalte} ${zeile}`]);
    } else if (wahl < 14) {
      const auf = r4 === 5 || (r4 < 7 && zufall(2) === 0);
      r4 += auf ? 1 : -1;
      const klasse = auf ? 'auf' : 'ab';
      schritte.push([`Spielfeld ${klasse} by its button`, () => anklicken(seite, `#r4 button.${klasse}`),
        `size ${r4}`]);
    } else if (wahl < 16) {
      const auf = r5 === 2 || (r5 < 3 && zufall(2) === 0);
      r5 += auf ? 1 : -1;
      const taste = auf ? 'ArrowUp' : 'ArrowDown';
      schritte.push([`Spieler by ${taste}`, async () => {
        await anklicken(seite, '#r5 .wert');
        await seite.taste(taste);
      }, `players ${r5}`]);
    } else if (wahl === 16) {
      animation = !animation;
      schritte.push(['a click on Animation', () => anklicken(seite, '#CB8 input'),
        `animation ${animation ? 'on' : 'off'}`]);
    } else if (wahl === 17) {
      computer = !computer;
      schritte.push(['a click on Computergegner', () => anklicken(seite, '#CB9 input'),
        `computer ${computer ? 'on' : 'off'}`]);
    } else {
      schritte.push(['Neues Spiel', () => anklicken(seite, '#D3'), 'new']);
    }
  }
  // The check boxes' lines print no state: the board stays as it was.
  const druckt = (zeile) => !zeile.startsWith('animation') && !zeile.startsWith('computer');
  const zustaende = await wiedergabe(umgebung, [`seed ${saat}`, 'size 5', 'players 2', 'computer on',
    ...schritte.map(([, , zeile]) => zeile)]);
  await oeffnen(seite, uhrAnhalten + schliessungenZaehlen);
  await aufFuenfMalFuenfZuZweit(seite);
  await anklicken(seite, '#CB9 input');
  zustaende.shift();
  let zustand = zustaende.shift();
  await brettPruefen(seite, zustand, 'on 5 x 5 for two players against the computer');
  let meldungen = 0;
  for (const [i, [was, tun, zeile]] of schritte.entries()) {
    const wann = `after step ${i + 1}, ${was}`;
    await tun(zustand.groesse);
    if (druckt(zeile)) {
      zustand = zustaende.shift();
      for (const text of zustand.meldungen) {
        await meldungBeantworten(seite, meldungen++, text, wann);
      }
    }
    await brettPruefen(seite, zustand, wann);
  }
  console.log(`${schritte.length} steps, ${meldungen} messages`);
}

// ---- the spin edits ---------------------------------------------------------------------------

// Steps: what the user does, the replay line that does the same to the engine (none: the game
// stays as it is), and what the two spin edits show then.
async function drehfelder(seite, umgebung) {
  const knopf = (id, klasse) => () => anklicken(seite, `#${id} button.${klasse}`);
  const taste = (key) => () => seite.taste(key);
  const drueck = (groesse, s, z) => () => zelleDruecken(seite, groesse, s, z);
  const schritte = [
    ['the page at its start', async () => {}, 'new', 15, 4],
    ['a press at the start', drueck(15, 8, 8), 'press 8 8', 15, 4],
    ['Spielfeld down by its button', knopf('r4', 'ab'), 'size 14', 14, 4],
    ['a press on 14 x 14', drueck(14, 1, 1), 'press 1 1', 14, 4],
    ['Spielfeld up by its button', knopf('r4', 'auf'), 'size 15', 15, 4],
    ['a press on 15 x 15', drueck(15, 2, 3), 'press 2 3', 15, 4],
    ['Spielfeld up past its top', knopf('r4', 'auf'), null, 15, 4],
    ['Spielfeld down by its key', taste('ArrowDown'), 'size 14', 14, 4],
    ['a press', drueck(14, 5, 5), 'press 5 5', 14, 4],
    ['a click on Spielfeld', () => anklicken(seite, '#r4 .wert'), null, 14, 4],
    ['a digit typed into Spielfeld', taste('7'), null, 14, 4],
    ['a letter typed into Spielfeld', taste('a'), null, 14, 4],
    ['Spielfeld up by its key', taste('ArrowUp'), 'size 15', 15, 4],
    ['Spieler down by its button', knopf('r5', 'ab'), 'players 3', 15, 3],
    ['a press of player 1', drueck(15, 1, 1), 'press 1 1', 15, 3],
    ['a press of player 2', drueck(15, 3, 1), 'press 3 1', 15, 3],
    ['a press of player 3', drueck(15, 5, 1), 'press 5 1', 15, 3],
    ['a click on Spieler', () => anklicken(seite, '#r5 .wert'), null, 15, 3],
    ['Spieler down by its key', taste('ArrowDown'), 'players 2', 15, 2],
    ['a press', drueck(15, 15, 15), 'press 15 15', 15, 2],
    ['another click on Spieler', () => anklicken(seite, '#r5 .wert'), null, 15, 2],
    ['Spieler down past its bottom', taste('ArrowDown'), null, 15, 2],
    ['a digit typed into Spieler', taste('5'), null, 15, 2],
    ['Spieler up by its button', knopf('r5', 'auf'), 'players 3', 15, 3],
  ];
  const zustaende = await wiedergabe(umgebung, schritte.map(([, , zeile]) => zeile).filter(Boolean));
  await oeffnen(seite);
  let zustand = null;
  for (const [was, tun, zeile, r4, r5] of schritte) {
    await tun();
    if (zeile) {
      zustand = zustaende.shift();
    }
    await spinPruefen(seite, 'r4', r4, `after ${was}`);
    await spinPruefen(seite, 'r5', r5, `after ${was}`);
    if (zustand.groesse !== r4 || zustand.spielerzahl !== r5) {
      throw new Error(`the script's engine has ${zustand.groesse} / ${zustand.spielerzahl} after ${was}`);
    }
    await brettPruefen(seite, zustand, `after ${was}`);
  }
}

// ---- the Tab order and the keys -------------------------------------------------------------------

const fokus = `(() => {
  const e = document.activeElement;
  return e && e !== document.body ? (e.id || e.closest('[id]').id) : 'body';
})()`;
const reihenfolge = ['Memo2', 'CB8', 'CB9', 'r4', 'r5', 'D3'];

// Tab from the control that has the focus (or from the page's start) to the control bis, each
// step checked; nach sees each control reached.
async function tabben(seite, von, bis, nach = async () => {}) {
  const ziele = reihenfolge.slice(reihenfolge.indexOf(von) + 1, reihenfolge.indexOf(bis) + 1);
  for (const ziel of ziele) {
    await seite.taste('Tab');
    const hat = await seite.auswerten(fokus);
    if (hat !== ziel) {
      throw new Error(`Tab gives ${hat} the focus where ${ziel} was next (${reihenfolge.join(', ')})`);
    }
    await nach(ziel);
  }
}

async function tabfolge(seite, umgebung) {
  const zustaende = await wiedergabe(umgebung, ['new', 'press 8 8', 'new', 'press 9 9', 'new']);
  await oeffnen(seite);
  const [leer, einBall, leer2, einBall2, leer3] = zustaende;
  await brettPruefen(seite, leer, 'at the start');
  await zelleDruecken(seite, 15, 8, 8);
  await brettPruefen(seite, einBall, 'after a press');

  // From the page's start the whole order; Space toggles each check box on and off again.
  const haken = (id) => seite.auswerten(`document.querySelector('#${id} input').checked`);
  await tabben(seite, null, 'D3', async (ziel) => {
    if (ziel === 'CB8' || ziel === 'CB9') {
      for (const soll of [true, false]) {
        await seite.taste(' ');
        if ((await haken(ziel)) !== soll) {
          throw new Error(`Space on ${ziel} leaves it ${soll ? 'clear' : 'ticked'}`);
        }
      }
    }
  });
  // Space on "Neues Spiel": a new game.
  await seite.taste(' ');
  await brettPruefen(seite, leer2, 'after Space on "Neues Spiel"');
  await zelleDruecken(seite, 15, 9, 9);
  await brettPruefen(seite, einBall2, 'after a press');
  // Enter on "Neues Spiel", reached by Tab from the rules text, clicked first.
  await anklicken(seite, '#Memo2');
  if ((await seite.auswerten(fokus)) !== 'Memo2') {
    throw new Error('a click on the rules text does not give it the focus');
  }
  await tabben(seite, 'Memo2', 'D3');
  await seite.taste('Enter');
  await brettPruefen(seite, leer3, 'after Enter on "Neues Spiel"');
}

module.exports = { partie, drehfelder, tabfolge, kaskade, meldungen, ende, wanderung };
