/*
 * Runs the built programs through a shell and checks what the command line alone decides: exit
 * status, standard output and standard error. Both tests walk a table of commands. Requests for
 * help or the version must exit with 0 and keep standard error empty even without a display, while
 * bad usage must exit with 2, print nothing on standard output and end standard error with the
 * expected message.
 */
#include "ProcessRun.h"
#include "QuendalVersion.h"

#include <gtest/gtest.h>

namespace {

// As over SSH or in a package build: no display and no platform chosen.
const std::string NoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";

TEST(CommandLine, helpAndVersionPrintWithoutADisplay)
{
    const std::string version = QuendalVersion;
    const struct {
        std::string command;
        std::string out;
        bool whole; // else out is how the output starts
    } cases[] = {
        {NoDisplay + QUENDAL_PATH " --help", "Aufruf: quendal [OPTIONEN] [PROGRAMM [BAND]]\n\n", false},
        {NoDisplay + QUENDAL_PATH " -h prog.txt", "Aufruf: quendal [OPTIONEN] [PROGRAMM [BAND]]\n\n", false},
        {NoDisplay + QUENDAL_PATH " -platform offscreen --help", "Aufruf: quendal ", false},
        {NoDisplay + QUENDAL_PATH " --version", "quendal " + version + "\n", true},
        {NoDisplay + QUENDAL_RUN_PATH " --version", "quendal-run " + version + "\n", true},
    };
    for (const auto& c : cases) {
        const TProcessResult run = RunCommand(c.command);
        EXPECT_EQ(run.Status, 0) << c.command << '\n' << run.Err;
        EXPECT_EQ(c.whole ? run.Out : run.Out.substr(0, c.out.size()), c.out) << c.command;
        EXPECT_EQ(run.Err, "") << c.command;
    }
}

TEST(CommandLine, badUsageExitsWithTwoBeforeAnyWindow)
{
    const std::string offscreen = "env QT_QPA_PLATFORM=offscreen " QUENDAL_PATH;
    // The second message is split after \xB6 because a hex escape swallows every hex digit that
    // follows it, and the c of "chstens" is one.
    const struct {
        std::string command;
        std::string err;
    } cases[] = {
        {offscreen + " --bogus", "quendal: Unbekannte Option \"--bogus\".\nMehr dazu mit: quendal --help\n"},
        {offscreen + " a b c",
         "quendal: Zu viele Dateien: erwartet werden h\xC3\xB6" "chstens PROGRAMM und BAND.\nMehr dazu mit: quendal --help\n"},
    };
    for (const auto& c : cases) {
        // The limit turns a program that stays open into a failed test: after 120 seconds timeout
        // ends it and exits with 124, not 2.
        const TProcessResult run = RunCommand("timeout 120 " + c.command);
        EXPECT_EQ(run.Status, 2) << c.command;
        EXPECT_EQ(run.Out, "") << c.command;
        // Qt may add notes of its own (a missing XDG_RUNTIME_DIR) before ours.
        EXPECT_TRUE(run.Err.ends_with(c.err)) << run.Err;
    }
}

} // namespace
