#include "Application.h"
#include "MessageBoxes.h"
#include "QuendalVersion.h"
#include "Strings.h"
#include "Unit1.h"
#include "WindowCommandLine.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

QStringList RawArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Prints what --help, --version or bad usage ask for; nothing when the window is to open.
std::optional<int> Answer(const TWindowCommandLine& commandLine)
{
    using TRequest = TWindowCommandLine::TRequest;
    switch (commandLine.Request) {
    case TRequest::ShowHelp:
        std::fputs(WindowUsage().toLocal8Bit().constData(), stdout);
        return 0;
    case TRequest::ShowVersion:
        std::printf("%s\n", WindowVersion().toLocal8Bit().constData());
        return 0;
    case TRequest::BadUsage:
        std::fprintf(stderr, "%s%s\n%s\n", ui_text::ErrorPrefix, commandLine.Error.toLocal8Bit().constData(),
                     ui_text::HelpHint);
        return 2;
    case TRequest::OpenWindow:
        break;
    }
    return std::nullopt;
}

QIcon WindowIcon()
{
    QIcon icon;
    for (const char* size : {"48x48", "128x128", "256x256"})
        icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), QString::fromUtf8(QuendalAppId)));
    return icon;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before QApplication, which needs a display: --help and --version work over SSH too.
    if (const auto request = ParseWindowCommandLine(RawArguments(argc, argv));
        request.Request == TWindowCommandLine::TRequest::ShowHelp ||
        request.Request == TWindowCommandLine::TRequest::ShowVersion)
        return *Answer(request);

    QApplication application(argc, argv);
    SetSettingsNames();
    QApplication::setApplicationVersion(QString::fromUtf8(QuendalVersion));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(QuendalAppId));
    QApplication::setWindowIcon(WindowIcon());
    SetApplicationTitle(QString::fromUtf8(ui_text::ApplicationTitle));
    InstallGermanTranslation();

    // Now without Qt's own options, which QApplication has taken.
    const TWindowCommandLine commandLine = ParseWindowCommandLine(QApplication::arguments());
    if (const auto status = Answer(commandLine))
        return *status;

    TQtMessageBoxes boxes;
    TQtFileDialogRunner dialogs;
    TForm1 Form1(boxes, dialogs);
    Form1.show();
    // From the event loop, so that a box about a file opens over the painted window.
    QTimer::singleShot(0, &Form1, [&] { Form1.LoadStartFiles(commandLine.ProgramFile, commandLine.TapeFile); });
    return application.exec();
}
