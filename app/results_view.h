#pragma once
// What the last run that succeeded did, in the panel's "Results" tab: its
// summary line and notes, its statistics as a table to read and copy, its
// network figure when one was drawn as SVG, and a button that opens the
// output's folder in the desktop's file manager.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QSvgWidget;
class QTableView;

namespace Rozideve {

struct RunResults {
    QString summary;  // SummaryLine of the run
    QStringList notes;
    QString statisticsPath;  // the statistics file written, or empty
    QString networkPath;     // the network figure written as SVG, or empty
    QString outputFolder;
};

class ResultsView : public QWidget {
    Q_OBJECT

public:
    explicit ResultsView(QWidget* parent = nullptr);

    void ShowResults(const RunResults& results);
    // Back to "no run yet", as a new run starts.
    void Clear();
    // How a folder is opened; the desktop's file manager when not set.
    void SetFolderOpener(std::function<bool(const QUrl&)> opener);

    QTableView* StatisticsView() const { return statisticsView; }
    QSvgWidget* NetworkView() const { return networkView; }
    // The widgets Tab reaches, in reading order.
    QList<QWidget*> TabOrder() const;

public slots:
    void OnOpenFolder();
    // The selected cells as tab-separated lines, to the clipboard.
    void OnCopyStatistics();

private:
    void CreateSummary();
    void CreateStatisticsTable();
    void CreateNetworkView();
    void CreateFolderButton();
    bool LoadStatistics(const QString& path);

    QLabel* summaryLine = nullptr;
    QLabel* notesLabel = nullptr;
    QLabel* statisticsCaption = nullptr;
    QTableView* statisticsView = nullptr;
    QStandardItemModel* statisticsModel = nullptr;
    QLabel* networkCaption = nullptr;
    QSvgWidget* networkView = nullptr;
    QPushButton* openFolderButton = nullptr;
    QString folder;
    std::function<bool(const QUrl&)> openFolder;
};

}  // namespace Rozideve
