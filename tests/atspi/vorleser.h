// The program as a screen reader sees it: a D-Bus session of the test's own with the AT-SPI bus
// on it (at-spi2-core's bus launcher), and the program's tree of accessible objects read through
// libatspi, as Orca reads it. Nothing here knows the program's insides.
#pragma once

#include "sollbild.h"
#include "xsitzung.h"

#include <atspi/atspi-constants.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct _AtspiAccessible;
struct _AtspiEventListener;

namespace folvarix::atspi {

using bildschirm::Dauer;
using namespace std::chrono_literals;

// A private D-Bus session and the AT-SPI bus for the programs on an X server, for as long as the
// object lives; one a test process. The settings that lead a program there (and switch on Qt's
// bridge) are put into this process's environment, which the programs it starts inherit.
class Barrierebus {
public:
    explicit Barrierebus(const bildschirm::XServer& server);
    ~Barrierebus();
    Barrierebus(const Barrierebus&) = delete;
    Barrierebus& operator=(const Barrierebus&) = delete;

private:
    std::string verzeichnis_;
    pid_t gruppe_ = -1; // the daemon and the launcher, in one process group
    std::vector<pid_t> prozesse_;
};

// The main of a test program here: an X server for all its tests, then the buses on it; runs the
// tests.
int testsAusfuehren(int argc, char** argv);

// Starts a program in the process group `gruppe` (0: a new one of its own), its output thrown
// away; it is killed should this process die first.
pid_t starten(const std::vector<std::string>& argumente, const std::vector<std::string>& umgebung,
              pid_t gruppe = 0);
// This process's environment without the settings named.
std::vector<std::string> umgebungOhne(const std::vector<std::string>& namen);

// An accessible object of the program, held while the value lives.
class Objekt {
public:
    Objekt() = default;
    explicit Objekt(_AtspiAccessible* roh); // takes over a reference
    bool gueltig() const { return roh_ != nullptr; }
    _AtspiAccessible* roh() const { return roh_.get(); }

    // The role by its value: AT-SPI's names of the roles change between its versions ("push
    // button" became "button"), so they serve only for messages.
    AtspiRole rolle() const;
    std::string rollenname() const;
    std::string name() const;
    std::string beschreibung() const;
    int kinderzahl() const;
    Objekt kind(int index) const;
    std::vector<Objekt> kinder() const;
    bool fokussierbar() const;
    bool sichtbar() const; // showing
    std::optional<double> wert() const;
    // Where it is on the screen, in the screen's pixels.
    std::optional<bildschirm::Rechteck> lage() const;
    std::optional<std::string> text() const;
    // The objects this one is labelled by.
    std::vector<Objekt> beschriftetVon() const;
    std::vector<Objekt> beschriftetFuer() const;
    // Table: rows, columns, a cell (row and column from 0).
    int zeilen() const;
    int spalten() const;
    Objekt zelle(int zeile, int spalte) const;
    // Actions: their names and descriptions; runs the one whose name is given.
    std::vector<std::pair<std::string, std::string>> aktionen() const;
    bool ausfuehren(const std::string& aktion) const;

private:
    std::shared_ptr<_AtspiAccessible> roh_;
};

// A change a screen reader hears: of a name or a description ("name", "description"), the role of
// the object it belongs to and the new text.
struct Gehoert {
    std::string art;
    AtspiRole rolle;
    std::string text;
    bool operator==(const Gehoert&) const = default;
};
std::ostream& operator<<(std::ostream& aus, const Gehoert& g);

// What a screen reader that watches hears: the changes of names and descriptions.
class Zuhoerer {
public:
    // Listens from the moment the program (which `imProgramm` is an object of) sends what it
    // hears: returns only once the program knows somebody listens.
    explicit Zuhoerer(const Objekt& imProgramm);
    ~Zuhoerer();
    Zuhoerer(const Zuhoerer&) = delete;
    Zuhoerer& operator=(const Zuhoerer&) = delete;

    // Handles what has come in, and returns everything heard so far.
    const std::vector<Gehoert>& gehoert();
    // Waits until `was` has been heard.
    bool warteAuf(const Gehoert& was, Dauer geduld = bildschirm::langeGeduld);

private:
    static void anmeldungAbwarten(const Objekt& imProgramm);

    _AtspiEventListener* hoerer_ = nullptr;
    std::vector<Gehoert> gehoert_;
};

// The program's application object, found by the process id of the program's main window once
// its window is in the tree; nothing when it is not there within the time.
std::optional<Objekt> anwendung(bildschirm::Programm& programm,
                                Dauer geduld = bildschirm::langeGeduld);

// Depth-first walk of the tree below `wurzel` (itself included), not into tables' cells.
std::vector<Objekt> alle(const Objekt& wurzel);
// The first object of the walk with this role (and name, if given).
std::optional<Objekt> suchen(const Objekt& wurzel, AtspiRole rolle, const std::string& name = {});

} // namespace folvarix::atspi
