// kwin_wayland, virtual or nested on an Xvfb, its fake input protocol, ScreenShot2 and scripting
// over D-Bus.
#include "ksitzung.h"

#include "fake-input-client-protocol.h"
#include "plasma-shell-client-protocol.h"
#include "ruhe.h"
#include "xdg-shell-client-protocol.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/input-event-codes.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <wayland-client.h>
#include <xcb/present.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

namespace folvarix::bildschirm {

namespace {

namespace fs = std::filesystem;

// A bus of the test's own: no service is started on demand, so nothing runs on it but KWin.
std::string buskonfiguration(const std::string& adresse) {
    return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>)" +
           adresse +
           R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
}

// No title bars (KWin draws none without a decoration plugin, and the program is told to draw
// none either), no animations (a window's picture is whole from the start), no key repeat (a
// press and its release may lie far apart on a busy machine, and the tests send no key that
// should repeat), and a US keyboard. KWin keeps some keys and clicks for itself, which the tests
// send to the program: Alt+Tab and Alt+Shift+Tab switch windows, and a click with the window
// action key held moves or resizes the window (Meta, as from Plasma 5.27 on; Alt before). Each
// picture is a frame KWin draws for it: KWin 5 starts drawing it at once, not just before the
// next (virtual) vertical blank, with the latency policy that allows most time for drawing.
const char* const kwinrc = R"([org.kde.kdecoration2]
NoPlugin=true

[Compositing]
LatencyPolicy=ExtremelyHigh

[MouseBindings]
CommandAllKey=Meta
)";
const char* const kglobalshortcutsrc = R"([kwin]
Walk Through Windows=none,Alt+Tab,Walk Through Windows
Walk Through Windows (Reverse)=none,Alt+Shift+Backtab,Walk Through Windows (Reverse)
)";
const char* const kdeglobals = R"([KDE]
AnimationDurationFactor=0
)";
const char* const kcminputrc = R"([Keyboard]
KeyRepeat=nothing
)";
const char* const kxkbrc = R"([Layout]
LayoutList=us
Model=pc105
Use=true
)";

// The first kwin_wayland on the PATH the tests run with.
std::string kwinProgramm() {
    const char* pfad = std::getenv("PATH");
    std::string rest = pfad != nullptr ? pfad : "/usr/bin:/bin";
    rest += ":/usr/bin";
    std::size_t anfang = 0;
    while (anfang <= rest.size()) {
        const std::size_t ende = std::min(rest.find(':', anfang), rest.size());
        const fs::path kandidat = fs::path(rest.substr(anfang, ende - anfang)) / "kwin_wayland";
        if (access(kandidat.c_str(), X_OK) == 0) {
            return kandidat;
        }
        anfang = ende + 1;
    }
    throw std::runtime_error("no kwin_wayland on the PATH (package kwin-wayland)");
}

// Whether the machine has a DRM render node, on which KWin composites with OpenGL.
bool renderknoten() {
    std::error_code egal;
    for (const auto& e : fs::directory_iterator("/dev/dri", egal)) {
        if (e.path().filename().string().starts_with("renderD")) {
            return true;
        }
    }
    return false;
}

bool laeuftNoch(pid_t pid) {
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

// Takes the answers KWin's scripts send with callDBus. Qt hands a call to the object in the
// object's thread, so it lives in a thread of its own that does nothing else.
class Empfaenger : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& nachricht, const QDBusConnection& verbindung) override {
        const QList<QVariant> teile = nachricht.arguments();
        if (nachricht.member() != QLatin1String("antwort") || teile.size() != 2) {
            return false;
        }
        {
            std::lock_guard sperre(mutex);
            antworten[teile[0].toString().toStdString()] = teile[1].toString().toStdString();
        }
        bedingung.notify_all();
        verbindung.send(nachricht.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    std::mutex mutex;
    std::condition_variable bedingung;
    std::map<std::string, std::string> antworten;
};

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// ---- the bus -----------------------------------------------------------------------------------

class KWinBus {
public:
    KWinBus(const std::string& adresse, const std::string& ordner)
        : verbindung_(QDBusConnection::connectToBus(q(adresse), QStringLiteral("folvarix-kwin"))),
          ordner_(ordner) {
        if (!verbindung_.isConnected()) {
            throw std::runtime_error("cannot connect to KWin's bus at " + adresse + ": " +
                                     verbindung_.lastError().message().toStdString());
        }
        auto empfaenger = std::make_unique<Empfaenger>();
        empfaenger->moveToThread(&faden_);
        if (!verbindung_.registerVirtualObject(QStringLiteral("/folvarix"), empfaenger.get())) {
            throw std::runtime_error("cannot serve the scripts' answers on KWin's bus");
        }
        // Last: a thread still running when the constructor throws would end the process.
        empfaenger_ = empfaenger.release();
        faden_.start();
    }
    ~KWinBus() {
        verbindung_.unregisterObject(QStringLiteral("/folvarix"));
        faden_.quit();
        faden_.wait();
        delete empfaenger_;
        QDBusConnection::disconnectFromBus(QStringLiteral("folvarix-kwin"));
    }
    KWinBus(const KWinBus&) = delete;
    KWinBus& operator=(const KWinBus&) = delete;

    // How KWin composites: "gl2" (or "gles"), "qpainter", or "none" before it does.
    std::string zeichnung() {
        QDBusMessage frage = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/Compositor"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        frage << QStringLiteral("org.kde.kwin.Compositing") << QStringLiteral("compositingType");
        const QDBusMessage antwort = verbindung_.call(frage, QDBus::Block, zeitMs());
        if (antwort.type() != QDBusMessage::ReplyMessage || antwort.arguments().isEmpty()) {
            return {};
        }
        return qvariant_cast<QDBusVariant>(antwort.arguments().front())
            .variant()
            .toString()
            .toStdString();
    }

    // What of KWin's scripting and, where asked for, its screenshot interface does not answer
    // yet; nothing once they do.
    std::string fehlt(bool bildschirmfotos) {
        QDBusMessage version = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        version << QStringLiteral("org.kde.KWin.ScreenShot2") << QStringLiteral("Version");
        QDBusMessage geladen = scripting(QStringLiteral("isScriptLoaded"));
        geladen << QStringLiteral("folvarix");
        std::vector<std::pair<QDBusMessage, const char*>> fragen = {{geladen, "Scripting"}};
        if (bildschirmfotos) {
            fragen.emplace_back(version, "ScreenShot2");
        }
        std::string fehlt;
        for (const auto& [nachricht, was] : fragen) {
            const QDBusMessage antwort = verbindung_.call(nachricht, QDBus::Block, zeitMs());
            if (antwort.type() != QDBusMessage::ReplyMessage) {
                fehlt += std::string(fehlt.empty() ? "" : "; ") + was + ": " +
                         antwort.errorMessage().toStdString();
            }
        }
        return fehlt;
    }

    // Runs a script in KWin and returns what it handed to antwort(wert). KWin 5 names the
    // script's object /N, KWin 6 /Scripting/ScriptN.
    QJsonValue skript(const std::string& rumpf) {
        const std::string kennung = std::to_string(++zaehler_);
        const std::string name = "folvarix-" + kennung;
        const std::string pfad = ordner_ + "/" + name + ".js";
        schreiben(pfad, "function antwort(wert) {\n    callDBus(\"" +
                            verbindung_.baseService().toStdString() +
                            "\", \"/folvarix\", \"org.folvarix.Bildschirm\", \"antwort\", \"" +
                            kennung + "\", JSON.stringify({wert: wert}));\n}\ntry {\n" + rumpf +
                            "\n} catch (fehler) {\n    antwort({fehler: String(fehler)});\n}\n");
        QDBusMessage laden = scripting(QStringLiteral("loadScript"));
        laden << q(pfad) << q(name);
        const QDBusMessage geladen = aufruf(laden, "loading a script");
        const int nummer = geladen.arguments().value(0).toInt();
        if (nummer < 0) {
            throw std::runtime_error("KWin refused the script " + pfad);
        }
        const std::string pfade[] = {"/Scripting/Script" + std::to_string(nummer),
                                     "/" + std::to_string(nummer)};
        bool gestartet = false;
        std::string fehler;
        for (const std::string& objekt : pfade) {
            const QDBusMessage antwort =
                verbindung_.call(QDBusMessage::createMethodCall(
                                     QStringLiteral("org.kde.KWin"), q(objekt),
                                     QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run")),
                                 QDBus::Block, zeitMs());
            if (antwort.type() == QDBusMessage::ReplyMessage) {
                gestartet = true;
                break;
            }
            fehler = antwort.errorMessage().toStdString();
        }
        if (!gestartet) {
            throw std::runtime_error("KWin did not run its script: " + fehler);
        }
        std::string text;
        {
            std::unique_lock sperre(empfaenger_->mutex);
            if (!empfaenger_->bedingung.wait_for(sperre, langeGeduld, [&] {
                    return empfaenger_->antworten.count(kennung) != 0;
                })) {
                throw std::runtime_error("KWin's script " + pfad + " did not answer");
            }
            text = empfaenger_->antworten[kennung];
            empfaenger_->antworten.erase(kennung);
        }
        QDBusMessage entladen = scripting(QStringLiteral("unloadScript"));
        entladen << q(name);
        aufruf(entladen, "unloading a script");
        std::remove(pfad.c_str());
        const QJsonObject antwort =
            QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
        const QJsonValue wert = antwort.value(QLatin1String("wert"));
        if (wert.isObject() && wert.toObject().contains(QLatin1String("fehler"))) {
            throw std::runtime_error(
                "KWin's script failed: " +
                wert.toObject().value(QLatin1String("fehler")).toString().toStdString());
        }
        return wert;
    }

    // A rectangle of the screen, which must lie on it. KWin writes the pixels into a pipe and
    // answers with their layout; the pipe is read all along, since KWin stops writing while it
    // is full.
    Bild bereich(int x, int y, int breite, int hoehe) {
        int rohr[2];
        if (pipe2(rohr, O_CLOEXEC | O_NONBLOCK) != 0) {
            throw std::runtime_error("pipe failed");
        }
        // A pipe that takes the whole picture at once, where the system allows: KWin writes
        // it in one go, and it is read with few wake-ups.
        fcntl(rohr[0], F_SETPIPE_SZ, 4 * breite * hoehe);
        QDBusMessage anfrage = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureArea"));
        anfrage << x << y << static_cast<uint>(breite) << static_cast<uint>(hoehe)
                << QVariantMap{{QStringLiteral("native-resolution"), true}}
                << QVariant::fromValue(QDBusUnixFileDescriptor(rohr[1]));
        close(rohr[1]);
        QDBusPendingCall anruf = verbindung_.asyncCall(anfrage, zeitMs());
        anfrage = QDBusMessage(); // its copy of the pipe's end with it: KWin's stays

        std::vector<unsigned char> daten;
        daten.reserve(4 * static_cast<std::size_t>(breite) * hoehe);
        std::optional<std::size_t> noetig;
        int b = 0, h = 0, zeile = 0, format = 0;
        bool zuEnde = false;
        const auto ende = std::chrono::steady_clock::now() + langeGeduld;
        while (!noetig || daten.size() < *noetig) {
            if (!noetig && (anruf.isFinished() || zuEnde)) {
                anruf.waitForFinished();
                QDBusPendingReply<QVariantMap> antwort = anruf;
                if (antwort.isError()) {
                    close(rohr[0]);
                    throw std::runtime_error("KWin took no picture: " +
                                             antwort.error().message().toStdString());
                }
                const QVariantMap werte = antwort.value();
                b = werte.value(QStringLiteral("width")).toInt();
                h = werte.value(QStringLiteral("height")).toInt();
                zeile = werte.value(QStringLiteral("stride")).toInt();
                format = werte.value(QStringLiteral("format")).toInt();
                noetig = static_cast<std::size_t>(zeile) * h;
                continue;
            }
            if (zuEnde || std::chrono::steady_clock::now() > ende) {
                close(rohr[0]);
                throw std::runtime_error("KWin's picture ended early");
            }
            pollfd warten{rohr[0], POLLIN, 0};
            poll(&warten, 1, 10);
            for (;;) {
                const std::size_t alt = daten.size();
                daten.resize(std::max(alt + 65536, daten.capacity()));
                const ssize_t n = read(rohr[0], daten.data() + alt, daten.size() - alt);
                daten.resize(alt + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
                if (n <= 0) {
                    zuEnde = n == 0;
                    break;
                }
            }
        }
        close(rohr[0]);
        // QImage's RGB32, ARGB32 and premultiplied ARGB32 (KWin 5): B, G, R, A in memory; its
        // RGBX8888, RGBA8888 and premultiplied RGBA8888: R, G, B, A. Opaque either way.
        const bool bgra = format >= 4 && format <= 6, rgba = format >= 16 && format <= 18;
        if (b != breite || h != hoehe || zeile < 4 * b || (!bgra && !rgba)) {
            throw std::runtime_error("KWin's picture is " + std::to_string(b) + " x " +
                                     std::to_string(h) + " in QImage format " +
                                     std::to_string(format) + ", not " + std::to_string(breite) +
                                     " x " + std::to_string(hoehe) + " in 32 bits");
        }
        const int rot = bgra ? 2 : 0, blau = bgra ? 0 : 2;
        Bild bild{b, h, std::vector<std::uint32_t>(static_cast<std::size_t>(b) * h)};
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < b; ++i) {
                const unsigned char* p = daten.data() + static_cast<std::size_t>(j) * zeile + 4 * i;
                bild.pixel[static_cast<std::size_t>(j) * b + i] =
                    std::uint32_t{p[rot]} << 16 | std::uint32_t{p[1]} << 8 | p[blau];
            }
        }
        return bild;
    }

private:
    static int zeitMs() { return static_cast<int>(langeGeduld.count()); }

    static QDBusMessage scripting(const QString& methode) {
        return QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"),
                                              QStringLiteral("/Scripting"),
                                              QStringLiteral("org.kde.kwin.Scripting"), methode);
    }

    QDBusMessage aufruf(const QDBusMessage& nachricht, const char* was) {
        const QDBusMessage antwort = verbindung_.call(nachricht, QDBus::Block, zeitMs());
        if (antwort.type() != QDBusMessage::ReplyMessage) {
            throw std::runtime_error(std::string("KWin failed ") + was + ": " +
                                     antwort.errorMessage().toStdString());
        }
        return antwort;
    }

    QDBusConnection verbindung_;
    std::string ordner_;
    QThread faden_;
    Empfaenger* empfaenger_ = nullptr;
    long zaehler_ = 0;
};

// ---- the server --------------------------------------------------------------------------------

KWinServer::KWinServer() {
    char vorlage[] = "/tmp/folvarix-kwin-XXXXXX";
    if (mkdtemp(vorlage) == nullptr) {
        throw std::runtime_error("cannot make a folder for KWin");
    }
    ordner_ = vorlage;
    laufzeit_ = ordner_ + "/laufzeit";
    mkdir(laufzeit_.c_str(), 0700);
    for (const char* teil : {"/bin", "/config", "/cache", "/data", "/skripte"}) {
        mkdir((ordner_ + teil).c_str(), 0700);
    }
    // Removed by a shell of its own should the test be killed, once KWin's end has let go of its
    // socket's lock.
    std::tie(aufraeumer_, leine_) = aufraeumerStarten(ordner_, "laufzeit/folvarix.lock");
    try {
        // The copy drops the file capability; its name stays, as KWin's own platform plugin
        // loads only into a program of that name.
        const std::string kwin = ordner_ + "/bin/kwin_wayland";
        fs::copy_file(kwinProgramm(), kwin);
        fs::permissions(kwin, fs::perms::owner_all);
        schreiben(ordner_ + "/config/kwinrc", kwinrc);
        schreiben(ordner_ + "/config/kdeglobals", kdeglobals);
        schreiben(ordner_ + "/config/kglobalshortcutsrc", kglobalshortcutsrc);
        schreiben(ordner_ + "/config/kcminputrc", kcminputrc);
        schreiben(ordner_ + "/config/kxkbrc", kxkbrc);

        // The bus, ready once it has told its address: it listens before it does. setpriv has
        // it, and KWin, end with the test however the test ends.
        const std::string busAdresse = "unix:path=" + ordner_ + "/bus";
        schreiben(ordner_ + "/bus.conf", buskonfiguration(busAdresse));
        int adresse = -1;
        std::tie(dbus_, adresse) = prozessMitAusgabe(
            {"setpriv", "--pdeathsig", "SIGTERM", "--", "dbus-daemon",
             "--config-file=" + ordner_ + "/bus.conf", "--nofork", "--print-address=1"},
            {"PATH=/usr/bin:/bin"}, ordner_ + "/dbus.log");
        std::string gesagt;
        char zeichen = 0;
        pollfd warten{adresse, POLLIN, 0};
        while (poll(&warten, 1, static_cast<int>(langeGeduld.count())) == 1 &&
               read(adresse, &zeichen, 1) == 1 && zeichen != '\n') {
            gesagt += zeichen;
        }
        close(adresse);
        if (gesagt.empty()) {
            throw std::runtime_error("dbus-daemon did not start: " + lesen(ordner_ + "/dbus.log"));
        }
        bus_ = std::make_shared<KWinBus>(gesagt, ordner_ + "/skripte");

        const std::string socket = "folvarix";
        anzeige_ = laufzeit_ + "/" + socket;
        // Every restricted interface open to every client: the fake input, the screenshots.
        std::vector<std::string> umgebung = {"PATH=/usr/bin:/bin",
                                             "HOME=" + ordner_,
                                             "XDG_RUNTIME_DIR=" + laufzeit_,
                                             "XDG_CONFIG_HOME=" + ordner_ + "/config",
                                             "XDG_CACHE_HOME=" + ordner_ + "/cache",
                                             "XDG_DATA_HOME=" + ordner_ + "/data",
                                             "DBUS_SESSION_BUS_ADDRESS=" + gesagt,
                                             "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1",
                                             "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1",
                                             "XKB_DEFAULT_LAYOUT=us",
                                             "LANG=C.UTF-8"};
        std::vector<std::string> befehl = {"setpriv", "--pdeathsig", "SIGTERM", "--", kwin};
        // KWin composites with OpenGL only on a render node; nested on an Xvfb it draws its output
        // into a window there, whose picture the Xvfb gives (the window fills the Xvfb's screen).
        const bool bildschirmfotos = renderknoten();
        if (bildschirmfotos) {
            befehl.emplace_back("--virtual");
        } else {
            unterlage_ = std::make_unique<XServer>();
            umgebung.push_back("DISPLAY=" + unterlage_->display());
            befehl.insert(befehl.end(), {"--x11-display", unterlage_->display()});
        }
        befehl.insert(befehl.end(), {"--width", "1280", "--height", "1024", "--socket", socket,
                                     "--no-lockscreen"});
        posix_spawn_file_actions_t kwinAktionen;
        posix_spawn_file_actions_init(&kwinAktionen);
        posix_spawn_file_actions_addopen(&kwinAktionen, 1, (ordner_ + "/kwin.log").c_str(),
                                         O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_adddup2(&kwinAktionen, 1, 2);
        kwin_ = prozessStarten(befehl, umgebung, &kwinAktionen);
        posix_spawn_file_actions_destroy(&kwinAktionen);

        // Ready once its socket is there and its scripting (and screenshots, where they are
        // asked of it) answer on the bus. The screenshots come with the compositor's effects,
        // which KWin loads for OpenGL (Mesa's llvmpipe here).
        std::string fehlt = "its Wayland socket", art;
        const bool bereit = warteBis(
            [&] {
                struct stat info {};
                if (!laeuftNoch(kwin_) || stat(anzeige_.c_str(), &info) != 0) {
                    return !laeuftNoch(kwin_);
                }
                fehlt = bus_->fehlt(bildschirmfotos);
                art = bildschirmfotos ? bus_->zeichnung() : "";
                return fehlt.empty() || art == "qpainter";
            },
            langeGeduld, 20ms);
        if (bereit && art == "qpainter") {
            throw KWinOhneBilder("KWin composites with " + art +
                                 " on this render node, not OpenGL, and then takes no pictures "
                                 "(ScreenShot2)");
        }
        if (!bereit || !laeuftNoch(kwin_)) {
            throw std::runtime_error(
                "KWin did not start (" +
                std::string(laeuftNoch(kwin_) ? "missing: " + fehlt : "it ended") +
                "); it said: " + protokoll());
        }
        const QJsonArray groesse =
            bus_->skript("var s = workspace.virtualScreenSize;\nantwort([s.width, s.height]);")
                .toArray();
        groesse_ = {groesse.at(0).toInt(), groesse.at(1).toInt()};
        if (unterlage_ && groesse_ != std::pair{1280, 1024}) {
            throw std::runtime_error("KWin's output is " + std::to_string(groesse_.first) + " x " +
                                     std::to_string(groesse_.second) +
                                     ", not the Xvfb's 1280 x 1024");
        }
    } catch (...) {
        aufraeumen();
        throw;
    }
}

KWinServer::~KWinServer() {
    aufraeumen();
}

void KWinServer::aufraeumen() {
    bus_.reset();
    prozessEndenLassen(kwin_);
    unterlage_.reset();
    prozessEndenLassen(dbus_);
    ordnerEntfernen(ordner_);
    if (leine_ >= 0) {
        close(leine_);
        leine_ = -1;
        waitpid(aufraeumer_, nullptr, 0);
    }
}

std::string KWinServer::protokoll() const {
    return lesen(ordner_ + "/kwin.log");
}

std::vector<std::string> KWinServer::klientenumgebung() const {
    return {"WAYLAND_DISPLAY=" + anzeige_, "XDG_RUNTIME_DIR=" + laufzeit_};
}

// KWin draws no title bar without a decoration plugin, and Qt would draw its own, inside the
// window KWin sees: so the client area would lie at an offset of Qt's choosing.
std::vector<std::string> KWinServer::umgebung() const {
    std::vector<std::string> u = klientenumgebung();
    u.push_back("QT_QPA_PLATFORM=wayland");
    u.push_back("QT_WAYLAND_DISABLE_WINDOWDECORATION=1");
    return u;
}

Sitzung KWinServer::verbinden() const {
    // Input reaches KWin, which passes it on to the program; what KWin draws nested reaches the
    // Xvfb.
    std::shared_ptr<Bildquelle> bilder;
    std::vector<pid_t> kette = {kwin_};
    std::function<void()> takt;
    if (unterlage_) {
        bilder = std::make_shared<XSitzung>(unterlage_->display());
        kette.push_back(unterlage_->pid());
        auto kwinTakt = std::make_shared<KWinTakt>(anzeige_, groesse_);
        auto xvfbTakt = std::make_shared<XvfbTakt>(unterlage_->display());
        takt = [kwinTakt, xvfbTakt] {
            kwinTakt->abwarten();
            xvfbTakt->abwarten();
        };
    } else {
        bilder = std::make_shared<KWinBildquelle>(bus_, groesse_);
    }
    auto abgleich = std::make_shared<RuheAbgleich>(kette, bilder, takt);
    return {std::make_shared<KWinFensterblick>(bus_), std::make_shared<KWinEingabe>(anzeige_),
            bilder, abgleich};
}

// wl-copy hands the text to a process of its own, which serves it through KWin's data control
// until KWin ends. The clipboard alone: KWin 5.27 keeps the primary selection from wl-copy ("the
// compositor does not seem to support primary selection"), so a middle click pastes nothing.
void KWinServer::auswahlSetzen(const std::string& text) const {
    std::vector<std::string> u = klientenumgebung();
    u.push_back("PATH=/usr/bin:/bin");
    if (!ausgabeVon({"wl-copy", text}, u)) {
        throw std::runtime_error("wl-copy failed");
    }
}

// ---- input -------------------------------------------------------------------------------------

namespace {

void globalGefunden(void* daten, wl_registry* reg, uint32_t name, const char* schnittstelle,
                    uint32_t version) {
    auto* e = static_cast<KWinEingabe*>(daten);
    if (std::strcmp(schnittstelle, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        e->eingabe_ = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(reg, name, &org_kde_kwin_fake_input_interface, 4));
    } else if (std::strcmp(schnittstelle, wl_seat_interface.name) == 0 && e->sitz_ == nullptr) {
        e->sitz_ = static_cast<wl_seat*>(wl_registry_bind(reg, name, &wl_seat_interface, 1));
    }
}
void globalEntfernt(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registerHoerer = {globalGefunden, globalEntfernt};

void faehigkeiten(void* daten, wl_seat*, uint32_t welche) {
    static_cast<KWinEingabe*>(daten)->faehigkeiten_ = welche;
}
void sitzname(void*, wl_seat*, const char*) {}
const wl_seat_listener sitzHoerer = {faehigkeiten, sitzname};

void belegung(void* daten, wl_keyboard*, uint32_t format, int32_t fd, uint32_t groesse) {
    auto* e = static_cast<KWinEingabe*>(daten);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        void* text = mmap(nullptr, groesse, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            e->tastenbelegung_.assign(static_cast<const char*>(text),
                                      strnlen(static_cast<const char*>(text), groesse));
            munmap(text, groesse);
        }
    }
    close(fd);
}
void eintritt(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void austritt(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void tastenereignis(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void modifikatorenereignis(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void wiederholung(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener tastaturHoerer = {
    belegung, eintritt, austritt, tastenereignis, modifikatorenereignis, wiederholung};

} // namespace

KWinEingabe::KWinEingabe(const std::string& anzeige) {
    anzeige_ = wl_display_connect(anzeige.c_str());
    if (anzeige_ == nullptr) {
        throw std::runtime_error("cannot connect to KWin at " + anzeige);
    }
    register_ = wl_display_get_registry(anzeige_);
    wl_registry_add_listener(register_, &registerHoerer, this);
    if (wl_display_roundtrip(anzeige_) < 0 || eingabe_ == nullptr || sitz_ == nullptr) {
        wl_display_disconnect(anzeige_);
        throw std::runtime_error("KWin offers no org_kde_kwin_fake_input of version 4 to the "
                                 "tests (KWIN_WAYLAND_NO_PERMISSION_CHECKS)");
    }
    wl_seat_add_listener(sitz_, &sitzHoerer, this);
    org_kde_kwin_fake_input_authenticate(eingabe_, "folvarix-bildschirm", "screen tests");
    // KWin gives its seat a pointer once a fake input device is there: the program, started
    // after this, then finds one. The keymap is the one KWin hands its clients.
    if (wl_display_roundtrip(anzeige_) < 0 || (faehigkeiten_ & WL_SEAT_CAPABILITY_POINTER) == 0 ||
        (faehigkeiten_ & WL_SEAT_CAPABILITY_KEYBOARD) == 0) {
        wl_display_disconnect(anzeige_);
        throw std::runtime_error("KWin's seat has no pointer or no keyboard after the fake "
                                 "input was bound (capabilities " +
                                 std::to_string(faehigkeiten_) + ")");
    }
    tastatur_ = wl_seat_get_keyboard(sitz_);
    wl_keyboard_add_listener(tastatur_, &tastaturHoerer, this);
    if (wl_display_roundtrip(anzeige_) < 0 || tastenbelegung_.empty()) {
        wl_display_disconnect(anzeige_);
        throw std::runtime_error("KWin sent no keymap");
    }
    xkb_context* kontext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* karte = xkb_keymap_new_from_string(
        kontext, tastenbelegung_.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (karte == nullptr) {
        xkb_context_unref(kontext);
        wl_display_disconnect(anzeige_);
        throw std::runtime_error("KWin's keymap does not compile");
    }
    // Each symbol's first key without a modifier; an evdev code is the XKB code less 8.
    for (xkb_keycode_t code = xkb_keymap_min_keycode(karte); code <= xkb_keymap_max_keycode(karte);
         ++code) {
        const xkb_keysym_t* symbole = nullptr;
        const int n = xkb_keymap_key_get_syms_by_level(karte, code, 0, 0, &symbole);
        for (int i = 0; i < n; ++i) {
            codes_.emplace(symbole[i], static_cast<int>(code) - 8);
        }
    }
    xkb_keymap_unref(karte);
    xkb_context_unref(kontext);
}

KWinEingabe::~KWinEingabe() {
    if (tastatur_ != nullptr) {
        wl_keyboard_destroy(tastatur_);
    }
    // The protocol's destroy request exists from version 5 on; version 4, bound here, has none.
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(eingabe_));
    wl_seat_destroy(sitz_);
    wl_registry_destroy(register_);
    wl_display_roundtrip(anzeige_);
    wl_display_disconnect(anzeige_);
}

int KWinEingabe::tastencode(XKeySym taste) const {
    const auto code = codes_.find(taste);
    if (code == codes_.end()) {
        throw std::runtime_error("KWin's keymap has no key for the symbol " +
                                 std::to_string(taste));
    }
    return code->second;
}

void KWinEingabe::zeiger(int x, int y) {
    org_kde_kwin_fake_input_pointer_motion_absolute(eingabe_, wl_fixed_from_int(x),
                                                    wl_fixed_from_int(y));
}

// Buttons 4 to 7 are the wheel, as on X11: a press is one notch, up, down, left, right. Qt reads
// an axis value of 10 as one notch, as libinput sends for a wheel's click.
void KWinEingabe::knopf(int knopf, bool druecken) {
    static const int codes[] = {BTN_LEFT, BTN_MIDDLE, BTN_RIGHT};
    if (knopf >= 1 && knopf <= 3) {
        org_kde_kwin_fake_input_button(eingabe_, static_cast<uint32_t>(codes[knopf - 1]),
                                       druecken ? WL_POINTER_BUTTON_STATE_PRESSED
                                                : WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (knopf >= 4 && knopf <= 7) {
        if (druecken) {
            const uint32_t achse =
                knopf <= 5 ? WL_POINTER_AXIS_VERTICAL_SCROLL : WL_POINTER_AXIS_HORIZONTAL_SCROLL;
            org_kde_kwin_fake_input_axis(eingabe_, achse,
                                         wl_fixed_from_int(knopf % 2 == 0 ? -10 : 10));
        }
    } else {
        throw std::runtime_error("no mouse button " + std::to_string(knopf));
    }
}

void KWinEingabe::taste(XKeySym taste, bool druecken) {
    org_kde_kwin_fake_input_keyboard_key(eingabe_, static_cast<uint32_t>(tastencode(taste)),
                                         druecken ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                  : WL_KEYBOARD_KEY_STATE_RELEASED);
}

// Everything queued goes out in one write, with a sync after it: once KWin answers that, it has
// handled the input.
void KWinEingabe::senden() {
    if (wl_display_roundtrip(anzeige_) < 0) {
        throw std::runtime_error("KWin closed the fake input's connection (error " +
                                 std::to_string(wl_display_get_error(anzeige_)) + ")");
    }
}

// ---- KWin's frames -----------------------------------------------------------------------------

namespace {

void taktGlobal(void* daten, wl_registry* reg, uint32_t name, const char* schnittstelle, uint32_t) {
    auto* t = static_cast<KWinTakt*>(daten);
    const auto binden = [&](const wl_interface& art, uint32_t version) {
        return wl_registry_bind(reg, name, &art, version);
    };
    if (std::strcmp(schnittstelle, wl_compositor_interface.name) == 0) {
        t->compositor_ = static_cast<wl_compositor*>(binden(wl_compositor_interface, 1));
    } else if (std::strcmp(schnittstelle, wl_shm_interface.name) == 0) {
        t->shm_ = static_cast<wl_shm*>(binden(wl_shm_interface, 1));
    } else if (std::strcmp(schnittstelle, xdg_wm_base_interface.name) == 0) {
        t->xdgBasis_ = static_cast<xdg_wm_base*>(binden(xdg_wm_base_interface, 1));
    } else if (std::strcmp(schnittstelle, org_kde_plasma_shell_interface.name) == 0) {
        t->plasma_ = static_cast<org_kde_plasma_shell*>(binden(org_kde_plasma_shell_interface, 1));
    }
}
const wl_registry_listener taktRegister = {taktGlobal, globalEntfernt};

void ping(void*, xdg_wm_base* basis, uint32_t serie) {
    xdg_wm_base_pong(basis, serie);
}
const xdg_wm_base_listener basisHoerer = {ping};

void flaecheKonfiguriert(void* daten, xdg_surface* flaeche, uint32_t serie) {
    xdg_surface_ack_configure(flaeche, serie);
    static_cast<KWinTakt*>(daten)->konfiguriert_ = true;
}
const xdg_surface_listener flaecheHoerer = {flaecheKonfiguriert};

void fensterKonfiguriert(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void fensterSchliessen(void*, xdg_toplevel*) {}
void fensterGrenzen(void*, xdg_toplevel*, int32_t, int32_t) {}
void fensterFaehigkeiten(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener fensterHoerer = {fensterKonfiguriert, fensterSchliessen, fensterGrenzen,
                                             fensterFaehigkeiten};

void bildFertig(void* daten, wl_callback* rueckruf, uint32_t) {
    static_cast<KWinTakt*>(daten)->gezeichnet_ = true;
    wl_callback_destroy(rueckruf);
}
const wl_callback_listener bildHoerer = {bildFertig};

} // namespace

KWinTakt::KWinTakt(const std::string& anzeige, std::pair<int, int> groesse) {
    anzeige_ = wl_display_connect(anzeige.c_str());
    if (anzeige_ == nullptr) {
        throw std::runtime_error("cannot connect to KWin at " + anzeige);
    }
    register_ = wl_display_get_registry(anzeige_);
    wl_registry_add_listener(register_, &taktRegister, this);
    if (wl_display_roundtrip(anzeige_) < 0 || compositor_ == nullptr || shm_ == nullptr ||
        xdgBasis_ == nullptr || plasma_ == nullptr) {
        wl_display_disconnect(anzeige_);
        throw std::runtime_error("KWin offers no compositor, shared memory, XDG shell or Plasma "
                                 "shell to the tests (KWIN_WAYLAND_NO_PERMISSION_CHECKS)");
    }
    xdg_wm_base_add_listener(xdgBasis_, &basisHoerer, this);
    // One pixel, all zero: transparent in ARGB.
    const int speicher = memfd_create("folvarix-takt", MFD_CLOEXEC);
    if (speicher < 0 || ftruncate(speicher, 4) != 0) {
        wl_display_disconnect(anzeige_);
        throw std::runtime_error("no shared memory for KWin's frames");
    }
    wl_shm_pool* vorrat = wl_shm_create_pool(shm_, speicher, 4);
    puffer_ = wl_shm_pool_create_buffer(vorrat, 0, 1, 1, 4, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(vorrat);
    close(speicher);

    // Its role and place before its first commit, so that KWin maps it so.
    flaeche_ = wl_compositor_create_surface(compositor_);
    plasmaFlaeche_ = org_kde_plasma_shell_get_surface(plasma_, flaeche_);
    org_kde_plasma_surface_set_role(plasmaFlaeche_, ORG_KDE_PLASMA_SURFACE_ROLE_ONSCREENDISPLAY);
    org_kde_plasma_surface_set_position(plasmaFlaeche_, groesse.first - 1, groesse.second - 1);
    xdgFlaeche_ = xdg_wm_base_get_xdg_surface(xdgBasis_, flaeche_);
    xdg_surface_add_listener(xdgFlaeche_, &flaecheHoerer, this);
    fenster_ = xdg_surface_get_toplevel(xdgFlaeche_);
    xdg_toplevel_add_listener(fenster_, &fensterHoerer, this);
    xdg_toplevel_set_title(fenster_, "folvarix-takt");
    wl_surface_commit(flaeche_);
    warten(konfiguriert_, "configured the test's surface");
    abwarten();
}

KWinTakt::~KWinTakt() {
    xdg_toplevel_destroy(fenster_);
    xdg_surface_destroy(xdgFlaeche_);
    org_kde_plasma_surface_destroy(plasmaFlaeche_);
    wl_surface_destroy(flaeche_);
    wl_buffer_destroy(puffer_);
    xdg_wm_base_destroy(xdgBasis_);
    wl_registry_destroy(register_);
    wl_display_roundtrip(anzeige_);
    wl_display_disconnect(anzeige_);
}

void KWinTakt::abwarten() {
    gezeichnet_ = false;
    wl_callback* rueckruf = wl_surface_frame(flaeche_);
    wl_callback_add_listener(rueckruf, &bildHoerer, this);
    wl_surface_attach(flaeche_, puffer_, 0, 0);
    wl_surface_damage(flaeche_, 0, 0, 1, 1);
    wl_surface_commit(flaeche_);
    warten(gezeichnet_, "drawn a frame");
}

void KWinTakt::warten(const bool& bis, const char* was) {
    const auto ende = std::chrono::steady_clock::now() + langeGeduld;
    while (!bis) {
        while (wl_display_prepare_read(anzeige_) != 0) {
            wl_display_dispatch_pending(anzeige_);
        }
        if (bis) {
            wl_display_cancel_read(anzeige_);
            break;
        }
        wl_display_flush(anzeige_);
        pollfd warten{wl_display_get_fd(anzeige_), POLLIN, 0};
        if (poll(&warten, 1, 20) > 0) {
            wl_display_read_events(anzeige_);
        } else {
            wl_display_cancel_read(anzeige_);
        }
        if (wl_display_dispatch_pending(anzeige_) < 0) {
            throw std::runtime_error("KWin closed the connection of the test's surface (error " +
                                     std::to_string(wl_display_get_error(anzeige_)) + ")");
        }
        if (!bis && std::chrono::steady_clock::now() > ende) {
            throw std::runtime_error(std::string("KWin has not ") + was + " within the time");
        }
    }
}

XvfbTakt::XvfbTakt(const std::string& display) {
    x_ = xcb_connect(display.c_str(), nullptr);
    const xcb_query_extension_reply_t* present =
        xcb_connection_has_error(x_) != 0 ? nullptr : xcb_get_extension_data(x_, &xcb_present_id);
    if (present == nullptr || present->present == 0) {
        xcb_disconnect(x_);
        throw std::runtime_error("the Xvfb at " + display + " has no Present extension");
    }
    present_ = present->major_opcode;
    wurzel_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
    ereignisse_ = xcb_generate_id(x_);
    xcb_present_select_input(x_, ereignisse_, wurzel_, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    free(xcb_present_query_version_reply(
        x_, xcb_present_query_version(x_, XCB_PRESENT_MAJOR_VERSION, XCB_PRESENT_MINOR_VERSION),
        nullptr));
}

XvfbTakt::~XvfbTakt() {
    xcb_disconnect(x_);
}

// A notification at the next MSC after the present one (divisor 1): after every copy queued for
// an MSC up to it.
void XvfbTakt::abwarten() {
    const std::uint32_t serie = ++serie_;
    xcb_present_notify_msc(x_, wurzel_, serie, 0, 1, 0);
    xcb_flush(x_);
    const auto ende = std::chrono::steady_clock::now() + langeGeduld;
    for (;;) {
        xcb_generic_event_t* ereignis = xcb_poll_for_event(x_);
        if (ereignis == nullptr) {
            if (xcb_connection_has_error(x_) != 0 || std::chrono::steady_clock::now() > ende) {
                throw std::runtime_error("the Xvfb passed no vertical blank within the time");
            }
            pollfd warten{xcb_get_file_descriptor(x_), POLLIN, 0};
            poll(&warten, 1, 20);
            continue;
        }
        const auto* allgemein = reinterpret_cast<xcb_ge_generic_event_t*>(ereignis);
        const bool fertig =
            (ereignis->response_type & 0x7f) == XCB_GE_GENERIC &&
            allgemein->extension == present_ &&
            allgemein->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY &&
            reinterpret_cast<xcb_present_complete_notify_event_t*>(ereignis)->serial == serie;
        free(ereignis);
        if (fertig) {
            return;
        }
    }
}

// ---- pictures ----------------------------------------------------------------------------------

// What lies beyond the screen has no colour; KWin is asked for the rest alone.
Bild KWinBildquelle::bildschirm(int x, int y, int breite, int hoehe) {
    Bild bild;
    bild.breite = breite;
    bild.hoehe = hoehe;
    bild.pixel.assign(static_cast<std::size_t>(breite) * hoehe, 0xff000000u);
    const auto [sb, sh] = groesse_;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + breite, sb), y1 = std::min(y + hoehe, sh);
    if (x1 <= x0 || y1 <= y0) {
        return bild;
    }
    if (x0 == x && y0 == y && x1 - x0 == breite && y1 - y0 == hoehe) {
        return bus_->bereich(x, y, breite, hoehe);
    }
    const Bild teil = bus_->bereich(x0, y0, x1 - x0, y1 - y0);
    for (int j = 0; j < teil.hoehe; ++j) {
        std::copy_n(teil.pixel.begin() + static_cast<std::ptrdiff_t>(j) * teil.breite, teil.breite,
                    bild.pixel.begin() + static_cast<std::ptrdiff_t>(y0 - y + j) * breite +
                        (x0 - x));
    }
    return bild;
}

// ---- windows -----------------------------------------------------------------------------------

namespace {

// KWin 5 lists clients and names the active one activeClient, KWin 6 has windows and
// activeWindow. Popups (menus) are not top-level windows. KWin tells windows of the same title
// apart by a number it appends to the second one's (" <2>"): the title is the program's without it.
const char* const fensterskript = R"(function titel(f) {
    return String(f.caption).replace(/ <[0-9]+>\u200e?$/, "");
}
var alle = workspace.windowList ? workspace.windowList() : workspace.clientList();
var aktiv = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
var liste = [];
for (var i = 0; i < alle.length; ++i) {
    var f = alle[i];
    if (f.pid != PID || f.deleted || f.minimized || f.hidden || f.popupWindow || f.popupMenu ||
        f.dropdownMenu || f.tooltip || f.comboBox || f.dndIcon) {
        continue;
    }
    var g = f.frameGeometry;
    liste.push({id: String(f.internalId), x: g.x, y: g.y, breite: g.width, hoehe: g.height,
                titel: titel(f), stapel: f.stackingOrder,
                vorgesetzt: f.transientFor ? String(f.transientFor.internalId) : ""});
}
antwort({fenster: liste, aktiv: aktiv ? String(aktiv.internalId) : ""});)";

std::string fensterskriptFuer(pid_t pid) {
    std::string text = fensterskript;
    text.replace(text.find("PID"), 3, std::to_string(pid));
    return text;
}

} // namespace

XWindow KWinFensterblick::nummer(const std::string& uuid) {
    const auto [eintrag, neu] = nummern_.emplace(uuid, nummern_.size() + 1);
    return eintrag->second;
}

std::vector<Fenster> KWinFensterblick::fensterVon(pid_t pid) {
    const QJsonObject antwort = bus_->skript(fensterskriptFuer(pid)).toObject();
    struct Gestapelt {
        int stapel;
        Fenster fenster;
    };
    std::vector<Gestapelt> liste;
    for (const QJsonValue& w : antwort.value(QLatin1String("fenster")).toArray()) {
        const QJsonObject o = w.toObject();
        Fenster f;
        f.id = nummer(o.value(QLatin1String("id")).toString().toStdString());
        f.x = static_cast<int>(std::lround(o.value(QLatin1String("x")).toDouble()));
        f.y = static_cast<int>(std::lround(o.value(QLatin1String("y")).toDouble()));
        f.breite = static_cast<int>(std::lround(o.value(QLatin1String("breite")).toDouble()));
        f.hoehe = static_cast<int>(std::lround(o.value(QLatin1String("hoehe")).toDouble()));
        f.titel = o.value(QLatin1String("titel")).toString().toStdString();
        const std::string vorgesetzt =
            o.value(QLatin1String("vorgesetzt")).toString().toStdString();
        f.vorgesetzt = vorgesetzt.empty() ? XWindow{0} : nummer(vorgesetzt);
        liste.push_back({o.value(QLatin1String("stapel")).toInt(), f});
    }
    std::stable_sort(liste.begin(), liste.end(),
                     [](const Gestapelt& a, const Gestapelt& b) { return a.stapel < b.stapel; });
    std::vector<Fenster> fenster;
    for (const Gestapelt& g : liste) {
        fenster.push_back(g.fenster);
    }
    return fenster;
}

XWindow KWinFensterblick::fokus() {
    const QJsonObject antwort = bus_->skript(fensterskriptFuer(-1)).toObject();
    const std::string aktiv = antwort.value(QLatin1String("aktiv")).toString().toStdString();
    return aktiv.empty() ? 0 : nummer(aktiv);
}

// As the close button of a title bar would: KWin asks the window to close.
void KWinFensterblick::schliessenAnfordern(const Fenster& fenster) {
    for (const auto& [uuid, nr] : nummern_) {
        if (nr == fenster.id) {
            bus_->skript("var alle = workspace.windowList ? workspace.windowList() : "
                         "workspace.clientList();\nfor (var i = 0; i < alle.length; ++i) {\n"
                         "    if (String(alle[i].internalId) == \"" +
                         uuid + "\") {\n        alle[i].closeWindow();\n    }\n}\nantwort(true);");
            return;
        }
    }
}

} // namespace folvarix::bildschirm
