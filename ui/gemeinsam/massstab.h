// The screen's scale. The form and the board are laid out in the pixels of a 96-dpi screen; on a
// screen of another dpi every place of them reaches the screen through one rounding rule, here.
#pragma once

#include <algorithm>

namespace folvarix {

// A box at (links, oben) of breite x hoehe px, in the pixels of whatever it lies in.
struct Kasten {
    int links, oben, breite, hoehe;
    bool operator==(const Kasten&) const = default;
};

class Massstab {
public:
    static constexpr int grunddpi = 96; // the layout's own
    // A dpi from the system is taken as it is within these bounds: no screen has less or more,
    // and no place of the window can overflow at either.
    static constexpr int kleinsteDpi = 24;
    static constexpr int groessteDpi = 96 * 16;

    constexpr Massstab() = default;
    constexpr explicit Massstab(int dpi) : dpi_(std::clamp(dpi, kleinsteDpi, groessteDpi)) {}

    constexpr int dpi() const { return dpi_; }

    // The rounding rule: a place or length v of the 96-dpi layout is v * dpi / 96 screen pixels,
    // rounded to the nearest, an exact half away from zero (as Windows' MulDiv rounds).
    constexpr int px(int v) const { return static_cast<int>(pxLang(v)); }
    constexpr long long pxLang(long long v) const {
        const long long betrag = ((v < 0 ? -v : v) * dpi_ + grunddpi / 2) / grunddpi;
        return v < 0 ? -betrag : betrag;
    }

    // The pixel height of a font of `punkte` points, rounded as above (9 pt: 12 px at 96 dpi).
    constexpr int schrifthoehe(int punkte) const {
        return static_cast<int>((static_cast<long long>(punkte) * dpi_ + 36) / 72);
    }

    // A box of the 96-dpi layout on the screen. Its edges each go through px() from their places
    // in the client area, so boxes that touch at 96 dpi still touch, and a child's contents lie
    // where its parent's would: (bezugLinks, bezugOben) is the client-area place of the 96-dpi
    // parent whose pixels the box is given in, and the result is in the scaled parent's pixels.
    constexpr Kasten kasten(const Kasten& k, int bezugLinks = 0, int bezugOben = 0) const {
        const int links = px(bezugLinks + k.links) - px(bezugLinks);
        const int oben = px(bezugOben + k.oben) - px(bezugOben);
        return {links, oben, px(bezugLinks + k.links + k.breite) - px(bezugLinks) - links,
                px(bezugOben + k.oben + k.hoehe) - px(bezugOben) - oben};
    }

    // The way back: the 96-dpi place whose pixels on the screen hold pixel p; below 96 dpi, where
    // several places share a pixel, the last of them.
    constexpr long long zurueck(long long p) const {
        long long v = p * grunddpi / dpi_; // within a place or two of it
        while (pxLang(v + 1) <= p) {
            ++v;
        }
        while (pxLang(v) > p) {
            --v;
        }
        return v;
    }

    bool operator==(const Massstab&) const = default;

private:
    int dpi_ = grunddpi;
};

} // namespace folvarix
