/*
 * Starts new games from the controls at once when no move runs, and otherwise has the running move
 * discarded and carries out the request in nachDemZug.
 */
#include "spielleitung.h"

#include "uhr.h"

namespace folvarix {

void Spielleitung::Button3click() {
    if (!neuesSpielAufschieben()) {
        spiel_->neuesspiel(uhr());
    }
}

void Spielleitung::TrackBar4Change(int wert) {
    if (!neuesSpielAufschieben()) {
        spiel_->groesseAendern(wert, uhr());
    }
}

void Spielleitung::TrackBar5Change(int wert) {
    if (!neuesSpielAufschieben()) {
        spiel_->spielerzahlAendern(wert, uhr());
    }
}

// The rest of the move runs unseen, so its end comes at once.
bool Spielleitung::neuesSpielAufschieben() {
    if (!ablauf_.laeuft()) {
        return false;
    }
    zugVerwerfen(Zugablauf::Danach::neuesSpiel);
    return true;
}

void Spielleitung::nachDemZug() {
    // zugBeenden returns to rest before the branch runs; were the move still marked as running,
    // the window's closeEvent would refuse the close again.
    switch (zugBeenden()) {
    case Zugablauf::Danach::schliessen:
        schliessenNachDemZug();
        break;
    case Zugablauf::Danach::neuesSpiel:
        // The handlers dropped their wert when they deferred, so both values are read here: size
        // stepped from 15 to 14 to 13 during a move gives one new game of size 13.
        spiel_->setzeGroesse(spielfeldwert());
        spiel_->setzeSpielerzahl(spielerwert());
        spiel_->neuesspiel(uhr());
        break;
    case Zugablauf::Danach::nichts:
        break;
    }
}

} // namespace folvarix
