/*
 * Builds the widgets through which a user sets up a run, and turns their state into a
 * ConversionOptions value. The constructor creates the settings pages first, and each builder
 * appends its controls to `readingOrder`, which TabOrder later returns. User changes pass through
 * slots that refresh paths and enabled states and then emit `settingsChanged`. The further files
 * share one table of rows, in which the `edited` flag decides whether a path is recomputed from
 * `tablePath` or left as the user gave it. FillOptions reads the widgets without checking them, so
 * Refusal is the place where a missing path is reported.
 */
#include "app/analysis_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <optional>

#include "app/control_names.h"
#include "app/dropped_file.h"
#include "app/file_picker.h"
#include "app/results_view.h"
#include "run/option_choices.h"

namespace Rozideve {

namespace {

using Kind = FurtherFile::Kind;

// Passes the length along because a string_view need not end in a null character.
QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "&Field K:" read as a screen reader says it.
QString WithoutMnemonic(QString text)
{
    // Removes each ampersand, so "NE&XUS for PopART" becomes "NEXUS for PopART". A doubled
    // ampersand, Qt's way to show a literal one, would vanish as well.
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text;
}

// The buddy is what makes the caption's mnemonic work: Alt with the marked letter moves the focus
// to the control, since a label takes no focus itself.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The fixed wording of one row in the files tab. CreateFurtherFilesGroup turns each entry into a
// check box, a path field and a picker button, so a new kind of file needs an entry here to be
// offered.
struct FileRowText {
    Kind kind;
    const char* objectName;  // of the check box; the path and picker add "Path" and "Choose"
    const char* text;
    const char* description;
};

// In the order of FurtherFileInfos, which is the order the messages name them.
constexpr FileRowText kFileRows[] = {
    {Kind::Map, "map", "&Map of records",
     "Writes which haplotype each record joined, one line per record in input order (tab-separated)"},
    {Kind::Fasta, "haplotypes", "&Haplotype FASTA", "Writes the haplotype sequences as FASTA"},
    {Kind::Counts, "counts", "&Counts by population",
     "Writes the counts of each haplotype by population (tab-separated)"},
    {Kind::Nexus, "nexus", "NE&XUS for PopART",
     "Writes NEXUS for haplotype networks (PopART), with the counts by population as traits"},
    {Kind::Arlequin, "arlequin", "&Arlequin project",
     "Writes an Arlequin project (.arp), one sample per population"},
    {Kind::Statistics, "stats", "Diversity &statistics",
     "Writes diversity statistics and tests of neutrality, for all records and by population "
     "(tab-separated)"},
    {Kind::Network, "network", "Haplotype &network",
     "Writes the haplotype network as a figure or a graph, in the format chosen below"},
    {Kind::Mismatch, "mismatch", "M&ismatch distributions",
     "Writes the mismatch distributions: the pairs of records by their number of differences"},
    {Kind::Differentiation, "differentiation", "&Differentiation",
     "Writes Dxy, Da, Fst, PhiST, Snn and Nm for all populations and each pair (needs populations)"},
    {Kind::Amova, "amova", "AMO&VA",
     "Writes the AMOVA, over the list's groups too when it gives them (needs populations)"},
};

// The filters of a further file's save picker: its own extension, then any.
FileRequest FurtherFileRequest(const QString& suffix, const QString& what)
{
    // Takes what follows the last dot, so a suffix ending in ".svg" gives "svg". Without a dot
    // lastIndexOf returns -1, the start becomes 0 and the whole suffix counts as the extension.
    const QString extension = suffix.mid(suffix.lastIndexOf(QLatin1Char('.')) + 1);
    return {
        FileRequest::Purpose::Save,
        {what + QStringLiteral(" (*.") + extension + QStringLiteral(")"), QStringLiteral("All Files (*)")},
        extension,
        0};
}

}  // namespace

AnalysisPanel::AnalysisPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("analysisPanel"));
    setAccessibleName(QStringLiteral("Analysis"));
    setAcceptDrops(true);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("panelTabs"));
    tabs->setAccessibleName(QStringLiteral("Analysis"));
    tabs->setAccessibleDescription(QStringLiteral("The grouping, the further files and the results"));
    // The grouping page is built before the files page because the builders append to
    // `readingOrder` as they run; swapping the two would swap their places for the Tab key.
    groupingPage = CreateGroupingPage();
    filesPage = CreateFilesPage();
    resultsView = new ResultsView(this);
    // addTab takes ownership of the pages, which were created without a parent. The tab tips below
    // go by index, so they must keep to the order of these calls.
    tabs->addTab(groupingPage, tr("&Grouping"));
    tabs->addTab(filesPage, tr("&Files"));
    tabs->addTab(resultsView, tr("&Results"));
    tabs->setTabToolTip(0, QStringLiteral("Populations, grouping rules and the sites of the statistics"));
    tabs->setTabToolTip(1, QStringLiteral("The files written beside the table"));
    tabs->setTabToolTip(2, QStringLiteral("What the last conversion did"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
    // Both calls dereference controls and file rows that the page builders create, so they can
    // come no earlier. The first brings the enabled states in line with the initial choices, since
    // no signal has done so yet.
    UpdateEnabledControls();
    FitNarrowControls();
}

void AnalysisPanel::FitNarrowControls()
{
    // A field for one character and the pickers' "..." need no more room
    // than their text, in whatever font the dialog has.
    const QFontMetrics metrics(font());
    // Four times the width of an M is a lower bound; the style's own minimum wins where its frame
    // and margins need more.
    fieldSeparator->setFixedWidth(
        std::max(fieldSeparator->minimumSizeHint().width(), metrics.horizontalAdvance(QLatin1Char('M')) * 4));
    for (const FurtherFileRow& row : fileRows)
        row.choose->setFixedWidth(metrics.horizontalAdvance(row.choose->text()) * 3);
}

void AnalysisPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The widths set by FitNarrowControls are fixed numbers of pixels, so layouts don't adapt
    // them. A new font or style needs them measured again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FitNarrowControls();
}

// The page and its groups start without a parent: the layout hands the groups to the page, and the
// tab widget later takes the page. The stretch at the end keeps the groups at the top when the
// panel is taller than they are.
QWidget* AnalysisPanel::CreateGroupingPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("groupingPage"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(CreatePopulationsGroup());
    layout->addWidget(CreateGroupingGroup());
    layout->addStretch(1);
    return page;
}

QWidget* AnalysisPanel::CreateFilesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("filesPage"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(CreateFurtherFilesGroup());
    layout->addStretch(1);
    return page;
}

QGroupBox* AnalysisPanel::CreatePopulationsGroup()
{
    auto* group = new QGroupBox(tr("Populations"));
    group->setObjectName(QStringLiteral("populationsGroup"));
    noPopulations = new QRadioButton(tr("N&one"), group);
    NameControl(noPopulations, "noPopulations", QStringLiteral("No populations"),
                QStringLiteral("The records have no populations"));
    populationsFromField = new QRadioButton(tr("From a &name field"), group);
    NameControl(populationsFromField, "populationsFromField", QStringLiteral("Populations from a name field"),
                QStringLiteral("The population of a record is a field of its name"));
    populationsFromList = new QRadioButton(tr("From a l&ist"), group);
    NameControl(
        populationsFromList, "populationsFromList", QStringLiteral("Populations from a list"),
        QStringLiteral("The populations come from a list file: lines of record name, tab, population, "
                       "and for the AMOVA's groups tab, group"));
    // Checked before the buttons are connected. Otherwise the toggle would run
    // OnPopulationSourceChosen, and through it UpdateEnabledControls, while most of the panel's
    // pointers are still null.
    noPopulations->setChecked(true);
    populationSource = new QButtonGroup(this);
    for (QRadioButton* source : {noPopulations, populationsFromField, populationsFromList}) {
        populationSource->addButton(source);
        // Moving from one source to another toggles two buttons, so the slot runs twice. That does
        // no harm because it works out everything from the current state and not from the signal's
        // argument.
        connect(source, &QRadioButton::toggled, this, &AnalysisPanel::OnPopulationSourceChosen);
    }

    // Counted from 1, as the user sees it, and handed on unchanged by FillOptions. CreateNumber
    // makes the box a child of the panel; adding its layout to the group's grid moves it into the
    // group.
    populationField =
        CreateNumber(1, 999, 1, "populationField", QStringLiteral("Field K"),
                     QStringLiteral("The field of the name, counted from 1, that is the population"));
    fieldCaption = Caption(tr("Field &K:"), populationField, group);
    fieldSeparator = new QLineEdit(QString::fromUtf8(kDefaultFieldSeparator), group);
    // The field may also be left empty, in which case FillOptions puts the default separator in
    // its place.
    fieldSeparator->setMaxLength(1);
    NameControl(fieldSeparator, "fieldSeparator", QStringLiteral("Separator"),
                QStringLiteral("The character between the fields of a name"));
    separatorCaption = Caption(tr("Se&parator:"), fieldSeparator, group);
    populationsList = new QLineEdit(group);
    NameControl(populationsList, "populationsList", QStringLiteral("List of populations"),
                QStringLiteral("The list file of the populations; a file dropped on the panel sets it"));
    choosePopulationsList = new QPushButton(tr("&Browse..."), group);
    NameControl(choosePopulationsList, "choosePopulationsList", QStringLiteral("Browse for the list"),
                QStringLiteral("Chooses the list file of the populations"));
    connect(choosePopulationsList, &QPushButton::clicked, this, &AnalysisPanel::OnChoosePopulationsList);
    trimNames = new QCheckBox(tr("&Trim blanks around names"), group);
    NameControl(
        trimNames, "trimNames", QStringLiteral("Trim blanks around names"),
        QStringLiteral("Compares the names of the list and the records without the spaces and tabs at "
                       "either end"));
    for (QLineEdit* edit : {fieldSeparator, populationsList}) {
        connect(edit, &QLineEdit::textChanged, this, &AnalysisPanel::settingsChanged);
        // A line edit handles drops itself, so a drop on it would not reach the panel's dropEvent.
        // The filter lets the panel see a dropped file first and take its path.
        edit->installEventFilter(this);
    }
    connect(populationField, &QSpinBox::valueChanged, this, &AnalysisPanel::settingsChanged);
    connect(trimNames, &QCheckBox::toggled, this, &AnalysisPanel::settingsChanged);

    auto* grid = new QGridLayout(group);
    grid->addWidget(noPopulations, 0, 0);
    grid->addWidget(populationsFromField, 1, 0);
    auto* field = new QHBoxLayout;
    field->addWidget(fieldCaption);
    field->addWidget(populationField);
    field->addSpacing(12);
    field->addWidget(separatorCaption);
    field->addWidget(fieldSeparator);
    field->addStretch(1);
    grid->addLayout(field, 1, 1, 1, 2);
    grid->addWidget(populationsFromList, 2, 0);
    grid->addWidget(populationsList, 2, 1);
    grid->addWidget(choosePopulationsList, 2, 2);
    grid->addWidget(trimNames, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // Follows the rows of the grid and not the order of creation: each source button comes
    // directly before the controls that belong to it.
    readingOrder << noPopulations << populationsFromField << populationField << fieldSeparator
                 << populationsFromList << populationsList << choosePopulationsList << trimNames;
    return group;
}

// Fills a combo box so that the index of an entry equals the index of its value in `choices`.
// FillOptions and NetworkFormatChosen turn the index back into a value by that rule, so entries
// must not be sorted, filtered or inserted here.
template <class Choices>
QComboBox* AnalysisPanel::CreateChoice(const Choices& choices, const char* objectName, const QString& name,
                                       const QString& description)
{
    auto* combo = new QComboBox(this);
    // The command line's words, its default first.
    for (const auto value : choices) combo->addItem(FromView(ChoiceWord(value)));
    NameControl(combo, objectName, name, description);
    // Connected after the entries are in: adding the first one moves the current index from -1 to
    // 0, which would otherwise be announced as a change of settings.
    connect(combo, &QComboBox::currentIndexChanged, this, &AnalysisPanel::settingsChanged);
    return combo;
}

// Leaves the connection of valueChanged to the caller, so setting the starting value announces
// nothing.
QSpinBox* AnalysisPanel::CreateNumber(int least, int most, int value, const char* objectName,
                                      const QString& name, const QString& description)
{
    auto* number = new QSpinBox(this);
    // The range has to come first because setValue clamps to it. A new spin box runs from 0 to 99,
    // so a starting value of 1000 would end up as 99.
    number->setRange(least, most);
    number->setValue(value);
    NameControl(number, objectName, name, description);
    return number;
}

QGroupBox* AnalysisPanel::CreateGroupingGroup()
{
    auto* group = new QGroupBox(tr("Grouping"));
    group->setObjectName(QStringLiteral("groupingGroup"));
    ambiguity = CreateChoice(kAmbiguityChoices, "ambiguity", QStringLiteral("Ambiguity"),
                             QStringLiteral("literal: only N and ? match any base; match: each IUPAC code "
                                            "matches the bases it stands for"));
    gaps =
        CreateChoice(kGapChoices, "gaps", QStringLiteral("Gaps"),
                     QStringLiteral("state: a gap is a state like a base; missing: a gap matches anything; "
                                    "end-missing: only the gaps that begin or end a sequence do"));
    dots =
        CreateChoice(kDotChoices, "dots", QStringLiteral("Dots"),
                     QStringLiteral("How a . of the input is read: base: as a base of its own; missing: as "
                                    "N; gap: as -"));
    order = CreateChoice(kOrderChoices, "order", QStringLiteral("Order"),
                         QStringLiteral("first-seen: the most common haplotype first, the others in order of "
                                        "appearance; frequency: all by count"));
    sites = CreateChoice(kSiteChoices, "sites", QStringLiteral("Sites for statistics"),
                         QStringLiteral("complete: only the sites where every sequence holds A, C, G or T; "
                                        "pairwise: each pair at the sites where both do"));
    auto* grid = new QGridLayout(group);
    const struct {
        const char* caption;
        QComboBox* combo;
    } rows[] = {{"&Ambiguity:", ambiguity},
                {"Gap&s:", gaps},
                {"&Dots:", dots},
                {"Ord&er:", order},
                {"Sites for statisti&cs:", sites}};
    int index = 0;
    for (const auto& [caption, combo] : rows) {
        // Lays out two pairs of caption and box per grid row. Index 3 goes to row 1 with its
        // caption in column 2 and its box in column 3; index 4 starts row 2 at column 0.
        grid->addWidget(Caption(tr(caption), combo, group), index / 2, (index % 2) * 2);
        grid->addWidget(combo, index / 2, (index % 2) * 2 + 1);
        readingOrder << combo;
        ++index;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return group;
}

QGroupBox* AnalysisPanel::CreateFurtherFilesGroup()
{
    auto* group = new QGroupBox(tr("Further files, beside the table"));
    group->setObjectName(QStringLiteral("furtherFilesGroup"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    for (const FileRowText& text : kFileRows) {
        // Sets the kind alone; the pointers start null and `edited` false, so a new row follows
        // the table's path.
        FurtherFileRow row{text.kind};
        const QString name = WithoutMnemonic(tr(text.text));
        row.ask = new QCheckBox(tr(text.text), group);
        // The option names the file as the run's messages do.
        NameControl(row.ask, text.objectName, name,
                    QString::fromLatin1(text.description) + QStringLiteral(" (") +
                        QString::fromLatin1(InfoOf(text.kind).option) + QLatin1Char(')'));
        row.path = new QLineEdit(group);
        const QByteArray pathName = QByteArray(text.objectName) + "Path";
        NameControl(row.path, pathName.constData(), name + QStringLiteral(" file"),
                    QStringLiteral("Where to write it; follows the output's name until edited"));
        row.choose = new QPushButton(tr("..."), group);
        // In a dialog a push button is auto-default, which would let Enter in a nearby field open
        // the file picker.
        row.choose->setAutoDefault(false);
        const QByteArray chooseName = QByteArray(text.objectName) + "Choose";
        NameControl(row.choose, chooseName.constData(),
                    QStringLiteral("Choose the ") + name + QStringLiteral(" file"),
                    QStringLiteral("Chooses where to write it"));
        connect(row.ask, &QCheckBox::toggled, this, &AnalysisPanel::OnFileTicked);
        connect(row.path, &QLineEdit::textChanged, this, &AnalysisPanel::settingsChanged);
        // The handlers keep the kind and look the row up when they run. A reference to `row` would
        // dangle after this pass of the loop, and one into `fileRows` could dangle when the vector
        // grows.
        const Kind kind = text.kind;
        // textEdited comes from the user's typing and not from setText, so a path written by
        // SetPathFollowing doesn't mark its row as edited. The textChanged connection above covers
        // both kinds of change.
        connect(row.path, &QLineEdit::textEdited, this, [this, kind](const QString& typed) {
            FurtherFileRow& edited = Row(kind);
            edited.edited = !typed.isEmpty();
            // Emptied: it follows the table again.
            if (!edited.edited) SetPathFollowing(edited);
            TakeNetworkFormatOfPath(edited);
        });
        connect(row.choose, &QPushButton::clicked, this, [this, kind] { ChooseFurtherFile(Row(kind)); });
        row.path->installEventFilter(this);
        // Asking the grid for its row count each time leaves room for the extra line of network
        // choices, which takes a grid row of its own right under the network file.
        const int at = grid->rowCount();
        grid->addWidget(row.ask, at, 0);
        grid->addWidget(row.path, at, 1);
        grid->addWidget(row.choose, at, 2);
        readingOrder << row.ask << row.path << row.choose;
        fileRows.push_back(row);

        if (kind == Kind::Network) {
            networkMethod =
                CreateChoice(kNetworkMethodChoices, "networkMethod", QStringLiteral("Method"),
                             QStringLiteral("mjn: median-joining, which infers missing ancestors; "
                                            "msn: minimum spanning network of the haplotypes alone"));
            networkFormat = CreateChoice(kNetworkFormatChoices, "networkFormat", QStringLiteral("Format"),
                                         QStringLiteral("svg, pdf, png: a figure; graphml, dot: the graph"));
            epsilon =
                CreateNumber(0, INT_MAX, OutputRequest().epsilon, "epsilon", QStringLiteral("Epsilon"),
                             QStringLiteral("The median-joining tolerance: a larger one adds more median "
                                            "vectors"));
            // Comes on top of the connection made in CreateChoice, so one change of the method or
            // format emits settingsChanged more than once. Receivers should expect repeats, the
            // first of them before a following path has been renewed.
            connect(networkMethod, &QComboBox::currentIndexChanged, this,
                    &AnalysisPanel::OnNetworkChoiceChanged);
            connect(networkFormat, &QComboBox::currentIndexChanged, this,
                    &AnalysisPanel::OnNetworkChoiceChanged);
            connect(epsilon, &QSpinBox::valueChanged, this, &AnalysisPanel::settingsChanged);
            auto* choices = new QHBoxLayout;
            choices->addWidget(Caption(tr("Meth&od:"), networkMethod, group));
            choices->addWidget(networkMethod);
            choices->addWidget(Caption(tr("Forma&t:"), networkFormat, group));
            choices->addWidget(networkFormat);
            choices->addWidget(Caption(tr("E&psilon:"), epsilon, group));
            choices->addWidget(epsilon);
            choices->addStretch(1);
            grid->addLayout(choices, grid->rowCount(), 1, 1, 2);
            readingOrder << networkMethod << networkFormat << epsilon;
        }
    }
    // The boxes start from the values of a fresh OutputRequest, so a changed default there shows
    // up here without an edit.
    const OutputRequest defaults;
    permutations =
        CreateNumber(0, 1000000000, static_cast<int>(defaults.permutations), "permutations",
                     QStringLiteral("Permutations"),
                     QStringLiteral("Permutations of each test of the differentiation and the AMOVA; "
                                    "0 leaves the p-values empty"));
    seed = CreateNumber(0, INT_MAX, static_cast<int>(defaults.seed), "seed", QStringLiteral("Seed"),
                        QStringLiteral("Seed of the permutations: the same seed gives the same p-values"));
    connect(permutations, &QSpinBox::valueChanged, this, &AnalysisPanel::settingsChanged);
    connect(seed, &QSpinBox::valueChanged, this, &AnalysisPanel::settingsChanged);
    auto* between = new QHBoxLayout;
    between->addWidget(Caption(tr("Perm&utations:"), permutations, group));
    between->addWidget(permutations);
    between->addWidget(Caption(tr("S&eed:"), seed, group));
    between->addWidget(seed);
    between->addStretch(1);
    grid->addLayout(between, grid->rowCount(), 1, 1, 2);
    readingOrder << permutations << seed;
    return group;
}

// Finds the row by a linear search and falls back to the first row for a kind that has none. It
// needs `fileRows` to be filled, since front() on an empty vector is undefined. The reference is
// for immediate use, not for keeping.
AnalysisPanel::FurtherFileRow& AnalysisPanel::Row(Kind kind)
{
    for (FurtherFileRow& row : fileRows)
        if (row.kind == kind) return row;
    return fileRows.front();
}

const AnalysisPanel::FurtherFileRow& AnalysisPanel::Row(Kind kind) const
{
    for (const FurtherFileRow& row : fileRows)
        if (row.kind == kind) return row;
    return fileRows.front();
}

bool AnalysisPanel::Asked(const FurtherFileRow& row) const
{
    // UpdateEnabledControls disables the boxes of these two kinds when there are no populations
    // but leaves their ticks alone. The tick therefore doesn't count by itself here, and it takes
    // effect again once a source of populations is chosen.
    const bool between = row.kind == Kind::Differentiation || row.kind == Kind::Amova;
    return row.ask->isChecked() && (!between || !noPopulations->isChecked());
}

// The panel keeps the bare pointer and doesn't delete it. While it is null, the buttons that
// choose a file do nothing.
void AnalysisPanel::SetFilePicker(FilePicker* filePicker)
{
    picker = filePicker;
}

NetworkFormat AnalysisPanel::NetworkFormatChosen() const
{
    // Valid because CreateChoice filled the box from this same array in the same order.
    return kNetworkFormatChoices[static_cast<size_t>(networkFormat->currentIndex())];
}

// Derives the row's path from the table's, going through the file system's byte encoding because
// PathBesideTable works on std::string. Without a table path the field is emptied, and Refusal
// then reports the row if it is asked for. Callers check `edited` first, since this overwrites
// whatever the field holds.
void AnalysisPanel::SetPathFollowing(FurtherFileRow& row)
{
    const std::string table = QFile::encodeName(tablePath).toStdString();
    row.path->setText(tablePath.isEmpty() ? QString()
                                          : QFile::decodeName(QByteArray::fromStdString(
                                                PathBesideTable(table, row.kind, NetworkFormatChosen()))));
}

// Callers must set `edited` before calling, or the row is ignored. The flag matters again
// afterwards: setCurrentIndex can run OnNetworkChoiceChanged, which would replace the user's path
// with a derived one if the row still counted as following.
void AnalysisPanel::TakeNetworkFormatOfPath(const FurtherFileRow& row)
{
    // As on the command line, a network file's extension names its format;
    // the list then shows it. Any other name keeps the format chosen.
    if (row.kind != Kind::Network || !row.edited) return;
    const std::optional<NetworkFormat> format =
        NetworkFormatOfPath(QFile::encodeName(row.path->text()).toStdString());
    if (!format) return;
    const auto at = std::find(kNetworkFormatChoices.begin(), kNetworkFormatChoices.end(), *format);
    networkFormat->setCurrentIndex(static_cast<int>(at - kNetworkFormatChoices.begin()));
}

void AnalysisPanel::FollowOutput(const QString& path)
{
    // Stored before the loop because SetPathFollowing reads the member. Rows that are not ticked
    // are renewed too, so their paths are right when they are ticked later.
    tablePath = path;
    for (FurtherFileRow& row : fileRows)
        if (!row.edited) SetPathFollowing(row);
}

// Writes the settings that apply and leaves the other members as the caller gave them. With no
// populations, for instance, the rule is not touched, and epsilon is written for median-joining
// alone.
void AnalysisPanel::FillOptions(ConversionOptions& options) const
{
    OutputRequest& outputs = options.outputs;
    PopulationRule& rule = outputs.rule;
    if (populationsFromField->isChecked()) {
        rule.kind = PopulationRule::Kind::NameField;
        rule.field = static_cast<size_t>(populationField->value());
        rule.separator = fieldSeparator->text().isEmpty() ? std::string(kDefaultFieldSeparator)
                                                          : fieldSeparator->text().toStdString();
    } else if (populationsFromList->isChecked()) {
        rule.kind = PopulationRule::Kind::List;
        outputs.populationsPath = QFile::encodeName(populationsList->text()).toStdString();
        rule.trimNames = trimNames->isChecked();
    }
    // Maps the current index back to the value at the same place in the array that filled the box.
    const auto chosen = [](const auto& choices, const QComboBox* combo) {
        return choices[static_cast<size_t>(combo->currentIndex())];
    };
    options.rules.ambiguity = chosen(kAmbiguityChoices, ambiguity);
    options.rules.gaps = chosen(kGapChoices, gaps);
    options.dots = chosen(kDotChoices, dots);
    options.rules.order = chosen(kOrderChoices, order);
    outputs.sites = chosen(kSiteChoices, sites);
    // InfoOf gives a pointer to the member of OutputRequest that holds this kind's path, so one
    // loop serves each kind of file. Rows not asked for leave their member alone.
    for (const FurtherFileRow& row : fileRows)
        if (Asked(row)) outputs.*InfoOf(row.kind).path = QFile::encodeName(row.path->text()).toStdString();
    // Tests the path and not the check box, so the format and method are also set when the
    // caller's options already named a network file.
    if (!outputs.networkPath.empty()) {
        outputs.networkFormat = NetworkFormatChosen();
        outputs.networkMethod = chosen(kNetworkMethodChoices, networkMethod);
        if (outputs.networkMethod == NetworkMethod::MedianJoining) outputs.epsilon = epsilon->value();
    }
    // Comes after the loop because the question is put to `outputs`, which has its paths from
    // there.
    if (outputs.BetweenPopulationsAsked()) {
        outputs.permutations = static_cast<uint64_t>(permutations->value());
        outputs.seed = static_cast<uint64_t>(seed->value());
    }
    // As the command line does: the user hears where the order of the
    // records decided the grouping.
    options.findOrderDependence = true;
}

// Returns the first problem found, going through the rows from top to bottom and then to the
// populations list. Without this check an asked network row with an empty path would pass through
// FillOptions as if no network were wanted.
std::string AnalysisPanel::Refusal() const
{
    for (const FurtherFileRow& row : fileRows) {
        if (Asked(row) && row.path->text().isEmpty()) {
            std::string text = "No file was given for ";
            text += InfoOf(row.kind).what;
            text += ", cannot continue.\nChoose the file to write it to, or untick it.";
            return text;
        }
    }
    if (populationsFromList->isChecked() && populationsList->text().isEmpty())
        return "No list of populations was given, cannot continue.\nChoose the list, or take the populations "
               "from the names or none.";
    return {};
}

// Disables the two settings pages and not the panel, so the results stay within reach during a
// run. Because the panel itself stays enabled, the drag and drop handlers have to ask
// `groupingPage` whether changes are allowed.
void AnalysisPanel::SetRunning(bool running)
{
    groupingPage->setEnabled(!running);
    filesPage->setEnabled(!running);
}

void AnalysisPanel::ShowResultsTab()
{
    tabs->setCurrentWidget(resultsView);
}

// Lists controls whether or not they are enabled at the moment; Qt passes over disabled ones when
// Tab is pressed, so the order needn't be rebuilt as settings change.
QList<QWidget*> AnalysisPanel::TabOrder() const
{
    QList<QWidget*> order{tabs->tabBar()};
    order << readingOrder << resultsView->TabOrder();
    return order;
}

void AnalysisPanel::OnPopulationSourceChosen()
{
    UpdateEnabledControls();
    emit settingsChanged();
}

void AnalysisPanel::OnFileTicked()
{
    UpdateEnabledControls();
    emit settingsChanged();
}

void AnalysisPanel::OnNetworkChoiceChanged()
{
    FurtherFileRow& network = Row(Kind::Network);
    // A following path carries the format's extension, so going from svg to pdf renames it. A path
    // the user gave stays as it is, even when its extension then differs from the format chosen.
    if (!network.edited) SetPathFollowing(network);
    UpdateEnabledControls();
    emit settingsChanged();
}

// Works out each enabled state afresh from the check boxes, radio buttons and network method, so
// it can be called at any time after construction and as often as needed. It changes no ticks or
// values, which lets a disabled control come back with what it held.
void AnalysisPanel::UpdateEnabledControls()
{
    const bool byField = populationsFromField->isChecked();
    const bool byList = populationsFromList->isChecked();
    // The list type is spelled out because the elements are pointers to different widget classes,
    // from which the loop could not deduce a common type.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{fieldCaption, populationField, separatorCaption, fieldSeparator})
        widget->setEnabled(byField);
    for (QWidget* widget : std::initializer_list<QWidget*>{populationsList, choosePopulationsList, trimNames})
        widget->setEnabled(byList);
    // Between populations needs populations to compare.
    for (const Kind kind : {Kind::Differentiation, Kind::Amova}) Row(kind).ask->setEnabled(byField || byList);
    for (const FurtherFileRow& row : fileRows) {
        const bool asked = Asked(row);
        row.path->setEnabled(asked);
        row.choose->setEnabled(asked);
    }
    const bool network = Row(Kind::Network).ask->isChecked();
    networkMethod->setEnabled(network);
    networkFormat->setEnabled(network);
    // Index 0 stands for median-joining here, while FillOptions compares the value itself.
    // Reordering kNetworkMethodChoices would part the two: epsilon could be enabled for a method
    // that doesn't read it.
    epsilon->setEnabled(network && networkMethod->currentIndex() == 0);
    const bool between = Asked(Row(Kind::Differentiation)) || Asked(Row(Kind::Amova));
    permutations->setEnabled(between);
    seed->setEnabled(between);
}

void AnalysisPanel::ChooseFurtherFile(FurtherFileRow& row)
{
    if (!picker) return;
    // For a network the format word is added after a dot, so with pdf chosen the picker's filter
    // and default extension are both "pdf".
    const QString suffix =
        QString::fromLatin1(InfoOf(row.kind).suffix) +
        (row.kind == Kind::Network ? QStringLiteral(".") + FromView(NetworkFormatWord(NetworkFormatChosen()))
                                   : QString());
    const FileRequest request = FurtherFileRequest(suffix, WithoutMnemonic(row.ask->text()));
    // A cancelled picker gives no path and leaves the row as it was, still following if it
    // followed before.
    if (const auto path = picker->Pick(window(), request)) {
        row.edited = true;
        // The picked name goes through WithDefaultSuffix before its extension is read for the
        // network format. setText doesn't emit textEdited, which is why the flag is set by hand
        // above.
        row.path->setText(WithDefaultSuffix(*path, request.defaultSuffix));
        TakeNetworkFormatOfPath(row);
    }
}

void AnalysisPanel::OnChoosePopulationsList()
{
    if (!picker) return;
    const FileRequest request{
        FileRequest::Purpose::OpenExisting,
        {QStringLiteral("Lists of populations (*.tsv *.txt *.tab)"), QStringLiteral("All Files (*)")},
        QString(),
        0};
    if (const auto path = picker->Pick(window(), request)) SetPopulationsList(*path);
}

// Shared by the picker and both ways of dropping a file. The path is set before the source is
// switched, so a listener told of the new source already finds the list in place.
void AnalysisPanel::SetPopulationsList(const QString& path)
{
    populationsList->setText(path);
    populationsFromList->setChecked(true);
}

void AnalysisPanel::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only where the drag was accepted, so refusing here turns away drags that
    // carry no local file as well as drags during a run.
    if (DroppedLocalFile(event->mimeData()) && groupingPage->isEnabled()) event->acceptProposedAction();
}

void AnalysisPanel::dropEvent(QDropEvent* event)
{
    const std::optional<QString> path = DroppedLocalFile(event->mimeData());
    // Checked again at the drop because a run may have started since the drag entered.
    if (!path || !groupingPage->isEnabled()) return;
    event->acceptProposedAction();
    SetPopulationsList(*path);
}

// Takes over file drags on the watched line edits. Returning true keeps the event from the line
// edit, which would otherwise insert the drop as text; other drags, such as plain text, go on to
// its usual handling.
bool AnalysisPanel::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || (event->type() != QEvent::DragEnter && event->type() != QEvent::Drop))
        return QWidget::eventFilter(watched, event);
    // The cast holds for both event types let through above, because QDragEnterEvent derives from
    // QDropEvent.
    auto* drop = static_cast<QDropEvent*>(event);
    const std::optional<QString> path = DroppedLocalFile(drop->mimeData());
    if (!path) return QWidget::eventFilter(watched, event);
    drop->acceptProposedAction();
    // Entering just accepts the drag; the path is taken when the file is dropped, so dragging
    // across a field changes nothing.
    if (event->type() != QEvent::Drop) return true;
    if (edit == populationsList) {
        SetPopulationsList(*path);
    } else {
        edit->setText(*path);
        for (FurtherFileRow& row : fileRows) {
            if (row.path != edit) continue;
            // setText doesn't count as typing, so the row has to be marked here. Otherwise the
            // next FollowOutput would overwrite the dropped path.
            row.edited = true;
            TakeNetworkFormatOfPath(row);
        }
    }
    return true;
}

}  // namespace Rozideve
