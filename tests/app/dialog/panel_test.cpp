// The panel below the template with a stand-in conversion: what each control
// asks of the run, the paths that follow the output, the refusals, drops,
// the names and descriptions that screen readers and test tools find, the
// keyboard, and the panel during a run.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/analysis_panel.h"
#include "app/converter_dialog.h"
#include "app/dialog_template.h"
#include "run/option_choices.h"
#include "tests/app/support/dialog_runs.h"
#include "tests/app/support/fake_file_picker.h"
#include "tests/app/support/qt_test_registry.h"
#include "tests/app/support/recording_messages.h"
#include "tests/app/support/run_latch.h"

using namespace Rozideve;
using rozideve_app_test::Describe;
using rozideve_app_test::FakeFilePicker;
using rozideve_app_test::RecordingMessages;
using rozideve_app_test::RunLatch;
using rozideve_app_test::WaitForRun;

namespace {

// OptionsRecorder ignores the source it is handed, so the options expected in these tests do not
// depend on the records. They give the dialog an input file it can open.
const QByteArray kFasta = ">a|P1\nACGT\n>b|P2\nACGA\n";

// Records the options of each run.
class OptionsRecorder {
public:
    // The returned function keeps a pointer to this recorder, so the recorder must stay in place
    // and outlive the dialog; the tests declare it before DialogWithPanel. The options are stored
    // before the script runs, so a run that the script holds up is already counted. Without a
    // script the run succeeds.
    RUzurudAva::ConversionFunction Function()
    {
        return [this](ByteSource&, const ConversionOptions& options, MessageService& messages) {
            calls.push_back(options);
            return script ? script(messages) : true;
        };
    }
    std::vector<ConversionOptions> calls;
    // Looked up at the time of the run, so a test may set it at any point before it starts one.
    std::function<bool(MessageService&)> script;
};

// Decodes the bytes as UTF-8, so that a separator such as ¦ compares equal to the text in a row.
QString Text(const std::string& bytes)
{
    return QString::fromStdString(bytes);
}

// The type of the value selects the ChoiceWord that names it. The panel's combo boxes offer the
// same words, which is why the step "gaps=missing" is expected back as "gaps missing".
template <class Choices, class Value>
QString Word(const Choices&, Value value)
{
    return Text(std::string(ChoiceWord(value)));
}

// What a run was asked beyond the four fields, one item per setting that
// differs from the command line's defaults.
QStringList Differences(const ConversionOptions& options)
{
    // Default-constructed options are the baseline. The items are added in the fixed order of the
    // code below, so a row has to list its expectations in that order too: populations, trimming,
    // rules, sites, files, then the network and permutation settings.
    const ConversionOptions defaults;
    const OutputRequest& o = options.outputs;
    QStringList items;
    // The populations are reported whenever a rule is set, not only where they differ from a
    // default. Choosing the name field and touching nothing else therefore gives "field 1 |".
    switch (o.rule.kind) {
        case PopulationRule::Kind::None:
            break;
        case PopulationRule::Kind::NameField:
            items << QStringLiteral("field %1 %2").arg(o.rule.field).arg(Text(o.rule.separator));
            break;
        case PopulationRule::Kind::List:
            items << QStringLiteral("list %1").arg(Text(o.populationsPath));
            break;
    }
    if (o.rule.trimNames) items << QStringLiteral("trim");
    if (options.rules.ambiguity != defaults.rules.ambiguity)
        items << QStringLiteral("ambiguity ") + Word(kAmbiguityChoices, options.rules.ambiguity);
    if (options.rules.gaps != defaults.rules.gaps)
        items << QStringLiteral("gaps ") + Word(kGapChoices, options.rules.gaps);
    if (options.dots != defaults.dots) items << QStringLiteral("dots ") + Word(kDotChoices, options.dots);
    if (options.rules.order != defaults.rules.order)
        items << QStringLiteral("order ") + Word(kOrderChoices, options.rules.order);
    if (o.sites != defaults.outputs.sites) items << QStringLiteral("sites ") + Word(kSiteChoices, o.sites);
    // info.path is a pointer to a member of OutputRequest, so one loop covers the path of each
    // further file. An empty path means that the file was not asked for; a filled one gives an
    // item such as "--map /data/cytb.map.tsv".
    for (const FurtherFileInfo& info : FurtherFileInfos())
        if (!(o.*info.path).empty()) items << Text(info.option) + QLatin1Char(' ') + Text(o.*info.path);
    if (o.networkFormat != defaults.outputs.networkFormat)
        items << QStringLiteral("format ") + Word(kNetworkFormatChoices, o.networkFormat);
    if (o.networkMethod != defaults.outputs.networkMethod)
        items << QStringLiteral("method ") + Word(kNetworkMethodChoices, o.networkMethod);
    if (o.epsilon != defaults.outputs.epsilon) items << QStringLiteral("epsilon %1").arg(o.epsilon);
    if (o.permutations != defaults.outputs.permutations)
        items << QStringLiteral("permutations %1").arg(o.permutations);
    if (o.seed != defaults.outputs.seed) items << QStringLiteral("seed %1").arg(o.seed);
    return items;
}

// A missing name ends the whole test program through qFatal. QVERIFY would not serve here, since
// it returns without a value and would leave only this helper, not the test.
QWidget* Named(RUzurudAva& dialog, const QString& name)
{
    auto* widget = dialog.findChild<QWidget*>(name);
    if (!widget) qFatal("no control %s", qPrintable(name));
    return widget;
}

// Shows the tab that holds `widget`.
void ShowTabOf(RUzurudAva& dialog, QWidget* widget)
{
    // A widget that lies outside the tabs matches no page, and the current tab then stays as it
    // is.
    auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("panelTabs"));
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(widget)) tabs->setCurrentIndex(i);
}

// Uses a control as the user would: "name" clicks a radio button or check
// box (ticks it), "name=text" picks a choice, sets a number or types a text
// over what the field held.
void Use(RUzurudAva& dialog, const QString& step)
{
    // The split is at the first equals sign, so a value may hold further ones. "mapPath=" has an
    // empty value and clears the field, while "map" has no value at all and is a click.
    const qsizetype equals = step.indexOf(QLatin1Char('='));
    const QString name = equals < 0 ? step : step.left(equals);
    const QString value = equals < 0 ? QString() : step.mid(equals + 1);
    QWidget* widget = Named(dialog, name);
    // The tab comes first because a widget on a hidden page cannot take the keyboard focus that
    // typing asks for below.
    ShowTabOf(dialog, widget);
    // QAbstractButton::click does nothing on a disabled button, so without this stop a row with
    // its steps in the wrong order would go on quietly and fail later for an unclear reason.
    if (!widget->isEnabled()) qFatal("%s is disabled", qPrintable(name));
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // A click toggles a check box, so the steps "map", "map" leave it unticked.
        button->click();
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // findText matches the whole text and its case by default, so a step has to spell the
        // choice exactly as it is shown.
        const int index = combo->findText(value);
        if (index < 0) qFatal("%s has no choice %s", qPrintable(name), qPrintable(value));
        combo->setCurrentIndex(index);
    } else if (auto* number = qobject_cast<QSpinBox*>(widget)) {
        // The spin box clamps to its range, and toInt gives 0 for text that is no number, so a
        // mistyped value in a row does not stop here.
        number->setValue(value.toInt());
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Key events make the line edit emit textEdited, which setText does not, so the field sees
        // an edit by the user. With everything selected the first key replaces the old text.
        edit->setFocus();
        edit->selectAll();
        // keyClicks with an empty text sends no key and would leave the old text standing, so the
        // selection is removed with Delete.
        if (value.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
        } else {
            QTest::keyClicks(edit, value);
        }
    }
}

// The name must belong to a line edit, since the result of the cast is used unchecked.
QString PathOf(RUzurudAva& dialog, const char* name)
{
    return qobject_cast<QLineEdit*>(Named(dialog, QString::fromLatin1(name)))->text();
}

// The file closes when the function returns, so its bytes are written out before the caller hands
// on the path. Returning the path lets the call stand inside setText.
QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

// The settings controls of the panel: what Tab reaches in its two first tabs.
QList<QWidget*> SettingsControls(RUzurudAva& dialog)
{
    QList<QWidget*> controls;
    // The grouping page comes before the files page, and the Tab test takes its expected order
    // from this list.
    for (const char* page : {"groupingPage", "filesPage"}) {
        for (QWidget* widget : Named(dialog, QString::fromLatin1(page))->findChildren<QWidget*>()) {
            // The test is on one bit of the policy: StrongFocus contains TabFocus and passes,
            // while ClickFocus and NoFocus do not. Labels and plain containers drop out here.
            if (!(widget->focusPolicy() & Qt::TabFocus)) continue;
            // A spin box's own edit is the spin box's.
            if (qobject_cast<QAbstractSpinBox*>(widget->parentWidget())) continue;
            controls << widget;
        }
    }
    return controls;
}

// A shown and active dialog with its panel open, a readable input and the output /data/cytb.xls,
// from which the expected paths in the rows are derived. The recorder passed in must outlive it.
class DialogWithPanel {
public:
    explicit DialogWithPanel(OptionsRecorder& recorder) : dialog(recorder.Function())
    {
        dialog.SetMessageService(&messages);
        dialog.SetFilePicker(&picker);
        Edit(ControlId::kInputPath)->setText(WriteFile(folder.filePath(QStringLiteral("in.fas")), kFasta));
        Edit(ControlId::kOutputPath)->setText(QStringLiteral("/data/cytb.xls"));
        dialog.show();
        // Keyboard focus exists only in an active window. Without this wait
        // QApplication::focusWidget could be null in the tests that send keys to it.
        if (!QTest::qWaitForWindowActive(&dialog)) qFatal("the dialog did not come up");
        QTest::mouseClick(dialog.DisclosureButton(), Qt::LeftButton);
    }

    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(dialog.Control(id)); }

    // Also used where the dialog refuses to start, so WaitForRun has to succeed when no run has
    // begun. A test therefore needs the number of recorded calls to tell the two cases apart.
    void Convert()
    {
        QTest::mouseClick(dialog.Control(ControlId::kConvert), Qt::LeftButton);
        if (!WaitForRun(dialog)) qFatal("the run did not end");
    }

    // Members are destroyed in reverse order, so the dialog goes first, while the folder, the
    // messages and the picker it was given still exist. Keep the dialog last.
    QTemporaryDir folder;
    RecordingMessages messages;
    FakeFilePicker picker;
    RUzurudAva dialog;
};

}  // namespace

// A test makes an OptionsRecorder, then a DialogWithPanel around it, and mostly drives the panel
// with the small step texts that Use understands. What came of it is read from the recorded
// options, the recorded messages or the widgets themselves. The data functions hold the steps and
// the expected outcome as plain text, and each row starts from a fresh dialog.
class PanelTest : public QObject {
    Q_OBJECT

private slots:
    // Closed, the panel asks for nothing beyond the command line's defaults
    // but the note on order dependence, which the command line gives too.
    void ClosedPanelAsksForTheDefaults()
    {
        OptionsRecorder recorder;
        DialogWithPanel panel(recorder);
        // The constructor has opened the panel, so this second click closes it again.
        QTest::mouseClick(panel.dialog.DisclosureButton(), Qt::LeftButton);
        QVERIFY(!panel.dialog.PanelOpen());
        panel.Convert();
        QCOMPARE(recorder.calls.size(), size_t{1});
        QCOMPARE(Differences(recorder.calls[0]), QStringList());
        // Checked on its own because Differences does not report this option.
        QVERIFY(recorder.calls[0].findOrderDependence);
        QVERIFY(!recorder.calls[0].format);
    }

    void EveryControlSetsItsOption_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("asked");
        // A braced list cannot be an operand of <<, so the rows pass through this lambda, whose
        // parameters turn the braces into string lists.
        const auto row = [](const char* name, QStringList steps, QStringList asked) {
            QTest::newRow(name) << steps << asked;
        };
        row("populations from a name field", {"populationsFromField"}, {"field 1 |"});
        row("field and separator", {"populationsFromField", "populationField=3", "fieldSeparator=_"},
            {"field 3 _"});
        // The step deletes the separator in the field, yet the run is still asked with "|".
        row("an emptied separator is the default", {"populationsFromField", "fieldSeparator="},
            {"field 1 |"});
        // The character U+00A6 takes two bytes in UTF-8, so a limit of one character has to count
        // characters and not bytes.
        row("a separator of one character beyond ASCII", {"populationsFromField", "fieldSeparator=\u00a6"},
            {"field 1 \u00a6"});
        row("populations from a list", {"populationsFromList", "populationsList=/data/pops.tsv"},
            {"list /data/pops.tsv"});
        row("list with names trimmed", {"populationsFromList", "populationsList=/data/pops.tsv", "trimNames"},
            {"list /data/pops.tsv", "trim"});
        // The typed list path no longer counts once the source is none again, so no difference is
        // expected.
        row("back to none", {"populationsFromList", "populationsList=/data/pops.tsv", "noPopulations"}, {});
        row("ambiguity", {"ambiguity=match"}, {"ambiguity match"});
        row("gaps missing", {"gaps=missing"}, {"gaps missing"});
        row("gaps end-missing", {"gaps=end-missing"}, {"gaps end-missing"});
        row("dots", {"dots=gap"}, {"dots gap"});
        row("order", {"order=frequency"}, {"order frequency"});
        row("sites", {"sites=pairwise"}, {"sites pairwise"});
        // The names come from the output /data/cytb.xls: its extension is dropped and the file's
        // own ending is added. Most endings have two parts, as in cytb.map.tsv, while Nexus and
        // Arlequin take just .nex and .arp.
        row("map", {"map"}, {"--map /data/cytb.map.tsv"});
        row("haplotypes", {"haplotypes"}, {"--haplotypes /data/cytb.haplotypes.fasta"});
        row("counts", {"counts"}, {"--counts /data/cytb.counts.tsv"});
        row("nexus", {"nexus"}, {"--nexus /data/cytb.nex"});
        row("arlequin", {"arlequin"}, {"--arlequin /data/cytb.arp"});
        row("statistics", {"stats"}, {"--stats /data/cytb.stats.tsv"});
        row("mismatch", {"mismatch"}, {"--mismatch /data/cytb.mismatch.tsv"});
        // The panel starts with SVG, which is not the command line's default format, so a network
        // left as it is still reports "format svg".
        row("network", {"network"}, {"--network /data/cytb.network.svg", "format svg"});
        row("network graph, minimum spanning", {"network", "networkFormat=graphml", "networkMethod=msn"},
            {"--network /data/cytb.network.graphml", "method msn"});
        row("network tolerance", {"network", "epsilon=2"},
            {"--network /data/cytb.network.svg", "format svg", "epsilon 2"});
        row("differentiation", {"populationsFromField", "differentiation"},
            {"field 1 |", "--differentiation /data/cytb.differentiation.tsv"});
        row("AMOVA with its permutations and seed",
            {"populationsFromField", "amova", "permutations=99", "seed=7"},
            {"field 1 |", "--amova /data/cytb.amova.tsv", "permutations 99", "seed 7"});
        row("a path typed", {"map", "mapPath=/elsewhere/records.tsv"}, {"--map /elsewhere/records.tsv"});
        // GraphML is the command line's default format, so no difference shows.
        row("a network path names its format", {"network", "networkPath=/n.GraphML"},
            {"--network /n.GraphML"});
        // The last action wins: the format chosen afterwards is used although the typed path still
        // ends in .graphml.
        row("a format chosen after the path", {"network", "networkPath=/n.graphml", "networkFormat=dot"},
            {"--network /n.graphml", "format dot"});
        // The ending .figure names no format, so the PNG chosen before it stays.
        row("a network path of no format", {"network", "networkFormat=png", "networkPath=/n.figure"},
            {"--network /n.figure", "format png"});
        row("a file ticked and unticked", {"map", "map"}, {});
        // Between populations without populations is no choice: the files
        // stay unasked once the populations are none again.
        row("between populations needs populations", {"populationsFromField", "amova", "noPopulations"}, {});
    }

    void EveryControlSetsItsOption()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, asked);
        OptionsRecorder recorder;
        DialogWithPanel panel(recorder);
        for (const QString& step : steps) Use(panel.dialog, step);
        panel.Convert();
        // Compared before the number of runs, so that an unexpected refusal fails with its message
        // text and not with a bare 0 against 1.
        QCOMPARE(Describe(panel.messages.messages), QStringList());
        QCOMPARE(recorder.calls.size(), size_t{1});
        QCOMPARE(Differences(recorder.calls[0]), asked);
    }

    // Each path follows the table's name until the user gives another: by
    // typing, picking or dropping. Emptied, it follows again.
    void PathsFollowTheOutput_data()
    {
        // The two paths are read from their fields, not from a run, so they can be checked while
        // their files are unticked. The first row does just that.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("network");
        QTest::newRow("as the output is given") << QStringList{} << "/data/cytb.map.tsv"
                                                << "/data/cytb.network.svg";
        QTest::newRow("a new output") << QStringList{"output=/field/b.xlsx"} << "/field/b.map.tsv"
                                      << "/field/b.network.svg";
        // Without an output there is no name to derive from, so both paths become empty instead of
        // keeping the old ones.
        QTest::newRow("no output") << QStringList{"output="} << ""
                                   << "";
        // The picker answers without an extension, and the derived paths still get their full
        // endings.
        QTest::newRow("the output picked")
            << QStringList{"choose output=/picked/season"} << "/picked/season.map.tsv"
            << "/picked/season.network.svg";
        QTest::newRow("a typed path stays")
            << QStringList{"map", "mapPath=/mine.tsv", "output=/field/b.xls"} << "/mine.tsv"
            << "/field/b.network.svg";
        QTest::newRow("emptied, it follows again")
            << QStringList{"map", "mapPath=/mine.tsv", "mapPath=", "output=/field/b.xls"}
            << "/field/b.map.tsv"
            << "/field/b.network.svg";
        // The answer /picked/records has no extension and gets .tsv. After that it counts as the
        // user's own and does not move with the new output.
        QTest::newRow("a picked path stays")
            << QStringList{"map", "choose map=/picked/records", "output=/field/b.xls"}
            << "/picked/records.tsv"
            << "/field/b.network.svg";
        QTest::newRow("the network's format names its extension")
            << QStringList{"network", "networkFormat=dot"} << "/data/cytb.map.tsv"
            << "/data/cytb.network.dot";
        // The user's path is not rewritten when the format changes: /n.svg stays although PDF was
        // chosen. The row before it shows the opposite for a path that still follows.
        QTest::newRow("a typed network path keeps its name")
            << QStringList{"network", "networkPath=/n.svg", "networkFormat=pdf"} << "/data/cytb.map.tsv"
            << "/n.svg";
    }

    void PathsFollowTheOutput()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, map);
        QFETCH(QString, network);
        OptionsRecorder recorder;
        DialogWithPanel panel(recorder);
        for (const QString& step : steps) {
            // The output is a field of the template, reached by its id and not by an object name,
            // so it is handled here and not in Use. The numbers given to mid below are the lengths
            // of the prefixes: 7 for "output=", 14 for "choose output=" and 11 for "choose map=".
            if (step.startsWith(QLatin1String("output="))) {
                QLineEdit* output = panel.Edit(ControlId::kOutputPath);
                output->selectAll();
                QTest::keyClicks(output, step.mid(7));
                // Typing an empty text sends no key, so the selected text has to be cleared
                // directly.
                if (step == QLatin1String("output=")) output->clear();
            } else if (step.startsWith(QLatin1String("choose output="))) {
                // The answer must be in place before the click, because the picker is asked during
                // it.
                panel.picker.answers = {step.mid(14)};
                QTest::mouseClick(panel.dialog.Control(ControlId::kChooseFile), Qt::LeftButton);
            } else if (step.startsWith(QLatin1String("choose map="))) {
                panel.picker.answers = {step.mid(11)};
                Use(panel.dialog, QStringLiteral("mapChoose"));
                // The map is a file to be written, so the picker has to be asked for a place to
                // save and not for an existing file. Its owner has to be the dialog.
                QCOMPARE(panel.picker.requests.back().purpose, FileRequest::Purpose::Save);
                QCOMPARE(panel.picker.owners.back(), &panel.dialog);
            } else {
                Use(panel.dialog, step);
            }
        }
        QCOMPARE(PathOf(panel.dialog, "mapPath"), map);
        QCOMPARE(PathOf(panel.dialog, "networkPath"), network);
    }

    void RefusalsBeforeTheRun_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("message");
        // Describe gives a message as its text, title, icon and owner between bars. Both refusals
        // are therefore expected as errors titled "Error" with no owner window.
        QTest::newRow("a file without a path") << QStringList{"map", "mapPath="}
                                               << "[No file was given for the map (--map), cannot "
                                                  "continue.\nChoose the file to write it to, or untick "
                                                  "it.|Error|error|none]";
        QTest::newRow("a list without a path") << QStringList{"populationsFromList"}
                                               << "[No list of populations was given, cannot "
                                                  "continue.\nChoose the list, or take the populations from "
                                                  "the names or none.|Error|error|none]";
    }

    void RefusalsBeforeTheRun()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, message);
        OptionsRecorder recorder;
        DialogWithPanel panel(recorder);
        // An emptied path follows the output again, so with an output given the map could get a
        // path back and the refusal would not come. An empty output leaves nothing to follow.
        panel.Edit(ControlId::kOutputPath)->clear();
        for (const QString& step : steps) Use(panel.dialog, step);
        panel.Convert();
        // No call may be recorded: the refusal has to come before the conversion function is
        // reached.
        QCOMPARE(recorder.calls.size(), size_t{0});
        QCOMPARE(Describe(panel.messages.messages), QStringList{message});
        QCOMPARE(panel.messages.statuses, std::vector<std::string>{"Conversion failed"});
    }

    void ListPickerAndDropsSetTheList_data()
    {
        QTest::addColumn<QString>("target");  // where the drop lands; "picker" uses the list's picker
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("map");
        // The space and the ä are percent-encoded in a URL, so the row fails if the panel takes
        // the URL's encoded form for the path.
        const QUrl file = QUrl::fromLocalFile(QStringLiteral("/data/field season/pops ä.tsv"));
        QTest::newRow("picked") << "picker" << QList<QUrl>{} << "/data/picked.tsv"
                                << "/data/cytb.map.tsv";
        QTest::newRow("dropped on the panel")
            << "populationsGroup" << QList<QUrl>{file} << "/data/field season/pops ä.tsv"
            << "/data/cytb.map.tsv";
        QTest::newRow("dropped on the list's field")
            << "populationsList" << QList<QUrl>{file} << "/data/field season/pops ä.tsv"
            << "/data/cytb.map.tsv";
        // The same file that sets the list when dropped on the panel goes to the map here, and the
        // list stays empty.
        QTest::newRow("dropped on a file's path gives that path") << "mapPath" << QList<QUrl>{file} << ""
                                                                  << "/data/field season/pops ä.tsv";
        // With two files it is unclear which is meant, so the expected list is empty and neither
        // is taken.
        QTest::newRow("two files") << "populationsGroup"
                                   << QList<QUrl>{file, QUrl::fromLocalFile(QStringLiteral("/b.tsv"))} << ""
                                   << "/data/cytb.map.tsv";
        // A URL that is not a local file has no path to give to the list, so nothing changes.
        QTest::newRow("a web address")
            << "populationsGroup" << QList<QUrl>{QUrl(QStringLiteral("https://example.org/p.tsv"))} << ""
            << "/data/cytb.map.tsv";
    }

    void ListPickerAndDropsSetTheList()
    {
        QFETCH(QString, target);
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, list);
        QFETCH(QString, map);
        OptionsRecorder recorder;
        DialogWithPanel panel(recorder);
        // Ticked in each row so that the map's path field is enabled when a drop lands on it.
        Use(panel.dialog, QStringLiteral("map"));
        if (target == QLatin1String("picker")) {
            // The list has to be the chosen source before its picker button is used, since Use
            // stops on a disabled control.
            Use(panel.dialog, QStringLiteral("populationsFromList"));
            panel.picker.answers = {list};
            Use(panel.dialog, QStringLiteral("choosePopulationsList"));
            QCOMPARE(panel.picker.requests.back().purpose, FileRequest::Purpose::OpenExisting);
        } else {
            QWidget* widget = Named(panel.dialog, target);
            ShowTabOf(panel.dialog, widget);
            // As Qt delivers a drop: a path field takes its own, the panel
            // any other under the pointer.
            QWidget* taker = qobject_cast<QLineEdit*>(widget) ? widget : panel.dialog.Panel();
            QMimeData data;
            data.setUrls(urls);
            // Both points are mapped to the window and subtracted, which gives the target's centre
            // in the taker's own coordinates. When the taker is the target itself this is simply
            // the centre of its rectangle.
            const QPoint centre = widget->mapTo(taker->window(), widget->rect().center()) -
                                  taker->mapTo(taker->window(), QPoint());
            // The events are sent straight to the taker, with no real drag. The drop follows even
            // if the enter event was refused, so the rows with two files or a web address test the
            // drop handler as well.
            QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(taker, &enter);
            QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(taker, &drop);
        }
        // A dropped path is the user's: the output no longer moves it.
        panel.Edit(ControlId::kOutputPath)->setText(QStringLiteral("/data/cytb.xls"));
        QCOMPARE(PathOf(panel.dialog, "populationsList"), list);
        // The button must be checked exactly when a list was set. In the rows with a drop nothing
        // has clicked it, so an accepted drop has to switch the source itself, and a refused one
        // must leave it alone.
        QCOMPARE(qobject_cast<QRadioButton*>(Named(panel.dialog, QStringLiteral("populationsFromList")))
                     ->isChecked(),
                 !list.isEmpty());
        QCOMPARE(PathOf(panel.dialog, "mapPath"), map);
        QCOMPARE(recorder.calls.size(), size_t{0});
    }

    // Screen readers and test tools find every control by name, and a
    // person by its tooltip and mnemonic.
    void EveryControlIsNamedAndDescribed()
    {
        OptionsRecorder recorder;
        DialogWithPanel panel(recorder);
        QList<QWidget*> controls = SettingsControls(panel.dialog);
        controls << panel.dialog.DisclosureButton();
        for (QWidget* widget :
             panel.dialog.findChild<QWidget*>(QStringLiteral("resultsView"))->findChildren<QWidget*>())
            if (!widget->objectName().isEmpty() && widget->objectName().startsWith(QLatin1String("results")))
                controls << widget;
        controls << Named(panel.dialog, QStringLiteral("openFolder"));
        // Guards the loops below, which would pass without checking anything if the lookups came
        // back empty.
        QVERIFY(controls.size() > 40);
        QList<QLabel*> labels = panel.dialog.findChildren<QLabel*>();
        for (QWidget* control : controls) {
            // The class name helps to find the culprit when the object name is the very thing that
            // is missing.
            const QString what =
                control->objectName() + QLatin1Char(' ') + control->metaObject()->className();
            QVERIFY2(!control->objectName().isEmpty(), qPrintable(what));
            QVERIFY2(!control->accessibleName().isEmpty(),
                     qPrintable(what + QStringLiteral(" has no accessible name")));
            QVERIFY2(!control->accessibleDescription().isEmpty(),
                     qPrintable(what + QStringLiteral(" has no accessible description")));
            QVERIFY2(!control->toolTip().isEmpty(), qPrintable(what + QStringLiteral(" has no tooltip")));
            // A button carries the mnemonic in its own text, while other controls get it from a
            // label whose buddy they are. The branches in between let through controls that are
            // reached in another way. A new control that fits none of them fails until it has such
            // a label.
            bool mnemonic = false;
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                // The pickers of the files are named by the row's check box.
                mnemonic = button->text().contains(QLatin1Char('&')) ||
                           control->objectName().endsWith(QLatin1String("Choose"));
            } else if (qobject_cast<QLineEdit*>(control) &&
                       control->objectName().endsWith(QLatin1String("Path"))) {
                mnemonic = true;  // reached from its row's check box
            } else if (control->objectName() == QLatin1String("populationsList") ||
                       control->objectName().startsWith(QLatin1String("results"))) {
                mnemonic = true;  // after the radio button that chooses it; the results have captions
            } else {
                for (QLabel* label : labels)
                    if (label->buddy() == control && label->text().contains(QLatin1Char('&')))
                        mnemonic = true;
            }
            QVERIFY2(mnemonic, qPrintable(what + QStringLiteral(" has no mnemonic")));
        }
        // Names are unique, so that a tool finds one control by each.
        QStringList names;
        for (QWidget* control : controls) names << control->objectName();
        // Removing duplicates shortens the list, so the two sizes agree only if no name occurs
        // twice.
        names.removeDuplicates();
        QCOMPARE(names.size(), controls.size());
    }

    // Alt and a letter reaches one control: among what each tab shows, with
    // the template, the disclosure and the tab bar, no letter is taken twice.
    void MnemonicsDifferOnEachTab()
    {
        OptionsRecorder recorder;
        DialogWithPanel panel(recorder);
        auto* tabs = panel.dialog.findChild<QTabWidget*>(QStringLiteral("panelTabs"));
        for (int tab = 0; tab < tabs->count(); ++tab) {
            // Each page needs its own round, because isVisible is false for the widgets of pages
            // that are not shown. The same letter may therefore serve on two different tabs.
            tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            QStringList texts;
            // The captions of all tabs count in each round, since the tab bar stays on screen
            // whichever page is shown.
            for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
            for (QWidget* widget : panel.dialog.findChildren<QWidget*>()) {
                if (!widget->isVisible()) continue;
                if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
                // A label without a buddy is left out, because its text gives no control a
                // shortcut.
                if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
                    texts << label->text();
            }
            QStringList letters;
            for (const QString& text : texts) {
                // The letter after the ampersand is compared in lower case, so "&Map" and
                // "for&mat" would clash on m. A text without an ampersand, or with nothing after
                // it, takes no letter.
                const qsizetype at = text.indexOf(QLatin1Char('&'));
                if (at < 0 || at + 1 >= text.size()) continue;
                const QString letter = text.mid(at + 1, 1).toLower();
                QVERIFY2(!letters.contains(letter),
                         qPrintable(QStringLiteral("tab %1: %2 takes %3 again").arg(tab).arg(text, letter)));
                letters << letter;
            }
            // At least five letters must have been found, or the check for repeats would have had
            // too little to compare.
            QVERIFY(letters.size() >= 5);
        }
    }

    // Tab goes from the disclosure through the tab bar and the shown tab's
    // controls in reading order: each is right of the one before on its row,
    // or below it.
    void TabMovesThroughThePanelInReadingOrder_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("grouping") << 0;
        QTest::newRow("files") << 1;
    }

    void TabMovesThroughThePanelInReadingOrder()
    {
        QFETCH(int, tab);
        OptionsRecorder recorder;
        DialogWithPanel panel(recorder);
        // Every control enabled but those of the populations from a name field.
        for (const char* step : {"populationsFromList", "map", "haplotypes", "counts", "nexus", "arlequin",
                                 "stats", "network", "mismatch", "differentiation", "amova"})
            Use(panel.dialog, QString::fromLatin1(step));
        auto* tabs = panel.dialog.findChild<QTabWidget*>(QStringLiteral("panelTabs"));
        tabs->setCurrentIndex(tab);
        // The focus starts on the control from which the first Tab has to reach the disclosure
        // button, the head of the expected list.
        panel.dialog.Control(ControlId::kIdentifier)->setFocus();
        QList<QWidget*> expected{panel.dialog.DisclosureButton(), tabs->tabBar()};
        for (QWidget* control : SettingsControls(panel.dialog))
            if (tabs->currentWidget()->isAncestorOf(control) && control->isEnabled()) expected << control;
        // The radio buttons of one group are one stop; arrows move between them.
        const auto stops = [](const QList<QWidget*>& widgets) {
            QStringList names;
            for (QWidget* widget : widgets) {
                const bool radio = qobject_cast<QRadioButton*>(widget) != nullptr;
                const QString name = radio ? QStringLiteral("populations source") : widget->objectName();
                if (!radio || names.isEmpty() || names.last() != name) names << name;
            }
            return names;
        };
        const QStringList expectedStops = stops(expected);
        QList<QWidget*> visited;
        // One Tab for each expected stop. The focus widget is fetched anew each time, because
        // every key has to go to the control that the last one reached.
        for (qsizetype i = 0; i < expectedStops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        QCOMPARE(stops(visited), expectedStops);
        // The first three stops are the disclosure button, the tab bar and the first control of
        // the page. Starting at 3 compares that control with the one after it, so only positions
        // within the page are judged.
        for (qsizetype i = 3; i < visited.size(); ++i) {
            // Both rectangles are in the dialog's coordinates, because the controls may have
            // different parents.
            const QRect before(visited[i - 1]->mapTo(&panel.dialog, QPoint()), visited[i - 1]->size());
            const QRect after(visited[i]->mapTo(&panel.dialog, QPoint()), visited[i]->size());
            // A control is on the same row if its centre lies within the height of the one before.
            // If that one spans y 100 to 119, its centre is 109: a next control with its top at
            // 125 counts as below, while one further left with its top at 100 fails, being neither
            // to the right nor below.
            const bool sameRow = after.center().y() >= before.top() && after.center().y() <= before.bottom();
            QVERIFY2((sameRow && after.left() > before.left()) || after.top() >= before.center().y(),
                     qPrintable(visited[i]->objectName() + QStringLiteral(" comes before ") +
                                visited[i - 1]->objectName() + QStringLiteral(" in reading order")));
        }
    }

    // Enter in a field of the panel runs "Convert", as in the template's fields.
    void EnterInAPanelFieldConverts_data()
    {
        // The steps enable the field that is to take the key, and leave the panel in a state that
        // Convert accepts.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("field");
        QTest::newRow("separator") << QStringList{"populationsFromField"} << "fieldSeparator";
        QTest::newRow("field number") << QStringList{"populationsFromField"} << "populationField";
        // The list needs a path here, since without one the dialog refuses and no run would be
        // recorded.
        QTest::newRow("list") << QStringList{"populationsFromList", "populationsList=/p.tsv"}
                              << "populationsList";
        QTest::newRow("a file's path") << QStringList{"map"} << "mapPath";
        QTest::newRow("tolerance") << QStringList{"network"} << "epsilon";
    }

    void EnterInAPanelFieldConverts()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, field);
        OptionsRecorder recorder;
        DialogWithPanel panel(recorder);
        for (const QString& step : steps) Use(panel.dialog, step);
        QWidget* widget = Named(panel.dialog, field);
        ShowTabOf(panel.dialog, widget);
        widget->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The wait can succeed without any run, so the count below is the real proof. It must be
        // exactly one: Enter handled by both the field and the dialog would start two.
        QVERIFY(WaitForRun(panel.dialog));
        QCOMPARE(recorder.calls.size(), size_t{1});
    }

    // During a run nothing the run reads can change, the panel's settings
    // included; the results can still be looked at, and the panel closed.
    void PanelDuringARun()
    {
        RunLatch latch;
        OptionsRecorder recorder;
        // The recorder stores the options first and then calls this script, which blocks the run
        // until the test releases the latch.
        recorder.script = [&](MessageService&) {
            latch.Hold();
            return true;
        };
        DialogWithPanel panel(recorder);
        // Declared after the panel, so it acts before the dialog is destroyed. A check that fails
        // while the run is held would otherwise leave the dialog waiting for it.
        const auto releaseRun = qScopeGuard([&] { latch.Release(); });
        Use(panel.dialog, QStringLiteral("map"));
        // The run is started from a field that it then disables, so the focus has to move. Exit is
        // expected to get it, as a control that still works during the run.
        Named(panel.dialog, QStringLiteral("mapPath"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(latch.WaitUntilHeld());
        QCOMPARE(QApplication::focusWidget(), panel.dialog.Control(ControlId::kExit));
        for (QWidget* control : SettingsControls(panel.dialog))
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QVERIFY(panel.dialog.findChild<QTabWidget*>(QStringLiteral("panelTabs"))->tabBar()->isEnabled());
        QVERIFY(panel.dialog.DisclosureButton()->isEnabled());
        latch.Release();
        QVERIFY(WaitForRun(panel.dialog));
        // Each control returns to its own state and is not simply enabled: the map is ticked, so
        // its path is usable again, while the path of the unticked haplotypes stays disabled.
        QVERIFY(Named(panel.dialog, QStringLiteral("mapPath"))->isEnabled());
        QVERIFY(!Named(panel.dialog, QStringLiteral("haplotypesPath"))->isEnabled());
        // The focus goes back to the field where Enter was pressed and does not stay on Exit.
        QCOMPARE(QApplication::focusWidget(), Named(panel.dialog, QStringLiteral("mapPath")));
    }
};

ROZIDEVE_REGISTER_QT_TEST(PanelTest)

#include "panel_test.moc"
