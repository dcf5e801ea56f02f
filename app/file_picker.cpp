/*
 * Runs Qt's file dialog for one request and returns the chosen path. Each pick sets up a fresh
 * dialog through ConfigureFileDialog, which uses FilterSuffix to let a save dialog's suffix follow
 * the selected filter. WithDefaultSuffix works on a path alone and needs no dialog.
 */
#include "app/file_picker.h"

#include <QFileDialog>
#include <QFileInfo>

namespace Rozideve {

void ConfigureFileDialog(QFileDialog& dialog, const FileRequest& request)
{
    const bool save = request.purpose == FileRequest::Purpose::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(request.nameFilters);
    // The filters must be set before one can be selected; an index out of range selects none here.
    if (request.selectedFilter >= 0 && request.selectedFilter < request.nameFilters.size())
        dialog.selectNameFilter(request.nameFilters.at(request.selectedFilter));
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (save) {
        // The dialog is sender and context at once, so the captured reference cannot outlive it.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            const QString suffix = FilterSuffix(filter);
            if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
        });
    }
}

QString FilterSuffix(const QString& filter)
{
    // In "Excel Workbook (*.xlsx)" the match is at 15, the extension runs from 18 up to 22, and
    // "xlsx" results. "All files (*)" has no match and gives an empty suffix.
    const qsizetype star = filter.indexOf(QStringLiteral("(*."));
    if (star < 0) return {};
    const qsizetype begin = star + 3;
    qsizetype end = begin;
    while (end < filter.size() && filter.at(end).isLetterOrNumber()) ++end;
    return filter.mid(begin, end - begin);
}

QString WithDefaultSuffix(const QString& path, const QString& suffix)
{
    const QString name = QFileInfo(path).fileName();
    // Only the file name is searched for a dot: "/data.d/out" with "xls" becomes
    // "/data.d/out.xls", while "table.v2" stays as it is.
    if (suffix.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('.'))) return path;
    return path + QLatin1Char('.') + suffix;
}

std::optional<QString> FileDialogPicker::Pick(QWidget* owner, const FileRequest& request)
{
    QFileDialog dialog(owner);
    ConfigureFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.first();
}

}  // namespace Rozideve
