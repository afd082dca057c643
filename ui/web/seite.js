'use strict';
// The page's side of the game: it lays out the form the program describes, passes the user's
// actions to the program's handlers, and provides what the host operations need of the page. A
// move runs asynchronously (Asyncify): the page keeps working while the move waits in a pause,
// a message or a turn of the event loop.
const fxSeite = (() => {
  const $ = (id) => document.getElementById(id);
  const zeitscheibe = 50; // ms of a move between two turns of the page's event loop
  let form = null;
  let brett = null;
  let lage = null; // the pictures' boxes at the scale the program took (fx_massstab)
  let gitterGroesse = 0; // the board size the grid's cells were made for
  let fokus = [1, 1]; // the grid's cell that takes its Tab stop
  let gedrueckt = false; // a press started on the board; its click plays nothing more
  let zugLaeuft = false;
  let letzteLuft = 0;
  let pauseEnde = null; // ends the running pause at once
  const werte = {};

  // A handler called straight, never through ccall: while a move waits, ccall would take the
  // handler for the waiting move and the move would never end.
  const rufen = (name, ...zahlen) => Module[`_${name}`](...zahlen);

  function platzieren(element, [links, oben, breite, hoehe]) {
    Object.assign(element.style, {
      left: `${links}px`, top: `${oben}px`, width: `${breite}px`, height: `${hoehe}px`,
    });
  }

  // A spin edit: no typing, one step per press of a button or an arrow key, held buttons repeat;
  // only a change of the value reaches the handler.
  function spinBauen(id, [kleinster, groesster, start], handler) {
    const spin = $(id);
    const wert = document.createElement('span');
    wert.className = 'wert';
    spin.append(wert);
    const zeigen = () => {
      wert.textContent = String(werte[id]);
      spin.setAttribute('aria-valuenow', werte[id]);
    };
    spin.setAttribute('aria-valuemin', kleinster);
    spin.setAttribute('aria-valuemax', groesster);
    werte[id] = start;
    zeigen();
    const schritt = (richtung) => {
      const neu = werte[id] + richtung;
      if (neu < kleinster || neu > groesster) {
        return;
      }
      werte[id] = neu;
      zeigen();
      bedienen(handler, neu);
    };
    for (const [klasse, zeichen, richtung] of [['auf', '▲', 1], ['ab', '▼', -1]]) {
      const knopf = document.createElement('button');
      Object.assign(knopf, { className: klasse, textContent: zeichen, tabIndex: -1, type: 'button' });
      let wiederholung = null;
      const loslassen = () => {
        clearTimeout(wiederholung);
        clearInterval(wiederholung);
      };
      knopf.addEventListener('mousedown', (e) => {
        e.preventDefault();
        spin.focus();
        schritt(richtung);
        wiederholung = setTimeout(() => {
          wiederholung = setInterval(() => schritt(richtung), 100);
        }, 400);
      });
      knopf.addEventListener('mouseup', loslassen);
      knopf.addEventListener('mouseleave', loslassen);
      spin.append(knopf);
    }
    spin.addEventListener('keydown', (e) => {
      if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
        e.preventDefault();
        schritt(e.key === 'ArrowUp' ? 1 : -1);
      }
    });
  }

  function scoreBauen() {
    form.zeilen.forEach(([beschriftung, balken], i) => {
      const text = document.createElement('div');
      text.className = 'beschriftung';
      text.id = `beschriftung${i + 1}`;
      platzieren(text, beschriftung);
      const rahmen = document.createElement('div');
      rahmen.className = 'balken';
      rahmen.id = `Pr${i + 1}`;
      rahmen.setAttribute('role', 'progressbar');
      rahmen.setAttribute('aria-label', `Spieler ${i + 1}`);
      platzieren(rahmen, balken);
      const fuellung = document.createElement('div');
      fuellung.style.width = '0%';
      rahmen.append(fuellung);
      $('Panel15').append(text, rahmen);
    });
  }

  function legendeZeigen() {
    const [, , breite, hoehe] = lage.legende;
    const bild = $('Image2');
    Object.assign(bild, { width: breite, height: hoehe });
    const zeiger = rufen('fx_legende');
    const pixel = Module.HEAPU8.slice(zeiger, zeiger + breite * hoehe * 4);
    bild.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(pixel.buffer), breite, hoehe), 0, 0);
  }

  // An element's place in the form, in the form's own pixels (offsets ignore the form's scale).
  function imFenster(element) {
    let x = 0;
    let y = 0;
    for (let e = element; e && e.id !== 'fenster'; e = e.offsetParent) {
      x += e.offsetLeft;
      y += e.offsetTop;
    }
    return [x, y];
  }

  // A picture on whole device pixels, one of its pixels on one of theirs: its box (device pixels
  // of the client area, which lies on a whole device pixel, from the program) taken back through
  // the form's scale into its parent.
  function bildPlatzieren(element, [links, oben, breite, hoehe], geraet) {
    const [px, py] = imFenster($('P5'));
    const [ex, ey] = imFenster(element.offsetParent);
    platzieren(element, [links / geraet + px - ex, oben / geraet + py - ey, breite / geraet, hoehe / geraet]);
  }

  // The form scaled as a whole to fit the window, centred, its aspect kept. The scale is taken
  // as a dpi, floor(96 x scale x devicePixelRatio), so that the program paints the board and the
  // legend at whole device pixels through the same rounding rule (Massstab) as the Windows
  // program at 120 or 144 dpi; the form then takes exactly that dpi's scale, which never passes
  // the window's. Floor rather than round: the form must fit without scrolling.
  function einpassen() {
    const fenster = $('fenster');
    if (!fenster) {
      return;
    }
    const dpr = window.devicePixelRatio || 1;
    const breite = fenster.offsetWidth;
    const hoehe = fenster.offsetHeight;
    const weit = document.documentElement.clientWidth;
    const hoch = document.documentElement.clientHeight;
    const dpi = Math.floor(96 * Math.min(weit / breite, hoch / hoehe) * dpr);
    lage = JSON.parse(Module.UTF8ToString(rufen('fx_massstab', dpi)));
    const geraet = lage.dpi / 96; // device pixels per pixel of the form
    const skala = geraet / dpr;
    // Centred, with the client area's corner on a whole device pixel: the pictures are placed
    // from it, and it clips them.
    const [, p5] = imFenster($('P5')).map((v) => v * geraet);
    const links = Math.max(0, Math.round(((weit - breite * skala) / 2) * dpr)) / dpr;
    const oben = (Math.max(Math.round(((hoch - hoehe * skala) / 2) * dpr + p5), Math.ceil(p5)) - p5) / dpr;
    fenster.style.transform = `translate(${links}px, ${oben}px) scale(${skala})`;
    bildPlatzieren(brett, lage.brett, geraet);
    bildPlatzieren($('gitter'), lage.brett, geraet);
    bildPlatzieren($('Image2'), lage.legende, geraet);
    legendeZeigen();
    gitterNennen();
  }

  // A change of devicePixelRatio (another screen, the browser's zoom) lays the form out again.
  function pixelverhaeltnisBeobachten() {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
      einpassen();
      pixelverhaeltnisBeobachten();
    }, { once: true });
  }

  // The board for screen readers and the keyboard: a grid of the board's rows and cells, each
  // cell transparent and lying over its square in the picture (the boxes come from the program,
  // in the picture's pixels), named as the cell says, with one Tab stop that the arrow keys move.
  function gitterNennen() {
    const gitter = $('gitter');
    if (!gitter || !lage) {
      return;
    }
    const g = JSON.parse(Module.UTF8ToString(rufen('fx_gitter')));
    const geraet = lage.dpi / 96;
    if (g.groesse !== gitterGroesse) {
      gitterGroesse = g.groesse;
      const hatteFokus = gitter.contains(document.activeElement);
      gitter.replaceChildren();
      fokus = fokus.map((v) => Math.min(v, g.groesse));
      for (let zeile = 1; zeile <= g.groesse; ++zeile) {
        const reihe = document.createElement('div');
        reihe.setAttribute('role', 'row');
        for (let spalte = 1; spalte <= g.groesse; ++spalte) {
          const zelle = document.createElement('div');
          zelle.setAttribute('role', 'gridcell');
          Object.assign(zelle.dataset, { spalte, zeile });
          reihe.append(zelle);
        }
        gitter.append(reihe);
      }
      gitter.setAttribute('aria-rowcount', g.groesse);
      gitter.setAttribute('aria-colcount', g.groesse);
      fokusSetzen(fokus, hatteFokus);
    }
    gitter.setAttribute('aria-description', g.beschreibung);
    const zellen = gitter.querySelectorAll('[role=gridcell]');
    const reihen = gitter.children;
    for (let zeile = 0; zeile < g.groesse; ++zeile) {
      const [erste] = g.zellen[zeile * g.groesse];
      const [letzte] = g.zellen[zeile * g.groesse + g.groesse - 1];
      const reihe = [erste[0], erste[1], letzte[0] + letzte[2] - erste[0], erste[3]];
      platzieren(reihen[zeile], reihe.map((v) => v / geraet));
      for (let spalte = 0; spalte < g.groesse; ++spalte) {
        const [[links, oben, breite, hoehe], name] = g.zellen[zeile * g.groesse + spalte];
        const zelle = zellen[zeile * g.groesse + spalte];
        platzieren(zelle, [links - reihe[0], oben - reihe[1], breite, hoehe].map((v) => v / geraet));
        if (zelle.getAttribute('aria-label') !== name) {
          zelle.setAttribute('aria-label', name);
        }
      }
    }
  }

  function zelleBei([spalte, zeile]) {
    return $('gitter').querySelector(`[data-spalte="${spalte}"][data-zeile="${zeile}"]`);
  }

  // The roving Tab stop: one cell takes it, every other cell is reached by the arrow keys.
  function fokusSetzen(ziel, fokussieren) {
    $('gitter').querySelectorAll('[role=gridcell]').forEach((z) => { z.tabIndex = -1; });
    fokus = ziel;
    const zelle = zelleBei(ziel);
    if (zelle) {
      zelle.tabIndex = 0;
      if (fokussieren) {
        zelle.focus();
      }
    }
  }

  // A move on a cell, one at a time: a press while a move runs is ignored.
  function zugStarten(handler, zahlen) {
    if (zugLaeuft) {
      return;
    }
    zugLaeuft = true;
    letzteLuft = performance.now();
    Module.ccall(handler, null, ['number', 'number'], zahlen, { async: true })
      .finally(() => {
        zugLaeuft = false;
        gitterNennen();
      });
  }

  // A handler of the form's controls, and the grid's names as the game then stands.
  function bedienen(handler, ...zahlen) {
    rufen(handler, ...zahlen);
    gitterNennen();
  }

  function formBauen() {
    form = JSON.parse(Module.UTF8ToString(rufen('fx_formular')));
    document.title = form.titel;
    for (const [name, kasten] of Object.entries(form.kaesten)) {
      platzieren($(name), kasten);
    }
    for (const [name, text] of Object.entries(form.texte)) {
      const ziel = $(name).querySelector('span') || $(name);
      ziel.textContent = text;
    }
    $('Memo2').value = form.regeln.join('\n');
    const [, , breite, hoehe] = form.kaesten.PB1;
    brett = $('PB1');
    Object.assign(brett, { width: breite, height: hoehe });
    scoreBauen();
    spinBauen('r4', form.r4, 'fx_spielfeld');
    spinBauen('r5', form.r5, 'fx_spieler');
  }

  function handlerBinden() {
    $('D3').addEventListener('click', () => bedienen('fx_neues_spiel'));
    $('M11').addEventListener('click', () => rufen('fx_ende'));
    document.addEventListener('keydown', (e) => {
      // Escape is "Ende" anywhere, but in an open message it closes the message.
      if (e.key === 'Escape' && !$('meldung').open) {
        e.preventDefault();
        rufen('fx_ende');
      }
      // Return answers an open message wherever the focus went, as a message box's default button
      // does: a click beside the dialog takes the focus from its OK.
      if (e.key === 'Enter' && $('meldung').open) {
        e.preventDefault();
        $('meldung').close();
      }
    });
    // Clearing "Animation" ends an animated step's pause at once.
    $('CB8').querySelector('input').addEventListener('change', (e) => {
      if (!e.target.checked && pauseEnde) {
        pauseEnde();
      }
    });
    // The board takes no focus, as in the window: a press's default action would take the focus
    // from the message a move opened at once, and Return would not reach it.
    $('P7').addEventListener('mousedown', (e) => e.preventDefault());
    // A press of any button, a pen or a finger on the board: the picture's pixel under it, from
    // the canvas's box on the screen and the picture's pixels in it (not offsetX: Firefox gives 0
    // for a press a script sends). Only pointer events: a tap's mouse events that follow it play
    // nothing, and a second finger neither.
    $('P7').addEventListener('pointerdown', (e) => {
      if (!e.isPrimary) {
        return;
      }
      gedrueckt = true;
      const kasten = brett.getBoundingClientRect();
      const x = Math.floor(((e.clientX - kasten.left) * brett.width) / kasten.width);
      const y = Math.floor(((e.clientY - kasten.top) * brett.height) / kasten.height);
      zugStarten('fx_druecken', [x, y]);
    });
    const gitter = $('gitter');
    // A click with no press before it is a screen reader's activation of a cell.
    gitter.addEventListener('click', (e) => {
      const zelle = e.target.closest('[role=gridcell]');
      if (!gedrueckt && zelle) {
        zugStarten('fx_zelle', [Number(zelle.dataset.spalte), Number(zelle.dataset.zeile)]);
      }
      gedrueckt = false;
    });
    gitter.addEventListener('focusin', (e) => {
      const zelle = e.target.closest('[role=gridcell]');
      if (zelle && zelle.tabIndex !== 0) {
        fokusSetzen([Number(zelle.dataset.spalte), Number(zelle.dataset.zeile)], false);
      }
    });
    const schritte = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
    gitter.addEventListener('keydown', (e) => {
      if (e.altKey || e.ctrlKey || e.metaKey) {
        return;
      }
      if (schritte[e.key]) {
        e.preventDefault();
        const [ds, dz] = schritte[e.key];
        const [spalte, zeile] = fokus;
        const ziel = [spalte + ds, zeile + dz];
        if (ziel.every((v) => v >= 1 && v <= gitterGroesse)) {
          fokusSetzen(ziel, true);
        }
      } else if (e.key === 'Enter' || e.key === ' ') {
        e.preventDefault();
        zugStarten('fx_zelle', fokus);
      }
    });
    window.addEventListener('resize', einpassen);
    pixelverhaeltnisBeobachten();
  }

  return {
    start() {
      formBauen();
      handlerBinden();
      rufen('fx_start');
      einpassen();
      document.body.dataset.bereit = '1';
    },
    // The board's picture at the page's scale, then the indicator's text over it in the
    // browser's font, placed and sized by the program.
    bild(daten, breite, hoehe, textLinks, textOben, textPixel) {
      if (brett.width !== breite || brett.height !== hoehe) {
        Object.assign(brett, { width: breite, height: hoehe });
      }
      const ctx = brett.getContext('2d');
      ctx.putImageData(new ImageData(new Uint8ClampedArray(daten), breite, hoehe), 0, 0);
      ctx.font = `${textPixel}px Verdana, "DejaVu Sans", sans-serif`;
      ctx.textBaseline = 'top';
      ctx.fillStyle = '#000';
      ctx.fillText(form.anzeige, textLinks, textOben);
    },
    // What a move did, for a screen reader: the page's live region.
    ansage(text) {
      $('ansage').textContent = text;
    },
    punkte(k, text, balken) {
      $(`beschriftung${k}`).textContent = text;
      if (balken >= 0) {
        $(`Pr${k}`).firstChild.style.width = `${balken}%`;
        $(`Pr${k}`).setAttribute('aria-valuenow', balken);
      }
    },
    haken: (name) => $(name).querySelector('input').checked,
    wert: (name) => werte[name],
    // At least ms milliseconds, as some browsers' timers fire early; less only when ended.
    pause(ms) {
      return new Promise((fertig) => {
        const anfang = performance.now();
        let uhr = null;
        pauseEnde = () => {
          clearTimeout(uhr);
          pauseEnde = null;
          letzteLuft = performance.now();
          fertig();
        };
        const warten = () => {
          const rest = ms - (performance.now() - anfang);
          if (rest <= 0) {
            pauseEnde();
          } else {
            uhr = setTimeout(warten, Math.ceil(rest));
          }
        };
        warten();
      });
    },
    meldung(titel, text) {
      const dialog = $('meldung');
      dialog.querySelector('.titel').textContent = titel;
      dialog.querySelector('.text').textContent = text;
      return new Promise((fertig) => {
        dialog.addEventListener('close', () => {
          letzteLuft = performance.now();
          fertig();
        }, { once: true });
        dialog.showModal();
      });
    },
    faellig: () => performance.now() - letzteLuft >= zeitscheibe,
    luft() {
      return new Promise((fertig) => setTimeout(() => {
        letzteLuft = performance.now();
        fertig();
      }, 0));
    },
    abbrechen() {
      if (pauseEnde) {
        pauseEnde();
      }
      if ($('meldung').open) {
        $('meldung').close();
      }
    },
    // A tab the user opened cannot be closed by its page: the game goes, a note stays.
    beenden() {
      window.close();
      $('fenster').remove();
      $('beendet').hidden = false;
    },
    fehler(text) {
      window.alert(text);
    },
  };
})();

// The service worker that keeps the page for playing offline (vorrat.js). Browsers offer one only
// to a page served over https or from this machine; without one the page works as before, online.
(() => {
  if (!['http:', 'https:'].includes(location.protocol) || !('serviceWorker' in navigator)) {
    return;
  }
  navigator.serviceWorker.register('vorrat.js').catch((fehler) => {
    console.warn(`the page is not kept for offline play: ${fehler.message}`);
  });
})();

var Module = { onRuntimeInitialized: () => fxSeite.start() };
