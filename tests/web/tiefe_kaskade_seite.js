// The page's side of the host operations for the deepest cascade under Node: "Animation" ticked,
// a 15 x 15 board for 2 players, and every pause, message and turn of the event loop a real
// suspension through a timer. The counts tell that the move did suspend.
globalThis.fxSeite = (() => {
  const zaehler = { bilder: 0, pausen: 0, luft: 0, meldungen: 0 };
  const spaeter = () => new Promise((weiter) => setTimeout(weiter, 0));
  process.on('exit', () => console.log(`pictures ${zaehler.bilder}, pauses ${zaehler.pausen}, ` +
    `turns of the event loop ${zaehler.luft}, messages ${zaehler.meldungen}`));
  return {
    bild() { zaehler.bilder += 1; },
    punkte() {},
    haken(name) { return name === 'CB8'; },
    wert(name) { return name === 'r4' ? 15 : 2; },
    pause() { zaehler.pausen += 1; return spaeter(); },
    meldung() { zaehler.meldungen += 1; return spaeter(); },
    faellig() { return true; },
    luft() { zaehler.luft += 1; return spaeter(); },
    ansage() {},
    abbrechen() {},
    beenden() {},
    fehler(text) { console.error(text); },
  };
})();
