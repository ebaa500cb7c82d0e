/*
 * Shows the open and save dialogs and carries the last choices from one to the next. Ask builds a
 * request from FFile, Place and Titles, hands it to Runner and stores the confirmed folder and
 * filter in Place, which several TFileDialogs can share. FFile changes only in Remember, so a
 * choice that was merely confirmed is not proposed again as the file.
 */
#include "FileDialogs.h"

#include "PlatformMessages.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

void ConfigureFileDialog(QFileDialog& dialog, const TFileDialogRequest& request)
{
    const bool save = request.Kind == TFileDialogKind::Save;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile on open too: a name that does not exist is the loader's failure to report.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (request.Filters.isEmpty())
        dialog.setNameFilters({QString::fromUtf8(pmsg::TextFilesFilter), QString::fromUtf8(pmsg::AllFilesFilter)});
    else
        dialog.setNameFilters(request.Filters);
    dialog.setDefaultSuffix(request.DefaultSuffix.isEmpty() ? QStringLiteral("txt") : request.DefaultSuffix);
    // Comes after the filters are set, because it selects one from the dialog's current list.
    if (!request.Filter.isEmpty())
        dialog.selectNameFilter(request.Filter);
    if (!request.Title.isEmpty())
        dialog.setWindowTitle(request.Title);
    // A proposed file wins over Folder: its path is absolute when it comes from Remember, so
    // selectFile also moves the dialog to its folder.
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    else if (!request.Folder.isEmpty())
        dialog.setDirectory(request.Folder);
}

} // namespace

std::optional<TFileDialogChoice> TQtFileDialogRunner::Run(QWidget* parent, const TFileDialogRequest& request)
{
    QFileDialog dialog(parent);
    ConfigureFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return TFileDialogChoice{dialog.selectedFiles().constFirst(), dialog.selectedNameFilter()};
}

void TFileDialogs::Remember(const QString& path)
{
    // Made absolute now, so that a later change of the current folder does not alter which file is
    // meant.
    FFile = QFileInfo(path).absoluteFilePath();
    Place.Folder = QFileInfo(FFile).absolutePath();
}

std::optional<QString> TFileDialogs::Ask(QWidget* parent, TFileDialogKind kind)
{
    const bool save = kind == TFileDialogKind::Save;
    // The last value is ConfirmOverwrite: only saving asks before replacing a file.
    TFileDialogRequest request{kind, FFile, Place.Filter, save};
    request.Title = save ? Titles.Save : Titles.Open;
    request.Folder = Place.Folder;
    const auto choice = Runner.Run(parent, request);
    if (!choice)
        return std::nullopt;
    // The folder counts as used even when the file then fails to load.
    Place.Folder = QFileInfo(choice->FileName).absolutePath();
    Place.Filter = choice->Filter;
    return choice->FileName;
}
