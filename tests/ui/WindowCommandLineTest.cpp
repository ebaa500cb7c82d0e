/*
 * Feeds argument lists to ParseWindowCommandLine and compares the request, the file names and the
 * error text it returns. Tables hold the cases, and each failure message shows the arguments or
 * the error concerned. The help and version texts are checked separately.
 */
#include "QuendalVersion.h"
#include "WindowCommandLine.h"

#include <gtest/gtest.h>

namespace {

using TRequest = TWindowCommandLine::TRequest;

TEST(WindowCommandLine, namesFilesOrAsksForHelpOrVersion)
{
    // After "--" even "--help" is a file name, and a lone "-" is one too. The last row has three
    // files, which alone would be bad usage, but --version wins.
    const struct {
        QStringList args;
        TRequest request;
        QString program, tape;
    } cases[] = {
        {{}, TRequest::OpenWindow, {}, {}},
        {{"prog.txt"}, TRequest::OpenWindow, "prog.txt", {}},
        {{"prog.txt", "band.txt"}, TRequest::OpenWindow, "prog.txt", "band.txt"},
        {{"--", "-prog.txt", "--help"}, TRequest::OpenWindow, "-prog.txt", "--help"},
        {{"-", "band.txt"}, TRequest::OpenWindow, "-", "band.txt"},
        {{"--help"}, TRequest::ShowHelp, {}, {}},
        {{"-h"}, TRequest::ShowHelp, {}, {}},
        {{"--version"}, TRequest::ShowVersion, {}, {}},
        {{"prog.txt", "--version"}, TRequest::ShowVersion, {}, {}},
        // Qt's own options are still there before QApplication has taken them.
        {{"-platform", "offscreen", "--help"}, TRequest::ShowHelp, {}, {}},
        {{"--style=fusion", "a", "b", "c", "--version"}, TRequest::ShowVersion, {}, {}},
    };
    for (const auto& c : cases) {
        // The program's own name goes first, as in argv, and must not be taken for PROGRAMM.
        const TWindowCommandLine line = ParseWindowCommandLine(QStringList{"quendal"} + c.args);
        const std::string shown = c.args.join(' ').toStdString();
        EXPECT_EQ(line.Request, c.request) << shown;
        EXPECT_EQ(line.ProgramFile, c.program) << shown;
        EXPECT_EQ(line.TapeFile, c.tape) << shown;
        EXPECT_EQ(line.Error, QString()) << shown;
    }
}

TEST(WindowCommandLine, badUsageSaysWhatIsWrongInGerman)
{
    // The first literal is split after \xB6 because the following "c" is a hex digit and would be
    // read as part of the escape.
    const struct {
        QStringList args;
        QString error;
    } cases[] = {
        {{"a", "b", "c"}, QString::fromUtf8("Zu viele Dateien: erwartet werden h\xC3\xB6" "chstens PROGRAMM und BAND.")},
        {{"--bogus", "a"}, "Unbekannte Option \"--bogus\"."},
        {{"-x"}, "Unbekannte Option \"-x\"."},
    };
    for (const auto& c : cases) {
        const TWindowCommandLine line = ParseWindowCommandLine(QStringList{"quendal"} + c.args);
        EXPECT_EQ(line.Request, TRequest::BadUsage) << c.args.join(' ').toStdString();
        EXPECT_EQ(line.Error, c.error);
    }
}

TEST(WindowCommandLine, helpAndVersionTexts)
{
    // Only the first line and one option are pinned, so the rest of the help can be reworded
    // freely.
    EXPECT_TRUE(WindowUsage().startsWith("Aufruf: quendal [OPTIONEN] [PROGRAMM [BAND]]\n"));
    EXPECT_TRUE(WindowUsage().contains("--version"));
    EXPECT_EQ(WindowVersion(), QString("quendal ") + QuendalVersion);
}

} // namespace
