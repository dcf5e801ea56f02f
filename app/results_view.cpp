/*
 * Builds one page of widgets in the constructor and afterwards changes just their contents and
 * visibility. Clear is the base state: the constructor ends in it, and ShowResults starts from it
 * before filling in what the run produced. The statistics table and the figure are read from their
 * files during ShowResults, so a later change on disk does not appear. The folder kept there
 * serves the button, and the statistics model feeds both the table and the clipboard copy.
 */
#include "app/results_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <utility>

#include "app/control_names.h"

namespace Rozideve {

namespace {

// Before any run: what the tab will show.
const char kNoResults[] = "The numbers of the last conversion show here once it has succeeded.";

// The figure with each list of font families cut to its first: Qt SVG takes
// "Helvetica,Arial,sans-serif" for one family that no computer has, and the
// default font it falls back on is wider than the one the layout measured,
// so that text ran past the figure's edge.
QByteArray FigureForQtSvg(const QString& path)
{
    QFile file(path);
    // A figure that cannot be opened yields empty bytes, the same input Clear loads.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString svg = QString::fromUtf8(file.readAll());
    // Matches just a double-quoted attribute holding a comma:
    // font-family="Helvetica,Arial,sans-serif" becomes font-family="Helvetica", while a single
    // family is left as it is. Static, so the pattern is built once.
    static const QRegularExpression families(QStringLiteral("font-family=\"([^\",]+),[^\"]*\""));
    svg.replace(families, QStringLiteral("font-family=\"\\1\""));
    return svg.toUtf8();
}

}  // namespace

ResultsView::ResultsView(QWidget* parent)
    : QWidget(parent), openFolder([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("resultsView"));
    // The four Create methods come first, because the layout code and Clear below use the widgets
    // they make.
    CreateSummary();
    CreateStatisticsTable();
    CreateNetworkView();
    CreateFolderButton();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summaryLine);
    layout->addWidget(notesLabel);
    auto* figures = new QHBoxLayout;
    auto* statistics = new QVBoxLayout;
    statistics->addWidget(statisticsCaption);
    statistics->addWidget(statisticsView, 1);
    auto* network = new QVBoxLayout;
    network->addWidget(networkCaption);
    network->addWidget(networkView, 1);
    // Spare width is shared 3 to 2, so about 300 and 200 of 500 pixels. When one side's widgets
    // are hidden, the other side takes the whole width.
    figures->addLayout(statistics, 3);
    figures->addLayout(network, 2);
    layout->addLayout(figures, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(openFolderButton);
    layout->addLayout(buttons);
    Clear();
}

void ResultsView::CreateSummary()
{
    summaryLine = new QLabel(this);
    // Without this, QLabel guesses the format, and text that looks like HTML would be rendered
    // instead of shown literally.
    summaryLine->setTextFormat(Qt::PlainText);
    summaryLine->setWordWrap(true);
    summaryLine->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    NameControl(summaryLine, "resultsSummary", QStringLiteral("Summary"),
                QStringLiteral("Records, haplotypes, variable positions and sheets of the last conversion"));
    notesLabel = new QLabel(this);
    notesLabel->setTextFormat(Qt::PlainText);
    notesLabel->setWordWrap(true);
    notesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    NameControl(notesLabel, "resultsNotes", QStringLiteral("Notes"),
                QStringLiteral("The notes and warnings of the last conversion"));
}

void ResultsView::CreateStatisticsTable()
{
    statisticsCaption = new QLabel(tr("&Statistics:"), this);
    statisticsModel = new QStandardItemModel(this);
    statisticsView = new QTableView(this);
    statisticsView->setModel(statisticsModel);
    statisticsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    statisticsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    statisticsView->verticalHeader()->hide();
    statisticsView->setMinimumHeight(120);
    statisticsCaption->setBuddy(statisticsView);
    NameControl(
        statisticsView, "resultsStatistics", QStringLiteral("Statistics"),
        QStringLiteral("The diversity statistics written, read only; Ctrl+C copies the selected cells"));
    auto* copy = new QAction(tr("Copy"), statisticsView);
    copy->setShortcut(QKeySequence::Copy);
    // Limits Ctrl+C to when the table itself has the focus, so it does not take the key from the
    // selectable labels.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &ResultsView::OnCopyStatistics);
    statisticsView->addAction(copy);
    // Builds the right-click menu from the widget's own actions, so the Copy added above serves
    // both the shortcut and the menu.
    statisticsView->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ResultsView::CreateNetworkView()
{
    networkCaption = new QLabel(tr("Network:"), this);
    networkView = new QSvgWidget(this);
    // The renderer otherwise stretches the figure to fill the widget, distorting it.
    networkView->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    networkView->setMinimumSize(120, 120);
    NameControl(networkView, "resultsNetwork", QStringLiteral("Network"),
                QStringLiteral("The haplotype network written, when it was drawn as SVG"));
}

void ResultsView::CreateFolderButton()
{
    openFolderButton = new QPushButton(tr("&Open Folder"), this);
    // Inside a dialog a push button is auto-default, and Enter could then open the folder by
    // accident.
    openFolderButton->setAutoDefault(false);
    NameControl(openFolderButton, "openFolder", QStringLiteral("Open Folder"),
                QStringLiteral("Opens the folder of the output in the file manager"));
    connect(openFolderButton, &QPushButton::clicked, this, &ResultsView::OnOpenFolder);
}

void ResultsView::Clear()
{
    summaryLine->setText(QString::fromLatin1(kNoResults));
    notesLabel->clear();
    notesLabel->hide();
    // Drops the header labels as well as the rows, so no column of an earlier run survives into
    // the next table.
    statisticsModel->clear();
    statisticsCaption->hide();
    statisticsView->hide();
    networkView->load(QByteArray());
    networkCaption->hide();
    networkView->hide();
    folder.clear();
    openFolderButton->setEnabled(false);
}

void ResultsView::ShowResults(const RunResults& results)
{
    Clear();
    summaryLine->setText(results.summary);
    notesLabel->setText(results.notes.join(QLatin1Char('\n')));
    notesLabel->setVisible(!results.notes.isEmpty());
    // An empty path skips the load; a file that cannot be opened or has no lines with text hides
    // the caption and table too.
    const bool statistics = !results.statisticsPath.isEmpty() && LoadStatistics(results.statisticsPath);
    statisticsCaption->setVisible(statistics);
    statisticsView->setVisible(statistics);
    const bool network = !results.networkPath.isEmpty();
    if (network) networkView->load(FigureForQtSvg(results.networkPath));
    networkCaption->setVisible(network);
    networkView->setVisible(network);
    folder = results.outputFolder;
    openFolderButton->setEnabled(!folder.isEmpty());
}

// Appends to the model without emptying it, so the caller must have run Clear. Returns true once a
// header line was found, even if no rows follow it.
bool ResultsView::LoadStatistics(const QString& path)
{
    QFile file(path);
    // Text mode turns CRLF into LF; otherwise the last cell of each line could end in a carriage
    // return.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    bool header = true;
    for (const QByteArray& line : lines) {
        // A file ending in a newline splits into one extra empty piece, which would otherwise
        // become a blank row.
        if (line.isEmpty()) continue;
        QStringList cells;
        // Empty fields are kept, so "a", tab, tab, "b" gives three cells and later values stay
        // under their headers.
        for (const QByteArray& cell : line.split('\t')) cells << QString::fromUtf8(cell);
        if (header) {
            statisticsModel->setHorizontalHeaderLabels(cells);
            header = false;
            continue;
        }
        QList<QStandardItem*> row;
        for (const QString& cell : cells) {
            auto* item = new QStandardItem(cell);
            item->setEditable(false);
            row << item;
        }
        // The model takes ownership of the items.
        statisticsModel->appendRow(row);
    }
    statisticsView->resizeColumnsToContents();
    return !header;
}

// The opener must be callable, since OnOpenFolder invokes it without testing for an empty
// function.
void ResultsView::SetFolderOpener(std::function<bool(const QUrl&)> opener)
{
    openFolder = std::move(opener);
}

QList<QWidget*> ResultsView::TabOrder() const
{
    // The list is the same whether or not the notes and table are hidden; Qt passes over hidden
    // widgets when Tab is pressed.
    return {summaryLine, notesLabel, statisticsView, openFolderButton};
}

void ResultsView::OnOpenFolder()
{
    // The slot is public and can run while the button is disabled, hence the check. fromLocalFile
    // treats the text as a path, so a character such as # is not parsed as URL syntax.
    if (!folder.isEmpty()) openFolder(QUrl::fromLocalFile(folder));
}

void ResultsView::OnCopyStatistics()
{
    // Rows and columns of the selection, in the table's order; the cells
    // not selected inside it are left empty, as a spreadsheet pastes them.
    const QModelIndexList selected = statisticsView->selectionModel()->selectedIndexes();
    // Leaves the clipboard's present content alone.
    if (selected.isEmpty()) return;
    // selectedIndexes promises no order; the nested maps sort by row, then column. Rows without a
    // selected cell get no entry and so no line.
    std::map<int, std::map<int, QString>> cells;
    int firstColumn = selected.first().column(), lastColumn = firstColumn;
    for (const QModelIndex& index : selected) {
        cells[index.row()][index.column()] = index.data().toString();
        firstColumn = std::min(firstColumn, index.column());
        lastColumn = std::max(lastColumn, index.column());
    }
    QString text;
    for (const auto& [row, columns] : cells) {
        // Every line spans the same columns. With "a" at row 0, column 1 and "b" at row 2, column
        // 3, the range is 1 to 3: the first line is "a" and two tabs, the second two tabs and "b".
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (column > firstColumn) text += QLatin1Char('\t');
            const auto cell = columns.find(column);
            if (cell != columns.end()) text += cell->second;
        }
        text += QLatin1Char('\n');
    }
    QApplication::clipboard()->setText(text);
}

}  // namespace Rozideve
