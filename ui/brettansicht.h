// The board view: game state to pixels and score figures, and pixels back to cells.
#pragma once

#include "spiel.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <array>
#include <optional>

class QPainter;

namespace folvarix {

// Ball colours by owner number 0 to 6; the indicator disc takes the colour of the player to move.
inline const std::array<QColor, 7> farben = {
    QColor(0, 0, 128),   QColor(255, 0, 0),   QColor(255, 0, 255), QColor(0, 128, 0),
    QColor(128, 0, 128), QColor(255, 255, 0), QColor(64, 64, 64),
};

constexpr int zellabstand = 40; // cell pitch; a square is 41 x 41 px, sharing its outline

struct Ursprung {
    int links;
    int oben;
};

// Top-left pixel of the board, centred in a W x H area; drawing and hit-testing share it.
constexpr Ursprung brettursprung(int breite, int hoehe, int groesse) {
    // Integer division discards the fraction toward zero, so negative margins stay symmetric.
    return {(breite - zellabstand * groesse) / 2, (hoehe - zellabstand * groesse) / 2};
}

// The top-left pixel of the square of cell (spalte, zeile) on a board whose origin is u: the way
// back from a cell to pixels. A square is zellabstand + 1 px on each side, outline included.
constexpr Ursprung zellecke(Ursprung u, int spalte, int zeile) {
    return {u.links + zellabstand * (spalte - 1), u.oben + zellabstand * (zeile - 1)};
}

// The cell under pixel (x, y) of a W x H board area; may lie off the board (0, negative, N + 1).
constexpr Spiel::Zelle feldbestimmen(int x, int y, int breite, int hoehe, int groesse) {
    const Ursprung u = brettursprung(breite, hoehe, groesse);
    // Widened so that no pixel position, however far out, overflows.
    const auto index = [](long long p, long long anfang) {
        return static_cast<int>((p - anfang + zellabstand) / zellabstand);
    };
    return {index(x, u.links), index(y, u.oben)};
}

// What one drawing counted: the balls of every owner, the balls it showed, and what the score
// panel shows for players 1 to 6.
struct Punktestand {
    std::array<int, 9> kugeln{};              // by owner number 0 to 8
    int gesamt = 0;                           // balls drawn: 1, 2 or 3 per cell
    std::optional<std::array<int, 7>> balken; // bar positions 1 to 6; none while gesamt is 0
    std::array<QString, 7> beschriftung;      // label texts 1 to 6
};

// Paints board, balls and indicator onto a painter whose device is W x H and already white.
// Returns the score figures for the panel.
Punktestand brettmalen(QPainter& maler, int breite, int hoehe, const Feld& feld, int groesse,
                       int spieler);

// The colour legend beside the score rows: six discs on a transparent 21 x 155 picture.
QImage legende();

} // namespace folvarix
