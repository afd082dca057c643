'use strict';
// One scenario of the page (faelle.js) in one browser, started for it alone:
//
//   node fall.js chromium|firefox PROGRAM PAGE_FOLDER SCENARIO REPLAY_JS
//
// REPLAY_JS is the replay tool built for Node; it runs under this Node with its flags. Any error
// the page writes to its console fails the scenario too. A picture of the page at its end goes to
// BROWSER-SCENARIO.png in the working folder, for a person to look at.
const { browserStarten } = require('./browser');
const seitenfaelle = require('./faelle_seite');
const { ohneServer } = require('./faelle_offline');

// The page as the scenarios of its fit, taps and grid take it: ready once the program has laid it
// out and drawn it.
function bereitGeladen(seite) {
  return {
    ...seite,
    async laden(pfad, optionen) {
      await seite.laden(pfad, optionen);
      await seite.warten("document.body.dataset.bereit === '1'", `${pfad} is ready`);
    },
  };
}

// Every scenario by the name its test carries.
const faelle = {
  ...require('./faelle'),
  fenstergroessen: (seite) => seitenfaelle.passtInsFenster(bereitGeladen(seite), '/'),
  scharf: (seite) => seitenfaelle.scharfAmGeraet(bereitGeladen(seite), '/', '.'),
  tippen: (seite) => seitenfaelle.tippSpieltDieZelle(bereitGeladen(seite), '/'),
  gitter: (seite) => seitenfaelle.brettAlsGitter(bereitGeladen(seite), '/'),
  'ohne-server': ohneServer,
};

// A viewport of the form's own size, menu bar and client area: the page shows it at scale 1, as
// the scenarios comparing the board with its description at 96 dpi need it.
const form = { breite: 945, hoehe: 694, dpr: 1 };

async function main() {
  const [art, programm, ordner, fall, replay] = process.argv.slice(2);
  if (!replay || !faelle[fall]) {
    console.error('usage: node fall.js chromium|firefox PROGRAM PAGE_FOLDER SCENARIO REPLAY_JS\n'
      + `scenarios: ${Object.keys(faelle).join(', ')}`);
    return 2;
  }
  const anfang = Date.now();
  const seite = await browserStarten(art, programm, ordner, form);
  const gestartet = Date.now();
  let ergebnis = 1;
  try {
    await faelle[fall](seite, { replay });
    if (seite.fehler.length > 0) {
      throw new Error(`the page reported:\n${seite.fehler.join('\n')}`);
    }
    console.log(`ok: ${fall} in ${art} (start ${gestartet - anfang} ms, scenario ${Date.now() - gestartet} ms)`);
    ergebnis = 0;
  } catch (fehler) {
    console.error(`FAILED: ${fall} in ${art}: ${fehler.message}`);
    if (seite.fehler.length > 0) {
      console.error(`the page reported:\n${seite.fehler.join('\n')}`);
    }
  } finally {
    await seite.bildschirmfoto(`${art}-${fall}.png`).catch((e) => console.error(`no picture: ${e.message}`));
    await seite.schliessen();
  }
  return ergebnis;
}

main().then((status) => process.exit(status), (fehler) => {
  console.error(`FAILED: ${fehler.stack || fehler.message}`);
  process.exit(1);
});
