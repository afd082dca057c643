// Runs a tool as a user would: arguments and standard input in, standard output, standard error
// and the exit status out, each kept apart. aufrufen runs the replay tool.
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace folvarix::test {

struct Aufruf {
    std::string aus, fehler;
    int status = -1;
};

inline std::string lesenUndLoeschen(const std::string& datei) {
    std::string text;
    std::getline(std::ifstream(datei, std::ios::binary), text, '\0');
    std::remove(datei.c_str());
    return text;
}

// Runs a command line of the shell: the program, quoted, and its arguments.
inline Aufruf ausfuehren(const std::string& befehl, const std::string& eingabe = "") {
    // Names of this process's own: ctest runs the test cases in parallel processes.
    const std::string stamm = ::testing::TempDir() + "aufruf-" + std::to_string(getpid());
    std::ofstream(stamm + "-ein", std::ios::binary) << eingabe;
    const std::string ganz =
        befehl + " < '" + stamm + "-ein' > '" + stamm + "-aus' 2> '" + stamm + "-fehler'";
    const int roh = std::system(ganz.c_str());
    Aufruf aufruf;
    aufruf.status = WIFEXITED(roh) ? WEXITSTATUS(roh) : -1;
    aufruf.aus = lesenUndLoeschen(stamm + "-aus");
    aufruf.fehler = lesenUndLoeschen(stamm + "-fehler");
    std::remove((stamm + "-ein").c_str());
    return aufruf;
}

// The words that go before a program of this build in a command line: the emulator in a cross
// build, nothing otherwise.
#ifndef STARTER
#define STARTER ""
#endif

#ifdef REPLAY
inline Aufruf aufrufen(const std::string& argumente, const std::string& eingabe = "") {
    return ausfuehren(STARTER "'" REPLAY "' " + argumente, eingabe);
}
#endif

// A test name made of a case's text: its place in the table, then its letters and digits.
inline std::string fallname(std::size_t index, std::string_view text) {
    std::string name = std::to_string(index) + "_";
    for (const char z : text) {
        name += std::isalnum(static_cast<unsigned char>(z)) ? z : '_';
    }
    return name;
}

} // namespace folvarix::test
