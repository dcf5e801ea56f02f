// The dialog driving the real conversion: the file it writes, read back by
// xlrd, what the user sees on the way, and a run stopped by closing.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/converter_dialog.h"
#include "app/dialog_template.h"
#include "run/conversion_run.h"
#include "tests/app/support/dialog_runs.h"
#include "tests/app/support/qt_test_registry.h"
#include "tests/app/support/recording_messages.h"

using namespace Rozideve;
using rozideve_app_test::Describe;
using rozideve_app_test::FakeStopQuestion;
using rozideve_app_test::RecordingMessages;
using rozideve_app_test::ToStringList;

namespace {

// Four individuals, three haplotypes, variable positions 3 and 4.
const QByteArray kAlignment = ">ind1\nACGT\n>ind2\nACAT\n>ind3\nACGT\n>ind4\nACGA\n";

// The status texts of a run that succeeds, in order; a run that fails ends with another text.
const QStringList kStages{"Reading...", "Processing...", "Writing...", "Done!"};
// Compared letter for letter with the described message, so its spelling has to follow the text
// the program shows.
const QString kSuccess = QStringLiteral("[File sucessfully converted|Complete|information|none]");

// Replaces a file already there. A failure to open ends the whole test program, since no test
// could go on without its input; the file is flushed and closed when the function returns.
QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

// A missing or unreadable file gives an empty array, so a test that compares two files must also
// check that they are not empty.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The workbook's sheets as xlrd reads them: [{"name", "rows": [[value...]]}].
QJsonArray ReadWithXlrd(const QString& path)
{
    // Python runs as a separate process, so the workbook is judged by a reader that shares no code
    // with the program's writer.
    QProcess python;
    python.start(QStringLiteral(ROZIDEVE_PYTHON),
                 {QStringLiteral(ROZIDEVE_APP_TEST_DIR "/read_workbook.py"), path});
    // A script that does not start, takes over a minute or exits with an error gives an empty
    // array; the callers' check on the number of sheets then fails, with the reason in the
    // warning.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("xlrd could not read %s: %s", qPrintable(path), python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object().value("sheets").toArray();
}

// The dialog joined to the real conversion, with a recorder in place of its message service. A
// test fills the fields, converts and then looks at the recorded messages and the files; one
// object can run several conversions.
class DialogUnderTest {
public:
    DialogUnderTest()
        : dialog([](ByteSource& input, const ConversionOptions& options, MessageService& relay) {
              return RunConversion(input, options, relay).converted;
          }),
          messages(qobject_cast<QLabel*>(dialog.Control(ControlId::kStatusLine)))
    {
        // Set before the dialog is shown or a run begins, so that the messages reach the recorder
        // from the start.
        dialog.SetMessageService(&messages);
        dialog.show();
    }

    void Fill(const QString& input, const QString& output, const QString& identifier, bool reverse = false)
    {
        qobject_cast<QLineEdit*>(dialog.Control(ControlId::kInputPath))->setText(input);
        qobject_cast<QLineEdit*>(dialog.Control(ControlId::kOutputPath))->setText(output);
        qobject_cast<QLineEdit*>(dialog.Control(ControlId::kIdentifier))->setText(identifier);
        // Set on each call, so a tick from an earlier Fill does not carry over.
        qobject_cast<QCheckBox*>(dialog.Control(ControlId::kReverseComplement))->setChecked(reverse);
    }

    // Returns once the run is over, so a test may read the output and the recorded messages
    // straight after it.
    void Convert()
    {
        QTest::mouseClick(dialog.Control(ControlId::kConvert), Qt::LeftButton);
        if (!rozideve_app_test::WaitForRun(dialog)) qFatal("the run did not end");
    }
    QString Status() { return qobject_cast<QLabel*>(dialog.Control(ControlId::kStatusLine))->text(); }

    // Declared before the recorder because members are built in this order, and the recorder takes
    // the dialog's status label in its constructor.
    RUzurudAva dialog;
    RecordingMessages messages;
};

}  // namespace

// Qt Test runs each private slot as one test. They share nothing: each makes its own temporary
// folder, removed at its end, and its own dialog. Q_OBJECT in a .cpp file is why the moc output is
// included at the end.
class DialogConversionTest : public QObject {
    Q_OBJECT

private slots:
    void ConvertWritesATableThatXlrdReads()
    {
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("haplotypes.xls"));
        DialogUnderTest ui;
        ui.Fill(WriteFile(folder.filePath(QStringLiteral("aligned.fas")), kAlignment), output,
                QStringLiteral("Hap"));

        ui.Convert();

        // The whole list is compared, so a second message or a warning would fail the test too.
        QCOMPARE(Describe(ui.messages.messages), QStringList{kSuccess});
        QCOMPARE(ToStringList(ui.messages.statuses), kStages);
        QCOMPARE(ui.messages.shownAtStatus, kStages);
        QCOMPARE(ui.Status(), QStringLiteral("Done!"));
        QVERIFY(ui.dialog.isVisible());

        const QJsonArray sheets = ReadWithXlrd(output);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0]["name"].toString(), QStringLiteral("Sheet1"));
        // The sequences differ only in columns 3 and 4. ACGT occurs twice and comes first, with
        // its bases G and T written out; ACAT differs from it in column 3 alone and shows "A",
        // "."; ACGA differs in column 4 and shows ".", "A". The numbers are written as 3.0 and so
        // on because xlrd returns them as floating point.
        const QJsonArray expected = QJsonDocument::fromJson(R"([
            ["Haplotype", "Number of haplotype individuals", "ID", 3.0, 4.0],
            ["Hap1", 2.0, "ind1, ind3", "G", "T"],
            ["Hap2", 1.0, "ind2", "A", "."],
            ["Hap3", 1.0, "ind4", ".", "A"]
        ])")
                                        .array();
        QCOMPARE(sheets[0]["rows"].toArray(), expected);
    }

    void A40CharacterIdentifierLabelsWithItsFirst29()
    {
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("haplotypes.xls"));
        const QString identifier = QStringLiteral("Populus-tremula-Bialowieza-2019-plot-007");
        // Guards the test's own data: with 29 characters or fewer nothing would be cut, and the
        // test would prove nothing.
        QCOMPARE(identifier.size(), 40);
        DialogUnderTest ui;
        ui.Fill(WriteFile(folder.filePath(QStringLiteral("aligned.fas")), kAlignment), output, identifier);

        ui.Convert();

        QCOMPARE(Describe(ui.messages.messages), QStringList{kSuccess});
        const QJsonArray sheets = ReadWithXlrd(output);
        QCOMPARE(sheets.size(), 1);
        const QJsonArray rows = sheets[0]["rows"].toArray();
        // The header and three haplotypes, so the loop below may start at row 1.
        QCOMPARE(rows.size(), 4);
        // The number follows the cut text directly: the first 29 characters end in "-20", so the
        // first label ends in "-201".
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(rows[n].toArray()[0].toString(), identifier.left(29) + QString::number(n));
    }

    // The second run replaces the first file without asking.
    void TwoConversionsInARowGiveTheSameFile()
    {
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("haplotypes.xls"));
        DialogUnderTest ui;
        ui.Fill(WriteFile(folder.filePath(QStringLiteral("aligned.fas")), kAlignment), output,
                QStringLiteral("H"), true);

        ui.Convert();
        const QByteArray first = ReadFile(output);
        // Puts other bytes in the way, so the second reading cannot simply find the first run's
        // file again.
        WriteFile(output, "an older file in the way");
        ui.Convert();
        const QByteArray second = ReadFile(output);

        // Two missing files would also compare equal, as ReadFile returns an empty array for each.
        QVERIFY(!first.isEmpty());
        QVERIFY2(first == second, "the two conversions wrote different files");
        QCOMPARE(Describe(ui.messages.messages), (QStringList{kSuccess, kSuccess}));
        // The second run goes through all the stages again, giving eight texts in all.
        QCOMPARE(ToStringList(ui.messages.statuses), kStages + kStages);
    }

    void UnequalLengthsStopAtReading()
    {
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("haplotypes.xls"));
        DialogUnderTest ui;
        ui.Fill(WriteFile(folder.filePath(QStringLiteral("aligned.fas")), ">a\nACGT\n>b\nACG\n"), output,
                QString());

        ui.Convert();

        // The first record sets the expected length, 4; the message names the first one that
        // departs from it, by number, name and length.
        QCOMPARE(Describe(ui.messages.messages),
                 QStringList{"[Sequences are not the same length, cannot continue.\nRecord 2 (\"b\") has 3 "
                             "characters; the first record has 4 characters.|Error|error|none]"});
        QCOMPARE(ui.Status(), QStringLiteral("Conversion failed"));
        // No file existed before the run, so this shows that a refused input leaves none behind.
        QVERIFY(!QFile::exists(output));
    }

    // Closing the dialog once the run has begun to write, and answering Yes:
    // the run stops, the earlier file stays, no temporary file is left, and
    // the dialog closes without a message.
    void StoppingWhileWritingKeepsTheEarlierFile()
    {
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("haplotypes.xls"));
        const QByteArray earlier = "an earlier table, to be kept";
        WriteFile(output, earlier);
        QByteArray alignment;
        // The third base runs through G, T, A and C, which gives four haplotypes of 75 individuals
        // each and one variable position.
        for (int i = 0; i < 300; ++i)
            alignment += ">ind" + QByteArray::number(i) + "\nAC" + "GTAC"[i % 4] + "T\n";
        DialogUnderTest ui;
        FakeStopQuestion question;
        // A single Yes is prepared, to match the single question checked below.
        question.answers = {true};
        ui.dialog.SetStopQuestion(&question);
        ui.Fill(WriteFile(folder.filePath(QStringLiteral("aligned.fas")), alignment), output,
                QStringLiteral("H"));
        // The run waits while the dialog shows "Writing...", so the stop is
        // asked for before the save's first row block.
        ui.messages.onStatus = [&](const std::string& text) {
            // Closing at a status text fixes the moment of the stop; a timer would make it depend
            // on the speed of the machine.
            if (text == "Writing...") ui.dialog.close();
        };

        ui.Convert();

        QCOMPARE(question.asked, 1);
        QCOMPARE(ToStringList(ui.messages.statuses),
                 (QStringList{"Reading...", "Processing...", "Writing...", "Conversion failed"}));
        // A run the user stopped ends without an error message, though its last status is the same
        // as that of a failed one.
        QCOMPARE(Describe(ui.messages.messages), QStringList());
        QVERIFY(!ui.dialog.isVisible());
        // The content is compared as well as the name, since a half-written table under the same
        // name would pass the folder listing below.
        QCOMPARE(ReadFile(output), earlier);
        // Hidden and system files are listed too, so a temporary file left behind would show
        // whatever its name. QDir sorts by name, which gives the order expected here.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{"aligned.fas", "haplotypes.xls"}));
    }
};

ROZIDEVE_REGISTER_QT_TEST(DialogConversionTest)

#include "dialog_conversion_test.moc"
