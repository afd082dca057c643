// The Windows program under Wine on an X server of its own: Wine's top-level windows are X
// windows, so the X11 routes serve for input, pictures and windows. What differs is how the
// program starts (in a Wine prefix of the test's own, with a wineserver that ends with the test)
// and where its client area lies: Wine draws the frame into the X window itself.
#pragma once

#include "xsitzung.h"

namespace folvarix::bildschirm {

class WeinServer : public Anzeigeserver {
public:
    WeinServer();
    ~WeinServer() override;
    WeinServer(const WeinServer&) = delete;
    WeinServer& operator=(const WeinServer&) = delete;

    std::string art() const override { return "wein"; }
    std::vector<std::string> umgebung() const override;
    std::vector<std::string> startbefehl(const std::string& pfad) const override {
        return {"wine", pfad};
    }
    Sitzung verbinden() const override;
    void auswahlSetzen(const std::string& text) const override { x_.auswahlSetzen(text); }
    unsigned vergleichbar() const override;

private:
    std::vector<std::string> weinbefehlsumgebung() const;
    void aufraeumen();

    XServer x_;
    std::string praefix_;
    pid_t wineserver_ = -1;
    pid_t aufraeumer_ = -1;
    int leine_ = -1;
};

} // namespace folvarix::bildschirm
