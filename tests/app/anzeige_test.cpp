// The game started without a display: one line and status 1 instead of Qt's abort. A platform the
// user chose is left to Qt, with Qt's other options. The game's own options need no display. The
// start on a display that works is the Xvfb run (ui/e2e-xvfb.sh).
#include "aufruf.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace folvarix::test {
namespace {

// A display number that no X server has taken: neither its lock file nor its socket exists.
std::string freieAnzeige() {
    for (int n = 4711;; ++n) {
        const std::string nummer = std::to_string(n);
        if (access(("/tmp/.X" + nummer + "-lock").c_str(), F_OK) != 0 &&
            access(("/tmp/.X11-unix/X" + nummer).c_str(), F_OK) != 0) {
            return ":" + nummer;
        }
    }
}

std::string ersetzen(std::string text, const std::string& was, const std::string& womit) {
    for (std::size_t i; (i = text.find(was)) != std::string::npos;) {
        text.replace(i, was.size(), womit);
    }
    return text;
}

// The game with a runtime directory of its own, where a Wayland compositor left its socket behind
// (bound, nobody listening), and a free display number: "@X" in a case stands for that number.
class Start : public ::testing::Test {
protected:
    void SetUp() override {
        char muster[] = "/tmp/folvarix-start.XXXXXX";
        ASSERT_NE(mkdtemp(muster), nullptr);
        laufzeit_ = muster;
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        std::snprintf(adresse.sun_path, sizeof adresse.sun_path, "%s/wayland-7", muster);
        const int steckdose = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(bind(steckdose, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
        close(steckdose);
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + laufzeit_ + "'").c_str()), 0); }

    // Runs the game with only the given display variables set, for at most `sekunden`.
    Aufruf starten(const std::string& umgebung, const std::string& argumente, int sekunden) {
        return ausfuehren("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR='" +
                          laufzeit_ + "' " + ersetzen(umgebung, "@X", anzeige_) + " timeout " +
                          std::to_string(sekunden) + " " STARTER "'" FOLVARIX "' " + argumente);
    }

    std::string laufzeit_;
    const std::string anzeige_ = freieAnzeige();
};

struct Ohnefall {
    const char* name;
    const char* umgebung;
    const char* warum;
};

void PrintTo(const Ohnefall& f, std::ostream* aus) {
    *aus << f.name;
}

class OhneAnzeige : public Start, public ::testing::WithParamInterface<Ohnefall> {};

TEST_P(OhneAnzeige, EndsWithOneLineAndStatusOne) {
    // The limit only stops a game that hangs: on a busy machine even a quick end may take a while.
    const Aufruf aufruf = starten(GetParam().umgebung, "", 60);
    EXPECT_EQ(aufruf.status, 1) << aufruf.fehler;
    EXPECT_EQ(aufruf.aus, "");
    const std::string erwartet = "folvarix: the game needs a graphical display, but " +
                                 ersetzen(GetParam().warum, "@X", anzeige_) +
                                 "; to run it on a virtual screen: xvfb-run " FOLVARIX "\n";
    EXPECT_EQ(aufruf.fehler, erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, OhneAnzeige,
    ::testing::Values(Ohnefall{"NothingSet", "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
                      Ohnefall{"EmptyValues", "DISPLAY= WAYLAND_DISPLAY=",
                               "neither DISPLAY nor WAYLAND_DISPLAY is set"},
                      Ohnefall{"DisplayWithoutServer", "DISPLAY=@X",
                               "DISPLAY=@X cannot be reached"},
                      Ohnefall{"WaylandSocketLeftBehind", "WAYLAND_DISPLAY=wayland-7",
                               "WAYLAND_DISPLAY=wayland-7 cannot be reached"},
                      Ohnefall{"BothUnreachable", "DISPLAY=@X WAYLAND_DISPLAY=wayland-8",
                               "DISPLAY=@X and WAYLAND_DISPLAY=wayland-8 cannot be reached"}),
    ::testing::PrintToStringParamName());

// A platform the user chose is Qt's business: the game runs until the time limit stops it.
struct Wahlfall {
    const char* name;
    const char* umgebung;
    const char* argumente;
};

void PrintTo(const Wahlfall& f, std::ostream* aus) {
    *aus << f.name;
}

class GewaehltePlattform : public Start, public ::testing::WithParamInterface<Wahlfall> {};

TEST_P(GewaehltePlattform, IsLeftToQt) {
    // Still running when the limit stops it, however long the start took.
    const Aufruf aufruf = starten(GetParam().umgebung, GetParam().argumente, 2);
    EXPECT_EQ(aufruf.status, 124) << "not running after two seconds:\n" << aufruf.fehler;
    EXPECT_EQ(aufruf.fehler.find("folvarix:"), std::string::npos) << aufruf.fehler;
}

INSTANTIATE_TEST_SUITE_P(Faelle, GewaehltePlattform,
                         ::testing::Values(Wahlfall{"InTheEnvironment",
                                                    "DISPLAY=@X QT_QPA_PLATFORM=offscreen", ""},
                                           Wahlfall{"AsArgument", "", "-platform offscreen"},
                                           Wahlfall{"WithQtsOtherOptions", "",
                                                    "--platform offscreen -style fusion -reverse "
                                                    "-title --help -style=fusion"}),
                         ::testing::PrintToStringParamName());

// The game's own command line, run with no display at all: what it prints, where, and its status.
struct Zeilenfall {
    const char* name;
    const char* argumente;
    int status;
    const char* aus;    // the whole of standard output, or its first line ending in "..."
    const char* fehler; // the whole of standard error
};

void PrintTo(const Zeilenfall& f, std::ostream* aus) {
    *aus << f.name;
}

class Befehlszeile : public Start, public ::testing::WithParamInterface<Zeilenfall> {};

TEST_P(Befehlszeile, AnswersWithoutDisplay) {
    const Aufruf aufruf = starten("", GetParam().argumente, 60);
    EXPECT_EQ(aufruf.status, GetParam().status) << aufruf.fehler;
    const std::string aus = ersetzen(GetParam().aus, "@P", FOLVARIX);
    if (aus.ends_with("...")) {
        EXPECT_EQ(aufruf.aus.substr(0, aufruf.aus.find('\n')), aus.substr(0, aus.size() - 3));
    } else {
        EXPECT_EQ(aufruf.aus, aus);
    }
    EXPECT_EQ(aufruf.fehler, ersetzen(GetParam().fehler, "@P", FOLVARIX));
}

#define UNBEKANNT(was) "folvarix: " was "; @P --help lists the options\n"
INSTANTIATE_TEST_SUITE_P(
    Faelle, Befehlszeile,
    ::testing::Values(
        Zeilenfall{"Version", "--version", 0, "folvarix " FOLVARIX_VERSION "\n", ""},
        Zeilenfall{"VersionAfterQtOptions", "-platform xcb -reverse -version", 0,
                   "folvarix " FOLVARIX_VERSION "\n", ""},
        Zeilenfall{"Help", "--help", 0, "Usage: @P [--help | --version] [Qt options]...", ""},
        Zeilenfall{"ShortHelp", "-h", 0, "Usage: @P [--help | --version] [Qt options]...", ""},
        Zeilenfall{"UnknownOption", "--frobnicate", 2, "",
                   UNBEKANNT("unknown option '--frobnicate'")},
        Zeilenfall{"UnknownAfterQtOption", "-style fusion -x", 2, "",
                   UNBEKANNT("unknown option '-x'")},
        Zeilenfall{"QtOptionWithoutValue", "-platform", 2, "",
                   UNBEKANNT("no value for the option '-platform'")},
        Zeilenfall{"Argument", "spiel.txt", 2, "", UNBEKANNT("unexpected argument 'spiel.txt'")}),
    ::testing::PrintToStringParamName());

// The help names what it promises: Qt's options and the manual.
TEST_F(Start, HelpNamesQtsOptionsAndTheManual) {
    const Aufruf aufruf = starten("", "--help", 60);
    for (const char* teil :
         {"-platform NAME", "-display DISPLAY", "-style STYLE", "man folvarix"}) {
        EXPECT_NE(aufruf.aus.find(teil), std::string::npos) << teil << " missing in\n"
                                                            << aufruf.aus;
    }
}

} // namespace
} // namespace folvarix::test
