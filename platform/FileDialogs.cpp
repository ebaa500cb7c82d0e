#include "FileDialogs.h"

#include "PlatformMessages.h"

#include <QFileDialog>

void TFileDialogMemory::Remember(const TFileDialogChoice& choice)
{
    FileName = choice.FileName;
    Filter = choice.Filter;
}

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
    if (!request.Filter.isEmpty())
        dialog.selectNameFilter(request.Filter);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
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

std::optional<QString> TFileDialog::Execute(QWidget* parent)
{
    const auto choice = Runner.Run(parent, Memory.NextRequest());
    if (!choice)
        return std::nullopt;
    Memory.Remember(*choice);
    return choice->FileName;
}
