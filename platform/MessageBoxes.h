#pragma once

#include <QString>

// The program's modal boxes. The window gets them passed in, so tests can
// record what would have been shown instead of waiting for a click.
class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // No icon, one OK button, the application title as caption; returns once closed.
    virtual void ShowMessage(const QString& text) = 0;
    // Error icon, one OK button, the application title as caption; returns once closed.
    virtual void ShowError(const QString& text) = 0;
    enum class TSaveAnswer { Save, Discard, Cancel };
    // Whether to save changes before they are lost: warning icon, the buttons Speichern,
    // Verwerfen and Abbrechen (also Escape), the application title as caption.
    virtual TSaveAnswer AskToSave(const QString& text) = 0;
    // Two texts to fill in, offered with first and second as they are: a caption, a label above
    // each field, OK and Abbrechen. False, with both unchanged, when the user cancelled.
    virtual bool AskTexts(const QString& caption, const QString& firstLabel, QString& first,
                          const QString& secondLabel, QString& second) = 0;
    // A whole number from min to max, offered as value: a caption, a label, OK and Abbrechen.
    // False, with value unchanged, when the user cancelled.
    virtual bool AskNumber(const QString& caption, const QString& label, int& value, int min, int max) = 0;
};

class TQtMessageBoxes : public IMessageBoxes {
public:
    void ShowMessage(const QString& text) override;
    void ShowError(const QString& text) override;
    TSaveAnswer AskToSave(const QString& text) override;
    bool AskTexts(const QString& caption, const QString& firstLabel, QString& first, const QString& secondLabel,
                  QString& second) override;
    bool AskNumber(const QString& caption, const QString& label, int& value, int min, int max) override;
};

// The width a box needs for its whole caption: the title bar also holds an icon and up to
// three buttons, and window managers cut a caption that does not fit ("Quen...").
int CaptionWidth(const QString& caption);

// The error box's text: a full stop is added when the message's last character
// has a code above that of ".", so "...!" and "..." stay as they are.
QString ErrorBoxText(const QString& message);
