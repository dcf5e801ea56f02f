// The panel driving the real conversion: for a set of panel settings the
// dialog writes the same files, byte for byte, as rozideve-convert with the
// same options, and its results tab shows the numbers of the run.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "app/analysis_panel.h"
#include "app/converter_dialog.h"
#include "app/dialog_template.h"
#include "app/results_view.h"
#include "run/conversion_run.h"
#include "tests/app/support/dialog_runs.h"
#include "tests/app/support/qt_test_registry.h"
#include "tests/app/support/recording_messages.h"

using namespace Rozideve;
using rozideve_app_test::Describe;
using rozideve_app_test::RecordingMessages;

namespace {

// Three populations in the names' second field; s7's N matches two
// haplotypes, so the order of the records decides where it goes.
const QByteArray kAlignment =
    ">s1|north\nACGTACGTACGT\n>s2|north\nACGTACGTACGA\n>s3|south\nACGAACGTACGT\n"
    ">s4|south\nACGAACGTACGA\n>s5|east\nACGTACCTACGT\n>s6|east\nACGTACGTACGT\n"
    ">s7|north\nACGAACGTACGN\n>s8|south\nACGTAC-TACGT\n>s9|east\nACGAACGTACGA\n";
// The same populations from a list, with two groups for the AMOVA.
const QByteArray kList =
    "s1|north\tnorth\tcold\ns2|north\tnorth\tcold\ns3|south\tsouth\twarm\ns4|south\tsouth\twarm\n"
    "s5|east\teast\twarm\ns6|east\teast\twarm\ns7|north\tnorth\tcold\ns8|south\tsouth\twarm\n"
    "s9|east\teast\twarm\n";

// Returns the path so that a caller can write a file and name it in one expression. An existing
// file is replaced, the folder has to exist already, and the file is closed on return, so another
// process can read it at once.
QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

// A file that can't be opened and an empty file both give an empty array. Two missing files would
// therefore compare equal, so a caller has to rule out the empty result first.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Searches the whole tree below the dialog by object name. A name that isn't found ends the test
// program through qFatal, so callers use the result without a null check.
QWidget* Named(RUzurudAva& dialog, const QString& name)
{
    auto* widget = dialog.findChild<QWidget*>(name);
    if (!widget) qFatal("no control %s", qPrintable(name));
    return widget;
}

// "name" ticks a check box or radio button, "name=value" picks a choice,
// sets a number or a text; "@" in a value is the test's folder.
void Use(RUzurudAva& dialog, const QString& step, const QString& folder)
{
    // The split is at the first '=', so a value may hold further ones. "populationField=2" gives
    // the control populationField and the value "2"; "map" has no '=', so the index is -1 and the
    // whole step is the name.
    const qsizetype equals = step.indexOf(QLatin1Char('='));
    QWidget* widget = Named(dialog, equals < 0 ? step : step.left(equals));
    QString value = equals < 0 ? QString() : step.mid(equals + 1);
    value.replace(QLatin1Char('@'), folder);
    // Setters work on disabled widgets too, so without this check a step could change what a user
    // couldn't reach. It also makes order matter: a step that enables a control has to come before
    // the step that uses it.
    if (!widget->isEnabled()) qFatal("%s is disabled", qPrintable(step));
    // Check boxes and radio buttons share this base class. The value is ignored here, so a step
    // can tick a button but not clear it.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setChecked(true);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The value has to be the text of an item exactly as shown, as in "gaps=missing". For an
        // unknown text findText gives -1, which leaves the box without a choice.
        combo->setCurrentIndex(combo->findText(value));
    } else if (auto* number = qobject_cast<QSpinBox*>(widget)) {
        number->setValue(value.toInt());
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(value);
    }
}

// An exit code of -1 stands for a program that crashed, didn't start or ran out of time, so a
// check for 0 covers those cases too.
struct CommandRun {
    int exitCode = -1;
    QString summary;  // the line on standard output
};

// Blocks until the converter ends, for at most two minutes. After a kill it waits again, so that
// the process is gone before the QProcess object is destroyed.
CommandRun RunCommandLine(const QStringList& arguments)
{
    QProcess program;
    program.start(QStringLiteral(ROZIDEVE_CONVERT_PROGRAM), arguments);
    if (!program.waitForFinished(120000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    // The exit code means nothing after a crash, hence the test of the exit status. Trimming drops
    // the line's newline, so the summary can be compared with a label's text.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()).trimmed()};
}

// Joins the dialog to the real RunConversion and records its messages. The conversion callback
// passes on just the `converted` part of the run's result, so the tests learn the rest from the
// files, the messages and the results tab.
class PanelUnderTest {
public:
    PanelUnderTest()
        : dialog([](ByteSource& input, const ConversionOptions& options, MessageService& relay) {
              return RunConversion(input, options, relay).converted;
          }),
          messages(qobject_cast<QLabel*>(dialog.Control(ControlId::kStatusLine)))
    {
        dialog.SetMessageService(&messages);
        // The window has to be shown before anything is clicked. A child widget also counts as
        // visible just when its window is, and the tests later ask the results' views for
        // isVisible().
        dialog.show();
        QTest::mouseClick(dialog.DisclosureButton(), Qt::LeftButton);
    }

    // Returns when the run has ended, whether it converted, failed or was stopped; the caller
    // finds out which from the messages and the files. Both paths are replaced on each call, so
    // one dialog can do several runs.
    void Convert(const QString& input, const QString& output)
    {
        qobject_cast<QLineEdit*>(dialog.Control(ControlId::kInputPath))->setText(input);
        qobject_cast<QLineEdit*>(dialog.Control(ControlId::kOutputPath))->setText(output);
        QTest::mouseClick(dialog.Control(ControlId::kConvert), Qt::LeftButton);
        if (!rozideve_app_test::WaitForRun(dialog)) qFatal("the run did not end");
    }

    // Declared before `messages` because members are built in this order, and the constructor of
    // `messages` needs the status label that the dialog owns.
    RUzurudAva dialog;
    RecordingMessages messages;
};

}  // namespace

// Qt Test runs each private slot as a test and calls a slot once for each row of the slot with the
// same name plus _data, so the two names have to change together. Every test works in a temporary
// folder of its own. The class is declared in a .cpp file, which is why the .moc file is included
// at the end.
class PanelConversionTest : public QObject {
    Q_OBJECT

private slots:
    // The dialog writes into d/, the command line into c/, each every file
    // beside out.xls; "F" in an argument is the folder's out.
    void PanelSettingsWriteTheCommandLinesBytes_data()
    {
        // The two columns describe the same settings twice: `steps` go one by one to Use,
        // `arguments` to RunCommandLine. A setting changed in one list has to be changed in the
        // other, or the files differ.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("arguments");
        // With "s1|north" the second field is "north". Ten further files are asked for, so each
        // side has to write eleven with the table. Settings left out here are at their defaults on
        // both sides, so the row compares those defaults as well.
        QTest::newRow("populations from the names, every file") << QStringList{"populationsFromField",
                                                                               "populationField=2",
                                                                               "map",
                                                                               "haplotypes",
                                                                               "counts",
                                                                               "nexus",
                                                                               "arlequin",
                                                                               "stats",
                                                                               "network",
                                                                               "mismatch",
                                                                               "differentiation",
                                                                               "amova"}
                                                                << QStringList{"--population-field",
                                                                               "2",
                                                                               "--map",
                                                                               "F.map.tsv",
                                                                               "--haplotypes",
                                                                               "F.haplotypes.fasta",
                                                                               "--counts",
                                                                               "F.counts.tsv",
                                                                               "--nexus",
                                                                               "F.nex",
                                                                               "--arlequin",
                                                                               "F.arp",
                                                                               "--stats",
                                                                               "F.stats.tsv",
                                                                               "--network",
                                                                               "F.network.svg",
                                                                               "--mismatch",
                                                                               "F.mismatch.tsv",
                                                                               "--differentiation",
                                                                               "F.differentiation.tsv",
                                                                               "--amova",
                                                                               "F.amova.tsv"};
        // The list is named by "@" since the folder is known only when the test runs. Permutation
        // count and seed are given to both sides, so the random part of the AMOVA can repeat
        // exactly. Four further files and the table make five.
        QTest::newRow("a list with groups, other rules, the graph of a spanning network")
            << QStringList{"populationsFromList",
                           "populationsList=@/populations.tsv",
                           "trimNames",
                           "ambiguity=match",
                           "gaps=missing",
                           "order=frequency",
                           "sites=pairwise",
                           "map",
                           "stats",
                           "network",
                           "networkFormat=graphml",
                           "networkMethod=msn",
                           "amova",
                           "permutations=99",
                           "seed=7"}
            << QStringList{"--populations",
                           "@/populations.tsv",
                           "--trim-names",
                           "--ambiguity",
                           "match",
                           "--gaps",
                           "missing",
                           "--order",
                           "frequency",
                           "--sites",
                           "pairwise",
                           "--map",
                           "F.map.tsv",
                           "--stats",
                           "F.stats.tsv",
                           "--network",
                           "F.network.graphml",
                           "--network-method",
                           "msn",
                           "--amova",
                           "F.amova.tsv",
                           "--permutations",
                           "99",
                           "--seed",
                           "7"};
        // No name in the alignment holds a '#', so the first field is the whole name, such as
        // "s1|north". The steps leave populationField alone, while the command line says 1
        // outright: the panel's default has to mean the same.
        QTest::newRow("the name as its own population, end gaps, dots, a tolerance")
            << QStringList{"populationsFromField",
                           "fieldSeparator=#",
                           "gaps=end-missing",
                           "dots=missing",
                           "counts",
                           "nexus",
                           "mismatch",
                           "network",
                           "networkFormat=dot",
                           "epsilon=1"}
            << QStringList{"--population-field",
                           "1",
                           "--field-separator",
                           "#",
                           "--gaps",
                           "end-missing",
                           "--dots",
                           "missing",
                           "--counts",
                           "F.counts.tsv",
                           "--nexus",
                           "F.nex",
                           "--mismatch",
                           "F.mismatch.tsv",
                           "--network",
                           "F.network.dot",
                           "--epsilon",
                           "1"};
    }

    // Runs one row through the dialog and then through the command line, each into its own
    // subfolder, and compares the file names first, then the bytes, then the summary.
    void PanelSettingsWriteTheCommandLinesBytes()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        const QDir dir(folder.path());
        // Both folders have to be there before the runs: a run into a missing folder fails, as
        // ResultsShowTheRun relies on.
        QVERIFY(dir.mkdir(QStringLiteral("d")) && dir.mkdir(QStringLiteral("c")));
        const QString input = WriteFile(folder.filePath(QStringLiteral("aligned.fas")), kAlignment);
        // Written for every row, though one row alone names it. It lies above d/ and c/, so it
        // doesn't show up in the listings compared below.
        WriteFile(folder.filePath(QStringLiteral("populations.tsv")), kList);

        PanelUnderTest ui;
        // The steps come before the output path is set in Convert, and no step names a further
        // file's path. Those paths therefore have to follow from d/out.xls afterwards.
        for (const QString& step : steps) Use(ui.dialog, step, folder.path());
        ui.Convert(input, folder.filePath(QStringLiteral("d/out.xls")));
        QCOMPARE(Describe(ui.messages.messages).last(),
                 QStringLiteral("[File sucessfully converted|Complete|information|none]"));

        QStringList command;
        // Each argument is taken by value because the placeholders are replaced in the copy; the
        // original list is still needed for the file count below.
        for (QString argument : arguments) {
            argument.replace(QLatin1Char('@'), folder.path());
            // mid(1) drops just the "F", so "F.map.tsv" becomes the folder's c/out.map.tsv. The
            // dot is part of the test, so an argument that merely begins with an F stays as it is.
            if (argument.startsWith(QLatin1String("F.")))
                argument = folder.filePath(QStringLiteral("c/out")) + argument.mid(1);
            command << argument;
        }
        command << input << folder.filePath(QStringLiteral("c/out.xls"));
        CommandRun cli = RunCommandLine(command);
        QCOMPARE(cli.exitCode, 0);

        const QStringList written =
            QDir(folder.filePath(QStringLiteral("d"))).entryList(QDir::Files, QDir::Name);
        // Comparing the sorted name lists finds a file that one side lacks or has in addition,
        // which a loop over one folder's names would miss.
        QCOMPARE(written, QDir(folder.filePath(QStringLiteral("c"))).entryList(QDir::Files, QDir::Name));
        // Equal lists could still lack the same file on both sides, so the count is checked
        // against the request: ten "F." arguments in the first row plus the table make 11.
        QCOMPARE(written.size(), arguments.filter(QRegularExpression(QStringLiteral("^F\\."))).size() + 1);
        for (const QString& name : written) {
            const QByteArray dialogBytes = ReadFile(folder.filePath(QStringLiteral("d/") + name));
            // ReadFile gives an empty array when it fails, so this has to hold before equal bytes
            // prove anything.
            QVERIFY2(!dialogBytes.isEmpty(), qPrintable(name));
            QVERIFY2(dialogBytes == ReadFile(folder.filePath(QStringLiteral("c/") + name)),
                     qPrintable(name + QStringLiteral(" differs from the command line's")));
        }

        // The results tab shows the command line's summary, for its own table.
        auto* summary = ui.dialog.findChild<QLabel*>(QStringLiteral("resultsSummary"));
        // The summary ends in the table's path, the one part that differs between the two runs.
        // The replacement changes cli.summary in place, which is why `cli` isn't const.
        QCOMPARE(summary->text(),
                 cli.summary.replace(QStringLiteral("/c/out.xls"), QStringLiteral("/d/out.xls")));
        // The test clicks no tab, so the dialog has to bring the results to the front by itself
        // after the run.
        QVERIFY(ui.dialog.findChild<QTabWidget*>(QStringLiteral("panelTabs"))->currentWidget() ==
                ui.dialog.findChild<QWidget*>(QStringLiteral("resultsView")));
    }

    // The results of a run: the numbers, the note, the statistics table as
    // written, the network drawn, and the output's folder on request.
    void ResultsShowTheRun()
    {
        QTemporaryDir folder;
        const QString input = WriteFile(folder.filePath(QStringLiteral("aligned.fas")), kAlignment);
        PanelUnderTest ui;
        for (const char* step : {"populationsFromField", "populationField=2", "stats", "network"})
            Use(ui.dialog, QString::fromLatin1(step), folder.path());
        // The opener records the address instead of starting the desktop's file manager, and
        // returns true for success. It holds `opened` by reference, so the list has to live as
        // long as the button may be clicked.
        QList<QUrl> opened;
        ui.dialog.Panel()->Results()->SetFolderOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        const QString output = folder.filePath(QStringLiteral("out.xls"));
        ui.Convert(input, output);

        // s6 repeats s1, s9 repeats s4, and s7 joins an existing haplotype, which leaves s1, s2,
        // s3, s4, s5 and s8: six. s8 counts because its gap is a state of its own here. The
        // variable positions are 4, 7 and 12.
        QCOMPARE(ui.dialog.findChild<QLabel*>(QStringLiteral("resultsSummary"))->text(),
                 QStringLiteral("9 sequences, 6 haplotypes, 3 variable positions, 1 sheet: ") + output);
        const QString notes = ui.dialog.findChild<QLabel*>(QStringLiteral("resultsNotes"))->text();
        // The one record is s7: its N at position 12 fits both the T of s3 and the A of s4.
        QVERIFY2(notes.contains(QStringLiteral("1 of 9 records matches more than one haplotype")),
                 qPrintable(notes));

        // The table holds the file's lines, the first as its header.
        const QList<QByteArray> lines =
            ReadFile(folder.filePath(QStringLiteral("out.stats.tsv"))).trimmed().split('\n');
        QTableView* table = ui.dialog.Panel()->Results()->StatisticsView();
        QVERIFY(table->isVisible());
        // Trimming took off the final newline, so there is no empty last line to count; the header
        // line is the one that isn't a row.
        QCOMPARE(table->model()->rowCount(), lines.size() - 1);
        const QList<QByteArray> header = lines[0].split('\t');
        QCOMPARE(table->model()->columnCount(), header.size());
        for (int c = 0; c < header.size(); ++c)
            QCOMPARE(table->model()->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(header[c]));
        // Model row r is line r + 1 of the file because of the header, so row 1 is compared with
        // lines[2].
        QCOMPARE(table->model()->index(1, 1).data().toString(), QString::fromUtf8(lines[2].split('\t')[1]));
        QVERIFY(!(table->model()->flags(table->model()->index(0, 0)) & Qt::ItemIsEditable));
        // Copied as tab-separated lines, as a spreadsheet pastes them.
        table->selectionModel()->select(
            QItemSelection(table->model()->index(0, 0), table->model()->index(1, 2)),
            QItemSelectionModel::Select);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QStringList copied;
        for (int r = 1; r <= 2; ++r) {
            const QList<QByteArray> cells = lines[r].split('\t');
            copied << QString::fromUtf8(cells[0] + '\t' + cells[1] + '\t' + cells[2]);
        }
        // The copied text ends every row with a newline, the last one included, so one is added
        // after the join.
        QCOMPARE(QApplication::clipboard()->text(), copied.join(QLatin1Char('\n')) + QLatin1Char('\n'));

        QSvgWidget* network = ui.dialog.Panel()->Results()->NetworkView();
        QVERIFY(network->isVisible());
        // A widget without a drawing could be visible too; a valid renderer shows that the SVG was
        // loaded and parsed.
        QVERIFY(network->renderer()->isValid());

        QTest::mouseClick(ui.dialog.findChild<QAbstractButton*>(QStringLiteral("openFolder")),
                          Qt::LeftButton);
        // Exactly one address is expected, that of the folder and not of the table in it. A
        // disabled button would ignore the click and leave the list empty.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});

        // A run that fails leaves no results of an earlier one.
        ui.Convert(input, folder.filePath(QStringLiteral("missing/out.xls")));
        // The pointers come from before the second run, so the views have to be hidden and not
        // deleted when results are cleared.
        QVERIFY(!table->isVisible());
        QVERIFY(!network->isVisible());
        QVERIFY(!ui.dialog.findChild<QAbstractButton*>(QStringLiteral("openFolder"))->isEnabled());
    }

    // Closing during a run with every further file asked for, and answering
    // Yes: every earlier file stays as it was and no temporary file is left.
    void StoppingKeepsEveryEarlierFile_data()
    {
        // The text has to equal a status line of the dialog exactly; otherwise the stop is never
        // asked for and the run completes.
        QTest::addColumn<QString>("stage");
        QTest::newRow("while reading") << "Reading...";
        QTest::newRow("while processing") << "Processing...";
        QTest::newRow("while writing") << "Writing...";
    }

    // Puts a known file at every output path, closes the dialog at the row's stage, and then
    // checks both the folder's listing and each file's content.
    void StoppingKeepsEveryEarlierFile()
    {
        QFETCH(QString, stage);
        QTemporaryDir folder;
        const QString input = WriteFile(folder.filePath(QStringLiteral("aligned.fas")), kAlignment);
        PanelUnderTest ui;
        // The dialog gets just the address of this object, so it has to outlive the run. It holds
        // a single answer, Yes.
        rozideve_app_test::FakeStopQuestion question;
        question.answers = {true};
        ui.dialog.SetStopQuestion(&question);
        Use(ui.dialog, QStringLiteral("populationsFromField"), folder.path());
        Use(ui.dialog, QStringLiteral("populationField=2"), folder.path());
        for (const char* file : {"map", "haplotypes", "counts", "nexus", "arlequin", "stats", "network",
                                 "mismatch", "differentiation", "amova"})
            Use(ui.dialog, QString::fromLatin1(file), folder.path());
        const QString output = folder.filePath(QStringLiteral("out.xls"));
        // The path is set ahead of Convert so that the panel fills in the further files' paths,
        // which the loop below reads. Convert later sets the same path again.
        qobject_cast<QLineEdit*>(ui.dialog.Control(ControlId::kOutputPath))->setText(output);
        // An earlier file at each path, to be kept.
        QStringList files{QStringLiteral("aligned.fas")};
        for (QLineEdit* path : ui.dialog.Panel()->findChildren<QLineEdit*>()) {
            // findChildren also returns the panel's other line edits, among them those inside spin
            // boxes, so the ending of the object name picks out the output paths.
            if (!path->objectName().endsWith(QLatin1String("Path"))) continue;
            // Each file holds the name of its own line edit, so a file that was replaced or
            // swapped with another is told apart.
            WriteFile(path->text(), "earlier " + path->objectName().toUtf8());
            files << QFileInfo(path->text()).fileName();
        }
        WriteFile(output, "earlier table");
        files << QStringLiteral("out.xls");
        files.sort();
        // The input, the table and ten further files. Without this check a path the loop didn't
        // find would go untested.
        QCOMPARE(files.size(), 12);
        // The run waits while the dialog shows the stage, so the stop is asked
        // for before the stage's work.
        ui.messages.onStatus = [&](const std::string& text) {
            // Closing during a run is what brings up the stop question. Status texts of other
            // stages pass without effect.
            if (QString::fromStdString(text) == stage) ui.dialog.close();
        };

        ui.Convert(input, output);

        QCOMPARE(question.asked, 1);
        // A stopped run reports nothing: neither the completion message nor an error.
        QCOMPARE(Describe(ui.messages.messages), QStringList());
        QVERIFY(!ui.dialog.isVisible());
        // Hidden and system files are listed too, so a leftover temporary file shows even if its
        // name starts with a dot.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), files);
        QCOMPARE(ReadFile(output), QByteArray("earlier table"));
        for (QLineEdit* path : ui.dialog.Panel()->findChildren<QLineEdit*>())
            if (path->objectName().endsWith(QLatin1String("Path")))
                QCOMPARE(ReadFile(path->text()), "earlier " + path->objectName().toUtf8());
    }
};

ROZIDEVE_REGISTER_QT_TEST(PanelConversionTest)

#include "panel_conversion_test.moc"
