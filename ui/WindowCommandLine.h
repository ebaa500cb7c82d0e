#pragma once

#include <QString>
#include <QStringList>

// What quendal's command line asks for: quendal [PROGRAMM [BAND]], --help or --version.
struct TWindowCommandLine {
    enum class TRequest { OpenWindow, ShowHelp, ShowVersion, BadUsage };
    TRequest Request = TRequest::OpenWindow;
    QString ProgramFile; // empty: the editor keeps the sample program
    QString TapeFile;    // empty: the editor keeps the sample tape
    QString Error;       // German, with BadUsage
};

// Takes the arguments with the program name first, as QCoreApplication::arguments() gives
// them. --help and --version win over any error: main looks for them before QApplication
// exists (which needs a display), while Qt's own options such as -platform are still there.
TWindowCommandLine ParseWindowCommandLine(const QStringList& arguments);

// What --help and --version print.
QString WindowUsage();
QString WindowVersion();
