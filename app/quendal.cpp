#include "Application.h"
#include "MessageBoxes.h"
#include "Strings.h"
#include "Unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quendal"));
    SetApplicationTitle(QString::fromUtf8(ui_text::ApplicationTitle));
    InstallGermanTranslation();

    TQtMessageBoxes boxes;
    TQtFileDialogRunner dialogs;
    TForm1 Form1(boxes, dialogs);
    Form1.show();
    return application.exec();
}
