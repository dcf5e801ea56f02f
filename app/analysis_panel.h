#pragma once
// The panel that "More »" opens below the template's controls: everything
// the command line can ask of a run beyond the four fields, and the results
// of the last run. Its "Grouping" and "Files" tabs fill the same options
// value the command line fills; its "Results" tab shows what the last run
// that succeeded did. Nothing of it is stored between runs of the program.
//
// Each further file has a path that follows the table's (PathBesideTable)
// until the user types another, picks one or drops a file on it; emptied, it
// follows again.

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "run/conversion_options.h"
#include "run/further_files.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace Rozideve {

class FilePicker;
class ResultsView;

class AnalysisPanel : public QWidget {
    Q_OBJECT

public:
    explicit AnalysisPanel(QWidget* parent = nullptr);

    // The desktop's or a test's; must outlive its use.
    void SetFilePicker(FilePicker* picker);
    // What the panel asks for, written into `options` over what the four
    // fields gave.
    void FillOptions(ConversionOptions& options) const;
    // Why the panel's settings cannot run, or empty.
    std::string Refusal() const;
    // The table's path changed: the paths that follow it follow.
    void FollowOutput(const QString& tablePath);
    // During a run nothing the run reads can be changed.
    void SetRunning(bool running);

    ResultsView* Results() const { return resultsView; }
    void ShowResultsTab();
    // The widgets Tab reaches, in reading order, the tab bar first.
    QList<QWidget*> TabOrder() const;

signals:
    // A setting changed; the status line no longer tells of it.
    void settingsChanged();

protected:
    void changeEvent(QEvent* event) override;
    // A populations list dropped on the panel sets the list.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A file dropped on one of the panel's path fields gives its path.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnPopulationSourceChosen();
    void OnChoosePopulationsList();
    void OnFileTicked();
    void OnNetworkChoiceChanged();

private:
    struct FurtherFileRow {
        FurtherFile::Kind kind;
        QCheckBox* ask = nullptr;
        QLineEdit* path = nullptr;
        QPushButton* choose = nullptr;
        // Typed, picked or dropped by the user: it no longer follows the table.
        bool edited = false;
    };

    QWidget* CreateGroupingPage();
    QWidget* CreateFilesPage();
    QGroupBox* CreatePopulationsGroup();
    QGroupBox* CreateGroupingGroup();
    QGroupBox* CreateFurtherFilesGroup();
    template <class Choices>
    QComboBox* CreateChoice(const Choices& choices, const char* objectName, const QString& name,
                            const QString& description);
    QSpinBox* CreateNumber(int least, int most, int value, const char* objectName, const QString& name,
                           const QString& description);
    void AddFileRow(FurtherFile::Kind kind, const QString& text, const QString& description);
    // Ticked, and for a file between populations, populations are known.
    bool Asked(const FurtherFileRow& row) const;
    FurtherFileRow& Row(FurtherFile::Kind kind);
    const FurtherFileRow& Row(FurtherFile::Kind kind) const;
    void ChooseFurtherFile(FurtherFileRow& row);
    void SetPathFollowing(FurtherFileRow& row);
    void TakeNetworkFormatOfPath(const FurtherFileRow& row);
    void SetPopulationsList(const QString& path);
    void UpdateEnabledControls();
    void FitNarrowControls();
    NetworkFormat NetworkFormatChosen() const;

    FilePicker* picker = nullptr;
    QString tablePath;
    QTabWidget* tabs = nullptr;
    QWidget* groupingPage = nullptr;
    QWidget* filesPage = nullptr;
    ResultsView* resultsView = nullptr;
    QButtonGroup* populationSource = nullptr;
    QRadioButton* noPopulations = nullptr;
    QRadioButton* populationsFromField = nullptr;
    QRadioButton* populationsFromList = nullptr;
    QLabel* fieldCaption = nullptr;
    QSpinBox* populationField = nullptr;
    QLabel* separatorCaption = nullptr;
    QLineEdit* fieldSeparator = nullptr;
    QLineEdit* populationsList = nullptr;
    QPushButton* choosePopulationsList = nullptr;
    QCheckBox* trimNames = nullptr;
    QComboBox* ambiguity = nullptr;
    QComboBox* gaps = nullptr;
    QComboBox* dots = nullptr;
    QComboBox* order = nullptr;
    QComboBox* sites = nullptr;
    QComboBox* networkMethod = nullptr;
    QComboBox* networkFormat = nullptr;
    QSpinBox* epsilon = nullptr;
    QSpinBox* permutations = nullptr;
    QSpinBox* seed = nullptr;
    std::vector<FurtherFileRow> fileRows;
    // Every control of the two settings tabs in reading order, for Tab.
    QList<QWidget*> readingOrder;
};

}  // namespace Rozideve
