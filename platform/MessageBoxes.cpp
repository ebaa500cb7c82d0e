#include "MessageBoxes.h"

#include "Application.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {
// QMessageBox sizes itself to its text, so a short text gets a box too narrow for the caption;
// a spacer across its grid holds it open.
void WidenForCaption(QMessageBox& box)
{
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        auto* spacer = new QSpacerItem(CaptionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    // No parent: the box is centred on the screen and modal for the whole application.
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    WidenForCaption(box);
    box.exec();
}
} // namespace

int CaptionWidth(const QString& caption)
{
    QFont font = QApplication::font();
    font.setBold(true); // as most title bars draw it
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) + 6 * metrics.height();
}

void TQtMessageBoxes::ShowMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void TQtMessageBoxes::ShowError(const QString& text) { ShowBox(QMessageBox::Critical, text); }

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}
