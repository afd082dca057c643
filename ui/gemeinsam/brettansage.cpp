/*
 * Builds the German sentences by comparing two states of a game. A caller takes a snapshot with
 * zugstand before the move, lets the move and the computer's replies run, then hands both to
 * zugbericht. The snapshot has to come first, because the game is read only as it stands
 * afterwards.
 */
#include "brettansage.h"

namespace folvarix {

namespace {

// "1 Kugel", "2 Kugeln": a count with the noun's singular or plural.
std::string menge(int anzahl, const char* eins, const char* mehr) {
    return std::to_string(anzahl) + ' ' + (anzahl == 1 ? eins : mehr);
}

} // namespace

std::string zellentext(int spalte, int zeile, Zellcode code) {
    std::string text =
        "Spalte " + std::to_string(spalte) + ", Zeile " + std::to_string(zeile) + ": ";
    const int anzahl = kugeln(code);
    if (anzahl <= 0) {
        return text + "leer";
    }
    const int eigner = besitzer(code);
    // An owner number outside 1 to meisteSpieler is left out, but the ball count is still said.
    if (eigner >= 1 && eigner <= meisteSpieler) {
        text += "Spieler " + std::to_string(eigner) + ", ";
    }
    return text + menge(anzahl, "Kugel", "Kugeln");
}

std::string naechsterSpieler(int spieler) {
    return "nächster Spieler: Spieler " + std::to_string(spieler);
}

Zugstand zugstand(const Spiel& spiel) {
    Zugstand stand{spiel.feld(), {}, spiel.zuege()};
    // Players count from 1, so entry 0 stays false.
    for (int k = 1; k <= meisteSpieler; ++k) {
        stand.aktiv[k] = spiel.aktiv(k);
    }
    return stand;
}

std::string zugbericht(const Zugstand& vorher, const Spiel& nachher, int spalte, int zeile,
                       bool gemeldet) {
    if (nachher.zuege() == vorher.zuege) {
        return {};
    }
    std::string bericht = zellentext(spalte, zeile, nachher.feld(spalte, zeile));
    const auto weiter = [&bericht](const std::string& teil) { bericht += ". " + teil; };
    // The pressed move itself is taken off: from 5 moves before to 8 after, 2 are the computer's.
    const int computer = nachher.zuege() - vorher.zuege - 1;
    if (computer > 0) {
        weiter("Computergegner: " + menge(computer, "Zug", "Züge"));
    }
    int geaendert = 0;
    for (int s = 1; s <= nachher.groesse(); ++s) {
        for (int z = 1; z <= nachher.groesse(); ++z) {
            // The comparison adds 0 or 1; the pressed cell is skipped because the report already
            // opens with it.
            geaendert += (s != spalte || z != zeile) && nachher.feld(s, z) != vorher.feld[s][z];
        }
    }
    if (geaendert > 0) {
        weiter(menge(geaendert, "weiteres Feld geändert", "weitere Felder geändert"));
    }
    for (int k = 1; k <= meisteSpieler; ++k) {
        if (vorher.aktiv[k] && !nachher.aktiv(k)) {
            weiter("Spieler " + std::to_string(k) + " ausgeschieden");
        }
    }
    if (!gemeldet) {
        weiter(naechsterSpieler(nachher.spieler()));
    }
    return bericht;
}

} // namespace folvarix
