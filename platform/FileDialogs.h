#pragma once

// The shared open and save dialogs of the editors (OpenD, SaveD).
//
//   TQtFileDialogRunner runner;                        // tests pass a double instead
//   TFileDialog OpenD(TFileDialogKind::Open, runner), SaveD(TFileDialogKind::Save, runner);
//   if (const auto path = OpenD.Execute(this))         // std::nullopt when cancelled
//       ... LoadEditorText(*path) ...
//   if (const auto path = SaveD.Execute(this))
//       ... SaveEditorText(*path, text) ...
//
// Each dialog offers the file (with its folder) and the filter last chosen in it; a
// cancelled dialog keeps what it had, and the two dialogs never share what they keep.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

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
    bool operator==(const TFileDialogRequest&) const = default;
};

// What the user confirmed.
struct TFileDialogChoice {
    QString FileName;
    QString Filter;
    bool operator==(const TFileDialogChoice&) const = default;
};

// What one dialog keeps between uses.
class TFileDialogMemory {
public:
    explicit TFileDialogMemory(TFileDialogKind kind) : Kind(kind) {}
    // A save asks before replacing a file: the shared dialog may offer the other editor's file.
    TFileDialogRequest NextRequest() const { return {Kind, FileName, Filter, Kind == TFileDialogKind::Save, {}, {}}; }
    void Remember(const TFileDialogChoice& choice);
    void RememberFile(const QString& fileName) { FileName = fileName; }

private:
    TFileDialogKind Kind;
    QString FileName;
    QString Filter;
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

// One dialog: shown through the shared runner, remembering its own last choice.
class TFileDialog {
public:
    TFileDialog(TFileDialogKind kind, TFileDialogRunner& runner) : Memory(kind), Runner(runner) {}
    std::optional<QString> Execute(QWidget* parent);
    // A file opened without the dialog (named on the command line) is offered next, as if chosen in it.
    void Remember(const QString& fileName) { Memory.RememberFile(fileName); }

private:
    TFileDialogMemory Memory;
    TFileDialogRunner& Runner;
};
