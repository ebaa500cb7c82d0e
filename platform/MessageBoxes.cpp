#include "MessageBoxes.h"

#include "Application.h"

#include <QMessageBox>

namespace {
void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    // No parent: the box is centred on the screen and modal for the whole application.
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
} // namespace

void TQtMessageBoxes::ShowMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void TQtMessageBoxes::ShowError(const QString& text) { ShowBox(QMessageBox::Critical, text); }

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}
