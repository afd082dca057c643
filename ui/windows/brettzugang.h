// The board for assistive technology: the board area as a table of rows of cells, each cell named
// as in the Linux window (brettansage) and taking a ball through its default action, and what a
// move did told to a listening screen reader.
#pragma once

#include "brettbild.h"
#include "spiel.h"

#include <functional>
#include <optional>
#include <string>
#include <windows.h>

namespace folvarix {

class Brettzugang {
public:
    // Posted to the board area by a cell's default action: wParam its column, lParam its row,
    // counted from 1. The area plays it as a press of the mouse on the cell's centre.
    static constexpr UINT spielen = WM_APP + 2;

    // The board area `brett`, the game it shows (null while there is none), and where the board
    // of a size lies in the area at the window's scale of the moment. Needs COM in the calling
    // thread.
    Brettzugang(HWND brett, std::function<const Spiel*()> spiel,
                std::function<Brettlage(int groesse)> lage);
    // The objects handed out to assistive technology may outlive this: from now on they answer
    // CO_E_OBJNOTCONNECTED, and remote clients lose them.
    ~Brettzugang();
    Brettzugang(const Brettzugang&) = delete;
    Brettzugang& operator=(const Brettzugang&) = delete;

    // The answer to WM_GETOBJECT: the board's accessible object for OBJID_CLIENT, and for any
    // other object what Windows gives by default.
    LRESULT objekt(WPARAM w, LPARAM l);
    // After a drawing: tells assistive technology what of the board changed since the last one
    // (the cells' names, the next player, the size).
    void gezeichnet();
    // What a move did (zugbericht), said by a screen reader; nothing for an empty text.
    void ansagen(const std::string& bericht);
    // The centre of cell (spalte, zeile) in the area's pixels; nothing when the board has no
    // such cell.
    std::optional<POINT> zellmitte(int spalte, int zeile) const;

    class Tafel;

private:
    HWND brett_;
    std::function<const Spiel*()> spiel_;
    std::function<Brettlage(int groesse)> lage_;
    Tafel* tafel_;
};

} // namespace folvarix
