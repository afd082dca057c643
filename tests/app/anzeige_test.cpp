// The game started without a display: one line and status 1 instead of Qt's abort. A platform the
// user chose is left to Qt. The start on a display that works is the Xvfb run (ui/e2e-xvfb.sh).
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
    void TearDown() override { std::system(("rm -rf '" + laufzeit_ + "'").c_str()); }

    // Runs the game with only the given display variables set, for at most `sekunden`.
    Aufruf starten(const std::string& umgebung, const std::string& argumente, int sekunden) {
        return ausfuehren("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR='" +
                          laufzeit_ + "' " + ersetzen(umgebung, "@X", anzeige_) + " timeout " +
                          std::to_string(sekunden) + " '" FOLVARIX "' " + argumente);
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
                                           Wahlfall{"AsArgument", "", "-platform offscreen"}),
                         ::testing::PrintToStringParamName());

} // namespace
} // namespace folvarix::test
