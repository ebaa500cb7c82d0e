#pragma once

// The open and save dialogs of one kind of file (the program's, the tape's).
//
//   TQtFileDialogRunner runner;                        // tests pass a double instead
//   TDialogPlace place;                                // shared by every kind
//   TFileDialogs program(runner, place, {"Programm laden", "Programm speichern unter"});
//   if (const auto path = program.AskToOpen(this)) {   // std::nullopt when cancelled
//       ... LoadEditorText(*path) ...
//       program.Remember(*path);                       // only once it is loaded or saved
//   }
//
// Both dialogs of a kind propose the file last loaded or saved for it; a kind without one
// opens in the folder last used in any dialog. A cancelled dialog changes nothing.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class QWidget;

enum class TFileDialogKind { Open, Save };

// What a dialog is shown with.
struct TFileDialogRequest {
    TFileDialogKind Kind = TFileDialogKind::Open;
    QString FileName; // empty: nothing chosen yet
    QString Filter;   // empty: the first filter
    // Ask before an existing file is replaced (the dialog's own question).
    bool ConfirmOverwrite = false;
    // Empty: text files and all files, suffix "txt".
    QStringList Filters = {};
    QString DefaultSuffix = {};
    QString Title = {};  // empty: the dialog's own
    QString Folder = {}; // where to look when no file is proposed; empty: the current folder
    bool operator==(const TFileDialogRequest&) const = default;
};

// What the user confirmed.
struct TFileDialogChoice {
    QString FileName;
    QString Filter;
    bool operator==(const TFileDialogChoice&) const = default;
};

// The seam: shows one modal dialog. std::nullopt when cancelled.
class TFileDialogRunner {
public:
    virtual ~TFileDialogRunner() = default;
    virtual std::optional<TFileDialogChoice> Run(QWidget* parent, const TFileDialogRequest& request) = 0;
};

// Qt's own widget dialog rather than the desktop's, so that suffix, filters and
// the overwrite question are the same everywhere.
class TQtFileDialogRunner : public TFileDialogRunner {
public:
    std::optional<TFileDialogChoice> Run(QWidget* parent, const TFileDialogRequest& request) override;
};

// What all dialogs have in common: the folder and the filter last chosen in any of them.
struct TDialogPlace {
    QString Folder;
    QString Filter;
};

class TFileDialogs {
public:
    struct TTitles {
        QString Open, Save;
    };
    TFileDialogs(TFileDialogRunner& runner, TDialogPlace& place, TTitles titles)
        : Runner(runner), Place(place), Titles(std::move(titles))
    {
    }
    std::optional<QString> AskToOpen(QWidget* parent) { return Ask(parent, TFileDialogKind::Open); }
    // Asks before an existing file is replaced.
    std::optional<QString> AskToSave(QWidget* parent) { return Ask(parent, TFileDialogKind::Save); }
    // A file loaded or saved, through a dialog or not (named on the command line): proposed next.
    void Remember(const QString& path);
    // Empty until a file was loaded or saved.
    const QString& File() const { return FFile; }

private:
    TFileDialogRunner& Runner;
    TDialogPlace& Place;
    TTitles Titles;
    QString FFile;

    std::optional<QString> Ask(QWidget* parent, TFileDialogKind kind);
};
