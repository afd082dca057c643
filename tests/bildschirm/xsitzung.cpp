// Xvfb, XTest input and XGetImage read-back.
#include "xsitzung.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace folvarix::bildschirm {

namespace {

// A window can vanish between listing it and asking for its properties (a message box closing);
// Xlib's default answer to that is to end the test process.
int xFehlerHinnehmen(Display*, XErrorEvent*) {
    // Xlib ignores the returned value; what matters is that the handler returns at all. The failed
    // request then shows in the result of the call that made it, as with XGetWindowAttributes in
    // fensterVon.
    return 0;
}

} // namespace

// ---- Xvfb --------------------------------------------------------------------------------------

XServer::XServer() {
    int rohr[2];
    if (pipe(rohr) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Only the reading end is closed on exec. Xvfb has to inherit the writing end, whose
    // descriptor number it gets on its command line.
    fcntl(rohr[0], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_addopen(&aktionen, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&aktionen, 2, "/dev/null", O_WRONLY, 0);
    // Xvfb picks a free display number itself and writes it to the pipe once it takes clients.
    // Above 96 dpi the screen is large enough for the window at twice its size.
    const std::string groesse = dpi() == 96 ? "1280x1024x24" : "2048x1536x24";
    pid_ = prozessStarten({"Xvfb", "-displayfd", std::to_string(rohr[1]), "-screen", "0", groesse,
                           "-nolisten", "tcp"},
                          saubereUmgebung(), &aktionen);
    posix_spawn_file_actions_destroy(&aktionen);
    // With our copy of the writing end closed, an Xvfb that ends early gives end-of-file at once;
    // otherwise the loop below would sit out its whole timeout.
    close(rohr[1]);
    std::string nummer;
    pollfd warten{rohr[0], POLLIN, 0};
    char zeichen = 0;
    // The 20 seconds apply to each byte, not to the whole number. The bytes "9", "9", newline
    // leave "99" in nummer and make the display ":99"; a timeout, an error or end-of-file ends the
    // loop too.
    while (poll(&warten, 1, 20000) > 0 && read(rohr[0], &zeichen, 1) == 1 && zeichen != '\n') {
        nummer += zeichen;
    }
    close(rohr[0]);
    if (nummer.empty()) {
        // The destructor does not run for an object whose constructor throws, so the child has to
        // be ended here.
        prozessBeenden(pid_);
        throw std::runtime_error("Xvfb did not start");
    }
    display_ = ":" + nummer;
}

// Both selections get the text, so a paste by shortcut and one by the middle button find the same.
// The text goes through fputs and therefore ends at its first NUL byte.
void XServer::auswahlSetzen(const std::string& text) const {
    for (const char* auswahl : {"clipboard", "primary"}) {
        const std::string befehl =
            "DISPLAY=" + display_ + " xclip -selection " + auswahl + " -i >/dev/null 2>&1";
        FILE* rohr = popen(befehl.c_str(), "w");
        if (rohr == nullptr) {
            throw std::runtime_error("cannot run xclip");
        }
        std::fputs(text.c_str(), rohr);
        // pclose closes the pipe first, which is the end of input xclip waits for, and then
        // returns the exit status of the shell.
        if (pclose(rohr) != 0) {
            throw std::runtime_error("xclip failed");
        }
    }
}

XServer::~XServer() {
    // A pid of -1 passed to kill would signal every process the caller may signal, hence the
    // guard. waitpid collects the child so that no zombie stays behind.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

Sitzung XServer::verbinden() const {
    // One object stands for all four parts, so input, pings and pictures travel over the same
    // connection and reach the server in the order they were made.
    const auto x = std::make_shared<XSitzung>(display_);
    return {x, x, x, x};
}

// ---- one program's connection ------------------------------------------------------------------

XSitzung::XSitzung(const std::string& display) {
    // The handler holds for the whole process, not for one connection. It covers protocol errors
    // only; a lost connection goes to Xlib's separate I/O error handler.
    XSetErrorHandler(xFehlerHinnehmen);
    x_ = XOpenDisplay(display.c_str());
    if (x_ == nullptr) {
        throw std::runtime_error("cannot open display " + display);
    }
    int ereignis = 0, fehler = 0, haupt = 0, neben = 0;
    if (!XTestQueryExtension(x_, &ereignis, &fehler, &haupt, &neben)) {
        // The destructor will not run after the throw, so the connection is closed by hand.
        XCloseDisplay(x_);
        throw std::runtime_error("the X server has no XTest");
    }
    // The answers to the window manager's ping come to the root window: Qt's to those who listen
    // to its structure, Wine's to those who listen to its children's.
    XSelectInput(x_, DefaultRootWindow(x_), StructureNotifyMask | SubstructureNotifyMask);
}

XSitzung::~XSitzung() {
    XCloseDisplay(x_);
}

// Looks only at the direct children of the root window, which is where top-level windows are as
// long as no window manager reparents them. XQueryTree lists them from the bottom of the stack to
// the top, and the result keeps that order.
std::vector<Fenster> XSitzung::fensterVon(pid_t pid) {
    XWindow wurzel = 0, eltern = 0;
    XWindow* kinder = nullptr;
    unsigned int anzahl = 0;
    std::vector<Fenster> fenster;
    if (!XQueryTree(x_, DefaultRootWindow(x_), &wurzel, &eltern, &kinder, &anzahl)) {
        return fenster;
    }
    const Atom pidAtom = XInternAtom(x_, "_NET_WM_PID", False);
    for (unsigned int i = 0; i < anzahl; ++i) {
        XWindowAttributes attribute;
        if (!XGetWindowAttributes(x_, kinder[i], &attribute) || attribute.map_state != IsViewable) {
            continue;
        }
        Atom typ = 0;
        int format = 0;
        unsigned long zahl = 0, rest = 0;
        unsigned char* daten = nullptr;
        if (XGetWindowProperty(x_, kinder[i], pidAtom, 0, 1, False, XA_CARDINAL, &typ, &format,
                               &zahl, &rest, &daten) == Success &&
            daten != nullptr) {
            // Xlib hands out 32-bit properties as an array of long, even where long has 64 bits,
            // so the value must be read as long. A window without the property yields no item and
            // is passed over.
            const long wert = *reinterpret_cast<long*>(daten);
            XFree(daten);
            if (zahl == 1 && wert == pid) {
                fenster.push_back(beschreiben(kinder[i]));
            }
        }
    }
    XFree(kinder);
    return fenster;
}

Fenster XSitzung::beschreiben(XWindow id) {
    Fenster f;
    f.id = id;
    XWindowAttributes attribute;
    XGetWindowAttributes(x_, id, &attribute);
    f.breite = attribute.width;
    f.hoehe = attribute.height;
    XWindow kind = 0;
    // The origin of the window is translated to the root window, because the position in the
    // attributes is relative to the parent. x and y are thus screen coordinates, as zeiger and
    // bildschirm take them.
    XTranslateCoordinates(x_, id, DefaultRootWindow(x_), 0, 0, &f.x, &f.y, &kind);
    Atom typ = 0;
    int format = 0;
    unsigned long zahl = 0, rest = 0;
    unsigned char* daten = nullptr;
    // The length 256 counts units of 32 bits, so up to 1024 bytes of title are fetched. The
    // property has 8-bit items, which makes zahl a number of bytes.
    if (XGetWindowProperty(x_, id, XInternAtom(x_, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(x_, "UTF8_STRING", False), &typ, &format, &zahl, &rest,
                           &daten) == Success &&
        daten != nullptr) {
        f.titel.assign(reinterpret_cast<char*>(daten), zahl);
        XFree(daten);
    }
    XWindow vorgesetzt = 0;
    // Without an owner window the hint is absent and vorgesetzt stays 0.
    XGetTransientForHint(x_, id, &vorgesetzt);
    f.vorgesetzt = vorgesetzt;
    return f;
}

XWindow XSitzung::fokus() {
    XWindow fokus = 0;
    int zurueck = 0;
    // The answer need not be a window: X also reports 0 for no focus and 1 for focus that follows
    // the pointer.
    XGetInputFocus(x_, &fokus, &zurueck);
    return fokus;
}

void XSitzung::fokusGeben(XWindow fenster) {
    // Should the window go away, the focus falls back to whatever is under the pointer. A window
    // that is not viewable makes the server answer with an error, which xFehlerHinnehmen swallows.
    XSetInputFocus(x_, fenster, RevertToPointerRoot, CurrentTime);
    senden();
}

// ---- input -------------------------------------------------------------------------------------

void XSitzung::senden() {
    // zeiger, knopf and taste only fill Xlib's output buffer, so a caller can queue several steps
    // and must then call this. It does not wait for the server to act on them, unlike XSync.
    XFlush(x_);
}

void XSitzung::zeiger(int x, int y) {
    XTestFakeMotionEvent(x_, DefaultScreen(x_), x, y, 0);
}

void XSitzung::knopf(int knopf, bool druecken) {
    XTestFakeButtonEvent(x_, static_cast<unsigned>(knopf), druecken ? True : False, 0);
}

void XSitzung::taste(XKeySym taste, bool druecken) {
    // The lookup gives the key alone, without modifiers: the keysyms for "a" and "A" usually lead
    // to the same key, and the caller has to hold Shift itself.
    const KeyCode code = XKeysymToKeycode(x_, taste);
    if (code == 0) {
        throw std::runtime_error("the X server has no key for keysym " + std::to_string(taste));
    }
    XTestFakeKeyEvent(x_, code, druecken ? True : False, 0);
}

void XSitzung::schliessenAnfordern(const Fenster& fenster) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = fenster.id;
    e.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. This is a
    // request only: the program may ask the user first, and nothing here waits for the window to
    // close.
    XSendEvent(x_, fenster.id, False, NoEventMask, &e);
    senden();
}

// Sends a ping and waits for its answer, twice over. Events reach a client in order, so an answer
// shows that the program has got past the events queued before that ping. Returns false if either
// answer stays out or the program ends.
bool XSitzung::abgleichen(const Warteauftrag& auftrag) {
    const Fenster& haupt = auftrag.haupt;
    const Atom protokolle = XInternAtom(x_, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(x_, "_NET_WM_PING", False);
    for (int runde = 0; runde < 2; ++runde) {
        // Each ping carries a number of its own in the timestamp slot, which the answer repeats.
        // If the wait for 7 ran out, the next call sends 8 and a late answer to 7 is discarded.
        const long marke = ++pingzaehler_;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = haupt.id;
        e.xclient.message_type = protokolle;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(ping);
        e.xclient.data.l[1] = marke;
        e.xclient.data.l[2] = static_cast<long>(haupt.id);
        XSendEvent(x_, haupt.id, False, NoEventMask, &e);
        senden();
        bool beantwortet = false;
        // The patience starts afresh in each round, so a call can last about twice auftrag.geduld.
        const auto ende = std::chrono::steady_clock::now() + auftrag.geduld;
        while (!beantwortet) {
            // Xlib may already hold events it has read from the socket, which poll would not
            // notice, so its queue is emptied before sleeping. Events other than the awaited
            // answer are dropped.
            while (!beantwortet && XPending(x_) > 0) {
                XEvent antwort;
                XNextEvent(x_, &antwort);
                beantwortet = antwort.type == ClientMessage &&
                              antwort.xclient.data.l[0] == static_cast<long>(ping) &&
                              antwort.xclient.data.l[1] == marke;
            }
            const auto jetzt = std::chrono::steady_clock::now();
            if (beantwortet || jetzt > ende || !auftrag.laeuft()) {
                break;
            }
            pollfd warten{ConnectionNumber(x_), POLLIN, 0};
            // Data on the connection ends the sleep early; the 20 ms limit makes sure that the end
            // of the program or of the patience is noticed too.
            poll(&warten, 1, 20);
        }
        if (!beantwortet) {
            return false;
        }
    }
    return true;
}

// Covers one pixel of the main window with a window of its own and removes it again, which makes
// the server ask the program to repaint that spot. Once the pixel loses the cover's colour, the
// program has painted. This presumes a window without an X background, which the server would fill
// in by itself.
bool XSitzung::neuGemalt(const Warteauftrag& auftrag) {
    const Fenster& haupt = auftrag.haupt;
    const auto pixel = [&](int x, int y) { return bildschirm(x, y, 1, 1).pixel.front(); };
    const auto gemalt = [&](const Fleck& f) {
        // The wait also stops when the program ends, so laeuft is asked once more to tell that
        // from a painted pixel.
        return warteBis([&] { return pixel(f.x, f.y) != f.farbe || !auftrag.laeuft(); },
                        auftrag.geduld, 1ms) &&
               auftrag.laeuft();
    };
    // A wait that ran out left our colour on the screen; the program paints it first.
    if (offenerFleck_) {
        if (!gemalt(*offenerFleck_)) {
            return false;
        }
        offenerFleck_.reset();
    }
    // A corner of the main window where the pointer is not: a window of ours under the pointer
    // would send the program crossing events, and hovering could change what it shows.
    XWindow wurzel = 0, kind = 0;
    int zeigerX = 0, zeigerY = 0, fensterX = 0, fensterY = 0;
    unsigned int knoepfe = 0;
    XQueryPointer(x_, DefaultRootWindow(x_), &wurzel, &kind, &zeigerX, &zeigerY, &fensterX,
                  &fensterY, &knoepfe);
    Fleck fleck;
    // For a window at (100, 50) that is 300 wide, the spot is (100, 50), or (399, 50) when the
    // pointer is exactly on the first.
    fleck.x = zeigerX == haupt.x && zeigerY == haupt.y ? haupt.x + haupt.breite - 1 : haupt.x;
    fleck.y = haupt.y;
    // The picture holds the server's pixel values, so the inverse is a colour of the screen too,
    // and never the one there now.
    fleck.farbe = pixel(fleck.x, fleck.y) ^ 0xffffffu;
    XSetWindowAttributes art{};
    art.override_redirect = True;
    art.background_pixel = fleck.farbe;
    const XWindow decke =
        XCreateWindow(x_, DefaultRootWindow(x_), fleck.x, fleck.y, 1, 1, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &art);
    XMapWindow(x_, decke);
    XSync(x_, False);
    // Checked while the cover is still up: had it never shown, the pixel would differ from its
    // colour from the start and gemalt would report a repaint that did not happen.
    const bool bedeckt = pixel(fleck.x, fleck.y) == fleck.farbe;
    XDestroyWindow(x_, decke);
    XSync(x_, False);
    if (!bedeckt) {
        throw std::runtime_error("a window of the test's does not show on the screen");
    }
    if (!gemalt(fleck)) {
        // Remembered so that the next call first waits for this spot instead of taking the
        // leftover colour for the program's own.
        offenerFleck_ = fleck;
        return false;
    }
    return true;
}

// ---- what the screen shows ---------------------------------------------------------------------

Bild XSitzung::bildschirm(int x, int y, int breite, int hoehe) {
    // The rectangle must lie wholly on the screen. Otherwise the server refuses, the error handler
    // swallows the error, and the null image leads to the exception below.
    XImage* roh = XGetImage(x_, DefaultRootWindow(x_), x, y, static_cast<unsigned>(breite),
                            static_cast<unsigned>(hoehe), AllPlanes, ZPixmap);
    if (roh == nullptr) {
        throw std::runtime_error("XGetImage failed");
    }
    Bild bild;
    bild.breite = breite;
    bild.hoehe = hoehe;
    bild.pixel.resize(static_cast<std::size_t>(breite) * hoehe);
    // In this common layout four bytes are already the value wanted and can be copied whole;
    // XGetPixel, a call per pixel, serves the other layouts.
    const bool einfach = roh->bits_per_pixel == 32 && roh->red_mask == 0xff0000 &&
                         roh->green_mask == 0xff00 && roh->blue_mask == 0xff &&
                         roh->byte_order == LSBFirst;
    for (int j = 0; j < hoehe; ++j) {
        for (int i = 0; i < breite; ++i) {
            std::uint32_t wert = 0;
            if (einfach) {
                // Rows are found through bytes_per_line because they may be padded at the end.
                std::memcpy(&wert, roh->data + j * roh->bytes_per_line + 4 * i, 4);
            } else {
                wert = static_cast<std::uint32_t>(XGetPixel(roh, i, j));
            }
            // The top byte carries no colour and is cut off, so that equal colours compare equal.
            // Pixels lie row by row: in a picture 10 wide, (3, 2) is at index 23.
            bild.pixel[static_cast<std::size_t>(j) * breite + i] = wert & 0xffffffu;
        }
    }
    XDestroyImage(roh);
    return bild;
}

std::pair<int, int> XSitzung::bildschirmgroesse() {
    return {DisplayWidth(x_, DefaultScreen(x_)), DisplayHeight(x_, DefaultScreen(x_))};
}

// ---- a program that stands -------------------------------------------------------------------

// What it had sent before it stopped is drawn once the server has gone round its clients.
void XSitzung::angehalten(pid_t) {
    // False keeps events that arrive meanwhile in the queue, where abgleichen can still find them.
    XSync(x_, False);
    XSync(x_, False);
}

// What was sent while it stood has reached the server.
void XSitzung::vorDemFortsetzen(pid_t) {
    // A mere flush would not do: XSync returns only after the server has processed the requests,
    // so the input is waiting when the program runs again.
    XSync(x_, False);
}

} // namespace folvarix::bildschirm
