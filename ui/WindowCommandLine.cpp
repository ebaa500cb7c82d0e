/*
 * Turns the window's arguments into a single request for the caller: help, version, bad usage, or
 * opening the window with up to two files. Nothing is printed or opened here.
 */
#include "WindowCommandLine.h"

#include "Messages.h"
#include "QuendalVersion.h"
#include "Strings.h"

#include <QCommandLineParser>

namespace {
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

TWindowCommandLine BadUsage(const QString& error)
{
    return {TWindowCommandLine::TRequest::BadUsage, {}, {}, error};
}
} // namespace

TWindowCommandLine ParseWindowCommandLine(const QStringList& arguments)
{
    // The help text is our own (WindowUsage), so the options need no descriptions here.
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    // parse, unlike process, neither prints nor exits on an error, so the error can be handed back
    // through BadUsage.
    const bool parsed = parser.parse(arguments);

    // Checked before the errors, so --help beside an unknown option still shows the help.
    if (parser.isSet(help))
        return {TWindowCommandLine::TRequest::ShowHelp, {}, {}, {}};
    if (parser.isSet(version))
        return {TWindowCommandLine::TRequest::ShowVersion, {}, {}, {}};
    if (!parsed && !parser.unknownOptionNames().isEmpty()) {
        const QString option = parser.unknownOptionNames().constFirst();
        // The parser gives names without dashes: x is reported as -x, foo as --foo.
        const QString dashes = option.size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
        return BadUsage(Text(msg::Format(msg::UnknownOption, (dashes + option).toStdString()).c_str()));
    }
    if (!parsed)
        return BadUsage(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (files.size() > 2)
        return BadUsage(Text(ui_text::TooManyFiles));
    // value gives an empty string for a file not named, which LoadStartFile skips.
    return {TWindowCommandLine::TRequest::OpenWindow, files.value(0), files.value(1), {}};
}

QString WindowUsage() { return Text(ui_text::Usage); }

QString WindowVersion() { return Text(ui_text::VersionLine).arg(QString::fromUtf8(QuendalVersion)); }
