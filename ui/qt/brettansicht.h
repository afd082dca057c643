// The board view in Qt: the board's description painted with a QPainter.
#pragma once

#include "brettbild.h"

#include <QColor>
#include <QImage>

class QPainter;

namespace folvarix {

inline QColor qfarbe(Farbe f) {
    return QColor(f.rot, f.gruen, f.blau);
}

// Paints board, balls and indicator onto a painter whose device is W x H and already white.
// Returns the score figures for the panel.
Punktestand brettmalen(QPainter& maler, int breite, int hoehe, const Feld& feld, int groesse,
                       int spieler);

// The colour legend beside the score rows, on a transparent picture.
QImage legendenbild();

} // namespace folvarix
