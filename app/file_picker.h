#pragma once
// The file pickers of the dialog, behind an interface so that tests answer
// them without opening a window.

#include <QString>
#include <QStringList>
#include <optional>

class QFileDialog;
class QWidget;

namespace Rozideve {

struct FileRequest {
    enum class Purpose { OpenExisting, Save };
    Purpose purpose = Purpose::OpenExisting;
    QStringList nameFilters;
    QString defaultSuffix;  // added when the typed name has none
    // The filter selected at first; a save picker then adds the extension
    // of the filter the user selects instead of defaultSuffix.
    int selectedFilter = 0;
};

// The extension of a filter's first pattern: "xlsx" of "Excel Workbook
// (*.xlsx)"; empty when it has none.
QString FilterSuffix(const QString& filter);

class FilePicker {
public:
    virtual ~FilePicker() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> Pick(QWidget* owner, const FileRequest& request) = 0;
};

// The desktop's file dialog: an open picker accepts existing files only; a
// save picker asks before it replaces an existing file.
class FileDialogPicker : public FilePicker {
public:
    std::optional<QString> Pick(QWidget* owner, const FileRequest& request) override;
};

void ConfigureFileDialog(QFileDialog& dialog, const FileRequest& request);

// `path` with "." and `suffix` added when its file name has no dot, as a
// save picker should have done with a name typed without extension (some
// desktops' pickers do not); otherwise, or with no suffix, `path` itself.
QString WithDefaultSuffix(const QString& path, const QString& suffix);

}  // namespace Rozideve
