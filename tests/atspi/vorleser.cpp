// The D-Bus session, the AT-SPI bus, and the program's tree read through libatspi.
#include "vorleser.h"

#include "pruefstand.h"
#include "wsitzung.h"

#include <QGuiApplication>
#include <algorithm>
#include <atspi/atspi.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Sets up a private D-Bus session with an AT-SPI bus on it, then reads and watches a program's
// accessibility tree through libatspi. Barrierebus starts the daemon and the launcher with starten
// and puts their addresses into this process's environment, so it must exist before a program
// under test starts and before libatspi is asked anything. From there anwendung finds the
// program's root object, alle and suchen walk below it, and Objekt wraps each libatspi reference
// and turns a failed call into an empty value. Zuhoerer collects change events, which arrive when
// the GLib main context is run.
extern char** environ;

namespace folvarix::atspi {

using bildschirm::warteBis;

// Forks and executes argumente[0], which has to be a path since execve does not search PATH. A
// failed fork throws; a failed exec shows up only as exit status 127 of the child, because the
// parent returns the pid without waiting.
pid_t starten(const std::vector<std::string>& argumente, const std::vector<std::string>& umgebung,
              pid_t gruppe) {
    // Both arrays are built before the fork, so that the child has nothing left to allocate
    // between fork and execve.
    std::vector<char*> argv = bildschirm::cStrings(argumente);
    std::vector<char*> envp = bildschirm::cStrings(umgebung);
    const pid_t eltern = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // With gruppe 0 the child becomes the leader of a new group whose id is its own pid.
        // Parent and child both make this call, so whichever runs first, the group exists before
        // it is needed.
        setpgid(0, gruppe);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after prctl. Had it died between fork
        // and prctl, the child would already have another parent, and this comparison catches that
        // case.
        if (getppid() != eltern) {
            _exit(127);
        }
        const int nichts = open("/dev/null", O_RDWR);
        dup2(nichts, 0);
        dup2(nichts, 1);
        dup2(nichts, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    setpgid(pid, gruppe == 0 ? pid : gruppe); // also from here, so that it holds at once
    return pid;
}

std::vector<std::string> umgebungOhne(const std::vector<std::string>& namen) {
    std::vector<std::string> umgebung;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string eintrag = *e;
        bool weg = false;
        for (const std::string& name : namen) {
            // The "=" makes the whole name count: "DISPLAY" removes "DISPLAY=:0" but keeps
            // "DISPLAYS=1", and also "WAYLAND_DISPLAY=wayland-0", since the match is at the start
            // of the entry.
            weg = weg || eintrag.starts_with(name + "=");
        }
        if (!weg) {
            umgebung.push_back(eintrag);
        }
    }
    return umgebung;
}

namespace {

// The AT-SPI bus's address, as the launcher gives it on the session bus once that bus takes
// clients; empty while the launcher has not taken its name there. (Newer launchers no longer name
// the bus on the X server's root window, so the session bus is the one place to ask on every
// release.)
std::string atspiAdresse(DBusConnection* sitzung) {
    DBusError fehler;
    dbus_error_init(&fehler);
    // Asking for the owner first matters: a method call to a name nobody owns makes the bus try to
    // activate a service for it, while this question starts nothing. An error counts as no owner,
    // so a polling caller simply asks again.
    if (!dbus_bus_name_has_owner(sitzung, "org.a11y.Bus", &fehler)) {
        dbus_error_free(&fehler);
        return "";
    }
    DBusMessage* frage =
        dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    DBusMessage* antwort = dbus_connection_send_with_reply_and_block(
        sitzung, frage, static_cast<int>(bildschirm::langeGeduld.count()), &fehler);
    dbus_message_unref(frage);
    const char* adresse = nullptr;
    std::string ergebnis;
    if (antwort != nullptr &&
        dbus_message_get_args(antwort, &fehler, DBUS_TYPE_STRING, &adresse, DBUS_TYPE_INVALID)) {
        // adresse points into the reply message, so it is copied before the message is released
        // below.
        ergebnis = adresse;
    }
    if (antwort != nullptr) {
        dbus_message_unref(antwort);
    }
    dbus_error_free(&fehler);
    return ergebnis;
}

// Takes ownership of a string from libatspi: copies it and frees the original. Null, as after a
// failed call, becomes an empty string.
std::string zeichen(gchar* roh) {
    std::string s = roh != nullptr ? roh : "";
    g_free(roh);
    return s;
}

// Drops the error libatspi reports; a caller that needs a value waits for it.
struct Fehler {
    GError* e = nullptr;
    ~Fehler() { g_clear_error(&e); }
    // Overloaded so that &f can stand where libatspi expects a GError**. To get the address of a
    // Fehler itself, std::addressof would be needed.
    GError** operator&() { return &e; }
    bool da() const { return e != nullptr; }
};

// Takes over the caller's reference to a GObject and drops it when the last copy goes. A borrowed
// pointer needs g_object_ref first, otherwise one reference too many is released.
template <class Schnittstelle> std::shared_ptr<Schnittstelle> halten(Schnittstelle* roh) {
    return {roh, [](Schnittstelle* s) {
                if (s != nullptr) {
                    g_object_unref(s);
                }
            }};
}

} // namespace

// ---- the buses -------------------------------------------------------------------------------

Barrierebus::Barrierebus(const bildschirm::XServer& server) {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char muster[] = "/tmp/folvarix-atspi-XXXXXX";
    if (mkdtemp(muster) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    verzeichnis_ = muster;
    const std::string adresse = "unix:path=" + verzeichnis_ + "/bus";
    std::vector<std::string> umgebung = umgebungOhne(
        {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "XDG_RUNTIME_DIR"});
    umgebung.push_back("DISPLAY=" + server.display());
    umgebung.push_back("DBUS_SESSION_BUS_ADDRESS=" + adresse);
    umgebung.push_back("XDG_RUNTIME_DIR=" + verzeichnis_); // the AT-SPI bus's socket goes there

    // --nofork keeps the daemon under the pid that starten returns, so that the destructor can
    // wait for it. Group 0 makes that pid the group's id as well, and the launcher joins it
    // further down.
    gruppe_ = starten({FOLVARIX_DBUS_DAEMON, "--session", "--nofork", "--address=" + adresse},
                      umgebung, 0);
    prozesse_.push_back(gruppe_);
    const std::string sockel = verzeichnis_ + "/bus";
    struct stat info {};
    // The socket's file appearing is the sign that the daemon has got as far as its address;
    // connecting earlier would fail at once.
    if (!warteBis([&] { return stat(sockel.c_str(), &info) == 0; }, bildschirm::langeGeduld,
                  10ms)) {
        throw std::runtime_error("the D-Bus session did not start");
    }
    // Without --a11y=1, which at-spi2-core 2.62 refuses: the programs switch Qt's bridge on by
    // their environment (below), not by the bus's accessibility setting.
    prozesse_.push_back(
        starten({FOLVARIX_ATSPI_LAUNCHER, "--launch-immediately"}, umgebung, gruppe_));
    DBusError fehler;
    dbus_error_init(&fehler);
    // A private connection is not shared with other users of libdbus in this process, so it may be
    // closed here. libdbus wants such a connection closed before its last reference is dropped.
    DBusConnection* sitzung = dbus_connection_open_private(adresse.c_str(), &fehler);
    if (sitzung == nullptr || !dbus_bus_register(sitzung, &fehler)) {
        const std::string text = fehler.message != nullptr ? fehler.message : "no connection";
        dbus_error_free(&fehler);
        throw std::runtime_error("cannot reach the D-Bus session: " + text);
    }
    // The launcher takes its name some time after it was started, so the address is asked for
    // again every 10 ms until it is not empty.
    const bool bus =
        warteBis([&] { return !atspiAdresse(sitzung).empty(); }, bildschirm::langeGeduld, 10ms);
    dbus_connection_close(sitzung);
    dbus_connection_unref(sitzung);
    if (!bus) {
        throw std::runtime_error("the AT-SPI bus did not start");
    }

    // The programs this process starts find both buses and switch Qt's bridge on.
    setenv("DBUS_SESSION_BUS_ADDRESS", adresse.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", verzeichnis_.c_str(), 1);
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    setenv("DISPLAY", server.display().c_str(), 1);
    // A busy machine answers late: every call may take its time.
    atspi_set_timeout(60000, 60000);
    // Returns 0 on the first start and 1 if libatspi was already running; both are fine, and
    // larger values are errors. It comes after the setenv calls because libatspi looks for the bus
    // through this process's environment.
    if (atspi_init() > 1) {
        throw std::runtime_error("libatspi did not start");
    }
}

Barrierebus::~Barrierebus() {
    // Leaves the bus while the daemon is still there; the signal to the process group follows
    // after that.
    atspi_exit();
    if (gruppe_ > 0) {
        kill(-gruppe_, SIGTERM);
    }
    for (const pid_t pid : prozesse_) {
        const bool geendet =
            warteBis([&] { return waitpid(pid, nullptr, WNOHANG) != 0; }, 10000ms, 10ms);
        if (!geendet) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    if (gruppe_ > 0) {
        kill(-gruppe_, SIGKILL); // whatever the launcher started and left behind
    }
    std::error_code egal;
    // The overload with an error code reports a failure there and does not throw it out of the
    // destructor.
    std::filesystem::remove_all(verzeichnis_, egal);
}

// ---- objects ---------------------------------------------------------------------------------

Objekt::Objekt(_AtspiAccessible* roh) : roh_(halten(roh)) {
    // halten gives even a null pointer a deleter and a reference count. The reset leaves the same
    // empty state as a default-constructed Objekt.
    if (roh == nullptr) {
        roh_.reset();
    }
}

AtspiRole Objekt::rolle() const {
    Fehler f;
    return roh_ ? atspi_accessible_get_role(roh(), &f) : ATSPI_ROLE_INVALID;
}

std::string Objekt::rollenname() const {
    Fehler f;
    return roh_ ? zeichen(atspi_accessible_get_role_name(roh(), &f)) : "";
}

std::string Objekt::name() const {
    Fehler f;
    return roh_ ? zeichen(atspi_accessible_get_name(roh(), &f)) : "";
}

std::string Objekt::beschreibung() const {
    Fehler f;
    return roh_ ? zeichen(atspi_accessible_get_description(roh(), &f)) : "";
}

int Objekt::kinderzahl() const {
    Fehler f;
    // libatspi answers -1 when the call fails; the lower bound of 0 turns that into no children,
    // so loops over the count do not need a check.
    return roh_ ? std::max(atspi_accessible_get_child_count(roh(), &f), 0) : 0;
}

Objekt Objekt::kind(int index) const {
    Fehler f;
    return roh_ ? Objekt(atspi_accessible_get_child_at_index(roh(), index, &f)) : Objekt();
}

std::vector<Objekt> Objekt::kinder() const {
    std::vector<Objekt> liste;
    const int n = kinderzahl();
    for (int i = 0; i < n; ++i) {
        // A child can vanish between the count and this call, and is then left out. A position in
        // the list therefore need not be the index that kind() takes.
        if (Objekt k = kind(i); k.gueltig()) {
            liste.push_back(k);
        }
    }
    return liste;
}

bool Objekt::fokussierbar() const {
    if (!roh_) {
        return false;
    }
    const auto zustand = halten(atspi_accessible_get_state_set(roh()));
    return zustand && atspi_state_set_contains(zustand.get(), ATSPI_STATE_FOCUSABLE);
}

bool Objekt::sichtbar() const {
    if (!roh_) {
        return false;
    }
    const auto zustand = halten(atspi_accessible_get_state_set(roh()));
    return zustand && atspi_state_set_contains(zustand.get(), ATSPI_STATE_SHOWING);
}

std::optional<double> Objekt::wert() const {
    if (!roh_) {
        return std::nullopt;
    }
    const auto wert = halten(atspi_accessible_get_value_iface(roh()));
    if (!wert) {
        return std::nullopt;
    }
    Fehler f;
    const double w = atspi_value_get_current_value(wert.get(), &f);
    // Separates a real value of 0 from a call that failed. Nothing is also returned for an object
    // without the value interface.
    return f.da() ? std::nullopt : std::optional<double>(w);
}

std::optional<bildschirm::Rechteck> Objekt::lage() const {
    if (!roh_) {
        return std::nullopt;
    }
    const auto teil = halten(atspi_accessible_get_component_iface(roh()));
    if (!teil) {
        return std::nullopt;
    }
    Fehler f;
    AtspiRect* r = atspi_component_get_extents(teil.get(), ATSPI_COORD_TYPE_SCREEN, &f);
    if (f.da() || r == nullptr) {
        return std::nullopt;
    }
    const bildschirm::Rechteck lage{r->x, r->y, r->width, r->height};
    g_free(r);
    return lage;
}

std::optional<std::string> Objekt::text() const {
    if (!roh_) {
        return std::nullopt;
    }
    const auto t = halten(atspi_accessible_get_text_iface(roh()));
    if (!t) {
        return std::nullopt;
    }
    Fehler f;
    const int n = atspi_text_get_character_count(t.get(), &f);
    // The end offset is exclusive and counts characters, not bytes: for "Größe" the range is 0 to
    // 5 though the UTF-8 text has 7 bytes. A count of -1 becomes the empty range 0 to 0.
    std::string s = zeichen(atspi_text_get_text(t.get(), 0, std::max(n, 0), &f));
    return f.da() ? std::nullopt : std::optional<std::string>(s);
}

namespace {

// Collects the targets of the relations of one type. The array and the relations in it belong to
// the caller; an object without a relation set yields an empty list.
std::vector<Objekt> bezogene(const Objekt& o, AtspiRelationType art) {
    std::vector<Objekt> ziele;
    if (!o.gueltig()) {
        return ziele;
    }
    Fehler f;
    GArray* beziehungen = atspi_accessible_get_relation_set(o.roh(), &f);
    if (beziehungen == nullptr) {
        return ziele;
    }
    for (guint i = 0; i < beziehungen->len; ++i) {
        AtspiRelation* b = g_array_index(beziehungen, AtspiRelation*, i);
        if (atspi_relation_get_relation_type(b) == art) {
            for (int k = 0; k < atspi_relation_get_n_targets(b); ++k) {
                // The target comes with a reference of its own, which the new Objekt takes over,
                // so it outlives the relation released below.
                ziele.emplace_back(atspi_relation_get_target(b, k));
            }
        }
        // g_array_free releases the array's memory but not the objects its elements point to, so
        // each relation is released here, whether its type matched or not.
        g_object_unref(b);
    }
    g_array_free(beziehungen, TRUE);
    return ziele;
}

} // namespace

std::vector<Objekt> Objekt::beschriftetVon() const {
    return bezogene(*this, ATSPI_RELATION_LABELLED_BY);
}

std::vector<Objekt> Objekt::beschriftetFuer() const {
    return bezogene(*this, ATSPI_RELATION_LABEL_FOR);
}

int Objekt::zeilen() const {
    const auto t = roh_ ? halten(atspi_accessible_get_table_iface(roh())) : nullptr;
    Fehler f;
    // 0 stands for an object without a table interface; what the call itself returns is passed on
    // unchanged.
    return t ? atspi_table_get_n_rows(t.get(), &f) : 0;
}

int Objekt::spalten() const {
    const auto t = roh_ ? halten(atspi_accessible_get_table_iface(roh())) : nullptr;
    Fehler f;
    return t ? atspi_table_get_n_columns(t.get(), &f) : 0;
}

Objekt Objekt::zelle(int zeile, int spalte) const {
    const auto t = roh_ ? halten(atspi_accessible_get_table_iface(roh())) : nullptr;
    Fehler f;
    return t ? Objekt(atspi_table_get_accessible_at(t.get(), zeile, spalte, &f)) : Objekt();
}

std::vector<std::pair<std::string, std::string>> Objekt::aktionen() const {
    std::vector<std::pair<std::string, std::string>> liste;
    const auto a = roh_ ? halten(atspi_accessible_get_action_iface(roh())) : nullptr;
    if (!a) {
        return liste;
    }
    Fehler f;
    const int n = atspi_action_get_n_actions(a.get(), &f);
    for (int i = 0; i < n; ++i) {
        Fehler g, h;
        // An action whose name cannot be read still gets an entry, with an empty name. That keeps
        // the list position equal to the AT-SPI action index, on which ausfuehren relies.
        liste.emplace_back(zeichen(atspi_action_get_action_name(a.get(), i, &g)),
                           zeichen(atspi_action_get_action_description(a.get(), i, &h)));
    }
    return liste;
}

// Finds the action by name in a freshly read list and runs it by its position there. With
// duplicate names the first one runs; an unknown name, or an object without actions, gives false.
bool Objekt::ausfuehren(const std::string& aktion) const {
    const auto liste = aktionen();
    const auto a = roh_ ? halten(atspi_accessible_get_action_iface(roh())) : nullptr;
    for (std::size_t i = 0; a && i < liste.size(); ++i) {
        if (liste[i].first == aktion) {
            Fehler f;
            return atspi_action_do_action(a.get(), static_cast<int>(i), &f) && !f.da();
        }
    }
    return false;
}

// ---- listening ---------------------------------------------------------------------------------

namespace {

// Called by libatspi for each property change. zuhoerer is the address of the listener's list, and
// changes other than names and descriptions are dropped.
void gehoertVon(AtspiEvent* ereignis, void* zuhoerer) {
    const Objekt quelle(ereignis->source != nullptr
                            ? static_cast<AtspiAccessible*>(g_object_ref(ereignis->source))
                            : nullptr);
    const std::string art = ereignis->type;
    auto& liste = *static_cast<std::vector<Gehoert>*>(zuhoerer);
    if (art.ends_with(":accessible-name")) {
        // The text is asked from the object now, not taken from the event. If a name goes from "A"
        // to "B" to "C" before the events are handled, both entries may read "C".
        liste.push_back({"name", quelle.rolle(), quelle.name()});
    } else if (art.ends_with(":accessible-description")) {
        liste.push_back({"description", quelle.rolle(), quelle.beschreibung()});
    }
    // The callback owns the event it is given and has to free it.
    g_boxed_free(ATSPI_TYPE_EVENT, ereignis);
}

} // namespace

Zuhoerer::Zuhoerer(const Objekt& imProgramm) {
    // The callback keeps the address of gehoert_, so the Zuhoerer must stay where it is; that is
    // why it cannot be copied.
    hoerer_ = atspi_event_listener_new(gehoertVon, &gehoert_, nullptr);
    Fehler f;
    if (!atspi_event_listener_register(hoerer_, "object:property-change", &f)) {
        throw std::runtime_error("cannot listen to AT-SPI events");
    }
    anmeldungAbwarten(imProgramm);
}

// A program sends an event only once the registry has told it that somebody listens for it, and
// the listener's registration goes out without an answer. So a question to the registry, which
// answers after it has told the programs, then one to the program, which answers after it has
// taken in what the registry told it: both reach it over the same bus, in that order.
void Zuhoerer::anmeldungAbwarten(const Objekt& imProgramm) {
    DBusMessage* frage =
        dbus_message_new_method_call("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                     "org.a11y.atspi.Registry", "GetRegisteredEvents");
    DBusError fehler;
    dbus_error_init(&fehler);
    DBusMessage* antwort = dbus_connection_send_with_reply_and_block(
        atspi_get_a11y_bus(), frage, static_cast<int>(bildschirm::langeGeduld.count()), &fehler);
    dbus_message_unref(frage);
    if (antwort == nullptr) {
        const std::string text = fehler.message != nullptr ? fehler.message : "no answer";
        dbus_error_free(&fehler);
        throw std::runtime_error("the AT-SPI registry did not answer: " + text);
    }
    dbus_message_unref(antwort);
    Fehler f;
    // The attributes themselves do not matter, only that an answer comes back. No table, or an
    // error, counts as no answer.
    GHashTable* merkmale = atspi_accessible_get_attributes(imProgramm.roh(), &f);
    if (merkmale == nullptr || f.da()) {
        throw std::runtime_error("the program did not answer on the AT-SPI bus");
    }
    g_hash_table_unref(merkmale);
}

Zuhoerer::~Zuhoerer() {
    Fehler f;
    // Deregistering comes before the reference is dropped, so that no later event is delivered to
    // a list that is gone.
    atspi_event_listener_deregister(hoerer_, "object:property-change", &f);
    g_object_unref(hoerer_);
}

std::ostream& operator<<(std::ostream& aus, const Gehoert& g) {
    char* rolle = atspi_role_get_name(g.rolle);
    aus << g.art << " of a " << (rolle != nullptr ? rolle : "?") << ": " << g.text;
    g_free(rolle);
    return aus;
}

const std::vector<Gehoert>& Zuhoerer::gehoert() {
    // Runs the default main context without blocking until nothing is ready; gehoertVon appends to
    // the list meanwhile. The returned reference is to the live list, which later calls extend.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return gehoert_;
}

bool Zuhoerer::warteAuf(const Gehoert& was, Dauer geduld) {
    return warteBis(
        [&] {
            const auto& liste = gehoert();
            // Searches everything heard since the listener began, so a change that came before
            // this call also satisfies it. Kind, role and text must all be equal.
            return std::find(liste.begin(), liste.end(), was) != liste.end();
        },
        geduld, 10ms);
}

// ---- finding the program ---------------------------------------------------------------------

std::optional<Objekt> anwendung(bildschirm::Programm& programm, Dauer geduld) {
    const pid_t pid = programm.pid();
    std::optional<Objekt> gefunden;
    // The result of the wait is not needed: gefunden stays empty if the time runs out. The desktop
    // is read anew in each round, since the program may join the bus, or open its window, between
    // two of them.
    warteBis(
        [&] {
            const Objekt desktop(atspi_get_desktop(0));
            for (const Objekt& app : desktop.kinder()) {
                Fehler f;
                if (static_cast<pid_t>(atspi_accessible_get_process_id(app.roh(), &f)) == pid &&
                    !f.da()) {
                    // Once its main window and the controls in it are there.
                    for (const Objekt& fenster : app.kinder()) {
                        if (fenster.name() == "Folvarix" && fenster.kinderzahl() > 0) {
                            gefunden = app;
                            return true;
                        }
                    }
                }
            }
            return false;
        },
        geduld, 20ms);
    return gefunden;
}

// ---- walking the tree ------------------------------------------------------------------------

std::vector<Objekt> alle(const Objekt& wurzel) {
    std::vector<Objekt> liste{wurzel};
    // A table is listed but not entered, which spares a call to the program for each of its cells;
    // use zelle() to reach them.
    if (wurzel.rolle() == ATSPI_ROLE_TABLE) {
        return liste;
    }
    for (const Objekt& k : wurzel.kinder()) {
        const std::vector<Objekt> darunter = alle(k);
        liste.insert(liste.end(), darunter.begin(), darunter.end());
    }
    return liste;
}

std::optional<Objekt> suchen(const Objekt& wurzel, AtspiRole rolle, const std::string& name) {
    // The walk is completed before the comparison starts, and a parent comes before its children,
    // so the outermost match wins. wurzel itself can be the result, and an empty name accepts any
    // name.
    for (const Objekt& o : alle(wurzel)) {
        if (o.rolle() == rolle && (name.empty() || o.name() == name)) {
            return o;
        }
    }
    return std::nullopt;
}

// ---- the test programs ----------------------------------------------------------------------

int testsAusfuehren(int argc, char** argv) {
    // With FOLVARIX_BILDSCHIRM_SERVER=wayland the program runs natively on a headless sway; the X
    // server stays, for a screen reader that needs one to start, as a Wayland session's Xwayland
    // gives it.
    bildschirm::XServer x;
    std::unique_ptr<bildschirm::WaylandServer> sway;
    if (const char* art = std::getenv("FOLVARIX_BILDSCHIRM_SERVER");
        art != nullptr && std::strcmp(art, "wayland") == 0) {
        sway = std::make_unique<bildschirm::WaylandServer>();
    }
    // The cast gives both branches the common base type, without which the conditional expression
    // would not compile.
    bildschirm::testserverSetzen(sway ? static_cast<bildschirm::Anzeigeserver&>(*sway) : x);
    // Rendered for the same server as the program's texts, so with the same font settings; this
    // process's own Qt stays off the buses, which do not exist yet.
    qputenv("DISPLAY", x.display().c_str());
    // These settings have to stand before QGuiApplication is constructed, since Qt picks its
    // platform and display then. Barrierebus later replaces the bus settings for the programs
    // started after it.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/folvarix-kein-bus");
    QGuiApplication anwendung(argc, argv);
    Barrierebus bus(x);
    ::testing::InitGoogleTest(&argc, argv);
    // The locals go in reverse order on return: the buses first, then Qt, then the display servers
    // that they were using.
    return RUN_ALL_TESTS();
}

} // namespace folvarix::atspi
