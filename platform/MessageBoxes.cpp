/*
 * Implements the program's modal boxes with Qt widgets. ShowMessage and ShowError share ShowBox,
 * while AskToSave, AskTexts and AskNumber build their own dialogs and block in exec until the user
 * answers. CaptionWidth sets a minimum width for them all, through WidenForCaption for the
 * QMessageBox ones. Answers go back to the caller's variables only after the dialog was accepted.
 */
#include "MessageBoxes.h"

#include "Application.h"
#include "PlatformMessages.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {
// QMessageBox sizes itself to its text, so a short text gets a box too narrow for the caption;
// a spacer across its grid holds it open.
void WidenForCaption(QMessageBox& box)
{
    // Relies on QMessageBox using a grid layout; with any other layout the box just keeps its own
    // width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        auto* spacer = new QSpacerItem(CaptionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        // rowCount() is the first row below the existing ones, and the spacer spans all columns,
        // so it widens the box without moving its contents. The grid takes ownership of it.
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    // No parent: the box is centred on the screen and modal for the whole application.
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok);
    // Keeps Qt from reading markup into the text: a file name containing "<b>" is shown as it is.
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
    // The extra room grows with the font: a caption 100 pixels wide in a font 20 pixels high gives
    // 100 + 6 * 20 = 220.
    return metrics.horizontalAdvance(caption) + 6 * metrics.height();
}

void TQtMessageBoxes::ShowMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void TQtMessageBoxes::ShowError(const QString& text) { ShowBox(QMessageBox::Critical, text); }

IMessageBoxes::TSaveAnswer TQtMessageBoxes::AskToSave(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    // German whether or not Qt's own translation is installed.
    box.button(QMessageBox::Save)->setText(QString::fromUtf8(pmsg::SaveButton));
    box.button(QMessageBox::Discard)->setText(QString::fromUtf8(pmsg::DiscardButton));
    box.button(QMessageBox::Cancel)->setText(QString::fromUtf8(pmsg::CancelButton));
    box.setDefaultButton(QMessageBox::Save);
    // Closing the box by Escape counts as Cancel, so it never discards changes.
    box.setEscapeButton(QMessageBox::Cancel);
    WidenForCaption(box);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    if (clicked == QMessageBox::Save)
        return TSaveAnswer::Save;
    // Anything other than Save or Discard ends as Cancel, the answer that loses nothing.
    return clicked == QMessageBox::Discard ? TSaveAnswer::Discard : TSaveAnswer::Cancel;
}

bool TQtMessageBoxes::AskTexts(const QString& caption, const QString& firstLabel, QString& first,
                               const QString& secondLabel, QString& second)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    // The layout and the widgets below are children of the dialog, which deletes them when it
    // leaves scope, on either return.
    auto* layout = new QVBoxLayout(&dialog);
    QLineEdit* fields[2] = {};
    const QString* labels[2] = {&firstLabel, &secondLabel};
    const QString* texts[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(*labels[i], &dialog);
        fields[i] = new QLineEdit(*texts[i], &dialog);
        // The ampersand only marks the shortcut letter, so "&Name" is announced as "Name". The
        // buddy set next makes that shortcut move the focus to the field.
        fields[i]->setAccessibleName(QString(*labels[i]).remove(u'&'));
        label->setBuddy(fields[i]);
        layout->addWidget(label);
        layout->addWidget(fields[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(pmsg::CancelButton));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(CaptionWidth(caption));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // first and second are written only here, after OK, which keeps them unchanged on Cancel.
    first = fields[0]->text();
    second = fields[1]->text();
    return true;
}

bool TQtMessageBoxes::AskNumber(const QString& caption, const QString& label, int& value, int min, int max)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::IntInput);
    // The range must come before the value, which is clamped to the range in force: under Qt's
    // default maximum of 99, an offered 500 would become 99.
    dialog.setIntRange(min, max);
    dialog.setIntValue(value);
    dialog.setCancelButtonText(QString::fromUtf8(pmsg::CancelButton));
    dialog.setMinimumWidth(CaptionWidth(caption));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.intValue();
    return true;
}

QString ErrorBoxText(const QString& message)
{
    // The empty check must come first, since back() needs a character. A final letter or digit
    // gets a full stop; a closing quotation mark (34) lies below "." (46), so a message ending in
    // a quoted name stays as it is.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}
