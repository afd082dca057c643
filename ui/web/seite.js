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
      rufen(handler, neu);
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
    const [, , breite, hoehe] = form.kaesten.Image2;
    const bild = $('Image2');
    Object.assign(bild, { width: breite, height: hoehe });
    const zeiger = rufen('fx_legende');
    const pixel = Module.HEAPU8.slice(zeiger, zeiger + breite * hoehe * 4);
    bild.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(pixel.buffer), breite, hoehe), 0, 0);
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
    legendeZeigen();
    spinBauen('r4', form.r4, 'fx_spielfeld');
    spinBauen('r5', form.r5, 'fx_spieler');
  }

  function handlerBinden() {
    $('D3').addEventListener('click', () => rufen('fx_neues_spiel'));
    $('M11').addEventListener('click', () => rufen('fx_ende'));
    document.addEventListener('keydown', (e) => {
      // Escape is "Ende" anywhere, but in an open message it closes the message.
      if (e.key === 'Escape' && !$('meldung').open) {
        e.preventDefault();
        rufen('fx_ende');
      }
    });
    // Clearing "Animation" ends an animated step's pause at once.
    $('CB8').querySelector('input').addEventListener('change', (e) => {
      if (!e.target.checked && pauseEnde) {
        pauseEnde();
      }
    });
    // One move at a time: a press while a move runs is ignored.
    brett.addEventListener('mousedown', (e) => {
      // The board takes no focus, as in the window: without this, the press's default action
      // would take the focus from the message a move opened at once, and Return would not reach it.
      e.preventDefault();
      if (zugLaeuft) {
        return;
      }
      zugLaeuft = true;
      letzteLuft = performance.now();
      // From the canvas's box, not offsetX: Firefox gives 0 for a press a script sends.
      const kasten = brett.getBoundingClientRect();
      const x = Math.floor(e.clientX - kasten.left);
      const y = Math.floor(e.clientY - kasten.top);
      Module.ccall('fx_druecken', null, ['number', 'number'], [x, y], { async: true })
        .finally(() => { zugLaeuft = false; });
    });
  }

  return {
    start() {
      formBauen();
      handlerBinden();
      rufen('fx_start');
      document.body.dataset.bereit = '1';
    },
    // The board's picture, then the indicator's text over it in the browser's font.
    bild(daten, breite, hoehe) {
      const ctx = brett.getContext('2d');
      ctx.putImageData(new ImageData(new Uint8ClampedArray(daten), breite, hoehe), 0, 0);
      const a = form.anzeige;
      ctx.font = `${a.pixel}px Verdana, "DejaVu Sans", sans-serif`;
      ctx.textBaseline = 'top';
      ctx.fillStyle = '#000';
      ctx.fillText(a.text, a.links, a.oben);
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

var Module = { onRuntimeInitialized: () => fxSeite.start() };
