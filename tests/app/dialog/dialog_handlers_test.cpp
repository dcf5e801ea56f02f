// The dialog's handlers with a stand-in conversion: what "Convert" hands over,
// how the run's reports reach the user, the dialog during a run, the keys,
// and the file pickers.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "app/converter_dialog.h"
#include "app/dialog_template.h"
#include "app/file_picker.h"
#include "tests/app/support/dialog_runs.h"
#include "tests/app/support/fake_file_picker.h"
#include "tests/app/support/qt_test_registry.h"
#include "tests/app/support/recording_messages.h"
#include "tests/app/support/run_latch.h"

using namespace Rozideve;
using rozideve_app_test::Describe;
using rozideve_app_test::FakeFilePicker;
using rozideve_app_test::FakeStopQuestion;
using rozideve_app_test::RecordedMessage;
using rozideve_app_test::RecordingMessages;
using rozideve_app_test::RunLatch;
using rozideve_app_test::ToStringList;
using rozideve_app_test::WaitForRun;

namespace {

// One record per call, kept as copies, so that a test can read it after the run has ended and the
// byte source and options it was given are no longer at hand.
struct ConversionCall {
    std::string input;  // every byte the run could read
    std::string outputPath;
    std::string identifier;
    bool reverseComplement = false;
};

// Stands in for the conversion: records what it was given, then plays
// `script` (on the run's thread) and returns what it returns.
class FakeConversion {
public:
    // The returned function captures this object by pointer, so the fake has to outlive the dialog
    // that holds the function. The tests declare the fake before the dialog for that reason:
    // locals are destroyed in reverse order.
    RUzurudAva::ConversionFunction Function()
    {
        return
            [this](ByteSource& input, const Rozideve::ConversionOptions& options, MessageService& messages) {
                ConversionCall call{{}, options.outputPath, options.identifier, options.reverseComplement};
                // Reads the source to its end before the script starts, so a test sees the whole
                // input whatever the script does. The value stays an int until it has been
                // compared with kEnd and is narrowed to a char only then.
                for (int c = input.Get(); c != ByteSource::kEnd; c = input.Get())
                    call.input += static_cast<char>(c);
                // The call is recorded before the script runs, so a run that is held inside its
                // script already counts, and a second run started meanwhile would show up as a
                // second entry.
                calls.push_back(call);
                // Without a script the conversion succeeds at once and reports nothing, which is
                // enough for tests that only look at what was handed over.
                return script ? script(messages) : true;
            };
    }

    // Filled on the run's thread without a lock. The tests read it only once the run has ended, or
    // where no run was started; reading it while a run is going would be a data race.
    std::vector<ConversionCall> calls;
    // Has to be set before "Convert" is pressed, because the run's thread reads it. Its result
    // becomes the result of the conversion.
    std::function<bool(MessageService&)> script;
};

// The cast gives null for a control that is not a line edit, and callers use the result unchecked.
// Pass only the ids of the two path fields and the identifier.
QLineEdit* Edit(RUzurudAva& dialog, int id)
{
    return qobject_cast<QLineEdit*>(dialog.Control(id));
}

QLabel* StatusLine(RUzurudAva& dialog)
{
    return qobject_cast<QLabel*>(dialog.Control(ControlId::kStatusLine));
}

// The click is delivered before this returns, so the button's handler has run by then. A run it
// started may still be going on its own thread; use Convert to wait for that as well.
void Click(RUzurudAva& dialog, int id)
{
    QTest::mouseClick(dialog.Control(id), Qt::LeftButton);
}

// Presses "Convert" and waits until the run it started, if any, has ended.
void Convert(RUzurudAva& dialog)
{
    Click(dialog, ControlId::kConvert);
    // QVERIFY would only return from this helper and let the test carry on with a run still going,
    // so a run that does not end aborts the whole program instead.
    if (!WaitForRun(dialog)) qFatal("the run did not end");
}

// The controls a run disables; Exit stays usable.
const QList<int> kDisabledDuringARun{
    ControlId::kInputPath, ControlId::kOutputPath, ControlId::kIdentifier, ControlId::kReverseComplement,
    ControlId::kOpenFile,  ControlId::kChooseFile, ControlId::kConvert};

// The fields as a run reads them.
QStringList Fields(RUzurudAva& dialog)
{
    QStringList fields;
    for (int id : {ControlId::kInputPath, ControlId::kOutputPath, ControlId::kIdentifier})
        fields << Edit(dialog, id)->text();
    // The check box goes in as a word, so that one list comparison covers the three texts and the
    // tick, and a failure prints readably.
    fields << (qobject_cast<QCheckBox*>(dialog.Control(ControlId::kReverseComplement))->isChecked()
                   ? QStringLiteral("ticked")
                   : QStringLiteral("not ticked"));
    return fields;
}

// Returns the path it was given, so that a call can stand directly inside setText. The file is
// closed as the function returns, which flushes the bytes before the dialog opens it.
QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

// Two small records. The fake conversion does not parse them, so the content matters only as bytes
// that have to arrive unchanged.
const QByteArray kFasta = ">a\nACGT\n>b\nACGA\n";

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row and picks up the
// columns with QFETCH. Each test builds its own dialog and fakes, so no state passes from one test
// or row to the next.
class DialogHandlersTest : public QObject {
    Q_OBJECT

private slots:
    void ConvertHandsOverTheFields_data()
    {
        // "typed" is the text in the field, "identifier" the UTF-8 bytes the conversion should
        // receive. The bytes are spelled out by hand, so the expectation does not depend on the
        // conversion to UTF-8 that is being tested.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("identifier");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("short") << QStringLiteral("H") << QByteArray("H") << false;
        QTest::newRow("empty") << QString() << QByteArray() << true;
        // 26 capitals and 14 small letters make 40 characters. The first 29 are the capitals and
        // "abc".
        QTest::newRow("40 characters keep their first 29")
            << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn")
            << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabc") << false;
        // Four characters become six bytes: one each for "H" and "-", two each for the umlaut and
        // the Greek letter.
        QTest::newRow("handed over as UTF-8")
            << QStringLiteral("Hä-α") << QByteArray("H\xc3\xa4-\xce\xb1") << false;
        // Thirty characters of two bytes each: 29 are kept, which is 58 bytes. A limit counted in
        // bytes would stop after 14 of them.
        QTest::newRow("the limit counts characters, not bytes")
            << QString(30, QChar(0xe9)) << QByteArray("\xc3\xa9").repeated(29) << false;
        // The first character takes two UTF-16 units in a QString, so the text has 32 units but 31
        // characters. Keeping 29 characters leaves it and 28 times "x". Cutting at 29 units would
        // leave only 27 times "x".
        QTest::newRow("a character beyond 16 bits is one character")
            << (QStringLiteral("\U0001F600") + QString(30, QLatin1Char('x')))
            << ("\xf0\x9f\x98\x80" + QByteArray(28, 'x')) << true;
    }

    void ConvertHandsOverTheFields()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, identifier);
        QFETCH(bool, ticked);
        QTemporaryDir folder;
        // Both file names contain a space and a non-ASCII letter, so the input has to be opened
        // and the output path handed over without damage to either.
        const QString input = WriteFile(folder.filePath(QStringLiteral("Probe ä.fasta")), kFasta);
        const QString output = folder.filePath(QStringLiteral("Tabelle ö.xls"));
        FakeConversion conversion;
        RecordingMessages messages;
        RUzurudAva dialog(conversion.Function());
        dialog.SetMessageService(&messages);
        Edit(dialog, ControlId::kInputPath)->setText(input);
        Edit(dialog, ControlId::kOutputPath)->setText(output);
        Edit(dialog, ControlId::kIdentifier)->setText(typed);
        qobject_cast<QCheckBox*>(dialog.Control(ControlId::kReverseComplement))->setChecked(ticked);

        Convert(dialog);

        QCOMPARE(conversion.calls.size(), size_t{1});
        const ConversionCall& call = conversion.calls[0];
        QCOMPARE(QByteArray::fromStdString(call.input), kFasta);
        QCOMPARE(QByteArray::fromStdString(call.outputPath), output.toUtf8());
        QCOMPARE(QByteArray::fromStdString(call.identifier), identifier);
        QCOMPARE(call.reverseComplement, ticked);
        // The fake shows no message, so a box recorded here could only come from the dialog, which
        // has to stay silent after a successful run.
        QCOMPARE(Describe(messages.messages), QStringList());
        // The fields stay as typed for the next conversion.
        QCOMPARE(Edit(dialog, ControlId::kIdentifier)->text(), typed);
    }

    void PathsAreNotCut()
    {
        QTemporaryDir folder;
        QString deep = folder.path();
        // Each round adds 45 characters, so the folder's path ends up between 300 and 344 long
        // when it starts shorter than that: 20 characters grow to 335 in seven rounds. The length
        // comes from nesting, which keeps each single folder name short enough for the file
        // system.
        while (deep.size() < 300) {
            deep += QStringLiteral("/aligned-sequences-of-the-second-field-season");
            QVERIFY(QDir().mkpath(deep));
        }
        const QString input = WriteFile(deep + QStringLiteral("/cytochrome-b.fasta"), kFasta);
        const QString output = deep + QStringLiteral("/cytochrome-b.xls");
        // Guards the test itself: with shorter paths it would pass without having tried anything.
        QVERIFY(input.size() > 259 && output.size() > 259);
        FakeConversion conversion;
        RecordingMessages messages;
        RUzurudAva dialog(conversion.Function());
        dialog.SetMessageService(&messages);
        Edit(dialog, ControlId::kInputPath)->setText(input);
        Edit(dialog, ControlId::kOutputPath)->setText(output);

        Convert(dialog);

        QCOMPARE(Describe(messages.messages), QStringList());
        QCOMPARE(conversion.calls.size(), size_t{1});
        QCOMPARE(QString::fromStdString(conversion.calls[0].outputPath), output);
        QCOMPARE(QByteArray::fromStdString(conversion.calls[0].input), kFasta);
    }

    // Statuses land on the status line, which is painted before the run goes
    // on; messages pass through unchanged and in order, on the dialog's thread.
    void RunReportsReachTheUserAsTheyHappen()
    {
        QTemporaryDir folder;
        FakeConversion conversion;
        conversion.script = [](MessageService& m) {
            m.SetStatusText("Reading...");
            m.ShowMessage(MessageOwner::None, "Unhandled base identifier X", "Error", MessageIcon::Error);
            m.SetStatusText("Processing...");
            m.ShowMessage(MessageOwner::None, "Some sequences were skipped", "Warning", MessageIcon::Warning);
            m.SetStatusText("Writing...");
            m.ShowMessage(MessageOwner::None, "File sucessfully converted", "Complete",
                          MessageIcon::Information);
            m.SetStatusText("Done!");
            return true;
        };
        RUzurudAva dialog(conversion.Function());
        // Built after the dialog, unlike in the other tests, because it needs the dialog's status
        // line to note what the label shows and how often it is painted at each status.
        RecordingMessages messages(StatusLine(dialog));
        dialog.SetMessageService(&messages);
        Edit(dialog, ControlId::kInputPath)
            ->setText(WriteFile(folder.filePath(QStringLiteral("in.fas")), kFasta));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // Works off paints still pending from showing the window. Otherwise one of them could
        // arrive during the run and pass for the paint of the first status.
        QCoreApplication::processEvents();
        const int paintsBefore = messages.StatusLinePaints();

        Convert(dialog);

        const QStringList stages{"Reading...", "Processing...", "Writing...", "Done!"};
        QCOMPARE(ToStringList(messages.statuses), stages);
        // The label has to show the new text by the time the status is recorded, so both lists
        // hold the same four stages in the same order.
        QCOMPARE(messages.shownAtStatus, stages);
        QCOMPARE(messages.paintsAtStatus.size(), size_t{4});
        // The first status is measured against the count taken before the run, each later one
        // against the status before it. A count that stands still means the text was set but the
        // run went on before the user could see it.
        QVERIFY2(messages.paintsAtStatus[0] > paintsBefore,
                 "the status line was not painted before the run went on");
        for (size_t i = 1; i < 4; ++i)
            QVERIFY2(messages.paintsAtStatus[i] > messages.paintsAtStatus[i - 1],
                     qPrintable(QStringLiteral("\"%1\" was not painted").arg(stages[int(i)])));
        // The extra parentheses keep the commas of the list from being taken as separate arguments
        // of the macro.
        QCOMPARE(Describe(messages.messages),
                 (QStringList{"[Unhandled base identifier X|Error|error|none]",
                              "[Some sequences were skipped|Warning|warning|none]",
                              "[File sucessfully converted|Complete|information|none]"}));
        // The script runs on the run's thread, so its reports have to be carried over to the
        // dialog's thread before they reach the message service.
        QVERIFY(messages.allOnGuiThread);
        QVERIFY(dialog.isVisible());
        QCOMPARE(StatusLine(dialog)->text(), QStringLiteral("Done!"));
    }

    // A press or an Enter that reaches the dialog during a run must not
    // start a second one, nor press Exit, which the focus moved on to.
    void ConvertDoesNotReenterARun()
    {
        QTemporaryDir folder;
        // Stops the run at a known point: the script waits in Hold until the test calls Release,
        // and WaitUntilHeld tells the test that the script has got there. Being declared before
        // the dialog, it is still alive while the dialog waits for its run.
        RunLatch latch;
        FakeConversion conversion;
        conversion.script = [&](MessageService&) {
            latch.Hold();
            return true;
        };
        RUzurudAva dialog(conversion.Function());
        // A failed check must not leave the run held while the dialog waits for it.
        const auto releaseRun = qScopeGuard([&] { latch.Release(); });
        FakeStopQuestion question;
        dialog.SetStopQuestion(&question);
        Edit(dialog, ControlId::kInputPath)
            ->setText(WriteFile(folder.filePath(QStringLiteral("in.fas")), kFasta));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Click(dialog, ControlId::kConvert);
        QVERIFY(latch.WaitUntilHeld());

        // Four attempts at a second run: a click on the button, Enter in an edit box, Enter
        // wherever the focus is now, and the handler called directly.
        Click(dialog, ControlId::kConvert);
        QTest::keyClick(dialog.Control(ControlId::kIdentifier), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The direct call does not pass through the disabled button, so the handler itself has to
        // turn it down while a run is going.
        dialog.OnConvert();
        latch.Release();
        QVERIFY(WaitForRun(dialog));
        QCOMPARE(conversion.calls.size(), size_t{1});
        // An Enter that had pressed Exit would have brought up the question whether to stop the
        // run.
        QCOMPARE(question.asked, 0);
        QVERIFY(dialog.isVisible());
        // The focus is back where it was for the next Enter.
        QCOMPARE(QApplication::focusWidget(), dialog.Control(ControlId::kConvert));

        // Shows that the refusals end with the run. The script calls Hold again here, so this
        // needs a latch that stays open after its release.
        Convert(dialog);
        QCOMPARE(conversion.calls.size(), size_t{2});
    }

    // While a run waits on its thread, the window takes input and shows
    // that the run is going; afterwards it is as before.
    void DuringARunTheWindowTakesInputAndShowsProgress()
    {
        QTemporaryDir folder;
        RunLatch latch;
        FakeConversion conversion;
        conversion.script = [&](MessageService& m) {
            m.SetStatusText("Reading...");
            // Reported before the run is held, so the test can look at a bar that has moved and
            // then stays where it is.
            m.SetProgress(0.427);
            latch.Hold();
            m.SetStatusText("Done!");
            return true;
        };
        RUzurudAva dialog(conversion.Function());
        // A failed check must not leave the run held while the dialog waits for it.
        const auto releaseRun = qScopeGuard([&] { latch.Release(); });
        RecordingMessages messages;
        dialog.SetMessageService(&messages);
        Edit(dialog, ControlId::kInputPath)
            ->setText(WriteFile(folder.filePath(QStringLiteral("in.fas")), kFasta));
        Edit(dialog, ControlId::kIdentifier)->setText(QStringLiteral("H"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* bar = qobject_cast<QProgressBar*>(dialog.Control(ControlId::kProgress));
        QVERIFY(bar);
        // The state before the run is checked too, since the checks at the end only mean something
        // if the run changed the bar and the cursor in between.
        QVERIFY(!bar->isVisible());
        QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);

        Click(dialog, ControlId::kConvert);
        QVERIFY(latch.WaitUntilHeld());

        QVERIFY(dialog.Converting());
        // The message names the control's number, because a bare failure inside the loop would not
        // tell which control it was.
        for (int id : kDisabledDuringARun)
            QVERIFY2(!dialog.Control(id)->isEnabled(), qPrintable(QStringLiteral("control %1").arg(id)));
        QVERIFY(dialog.Control(ControlId::kExit)->isEnabled());
        QCOMPARE(dialog.cursor().shape(), Qt::BusyCursor);
        QVERIFY(bar->isVisible());
        // 0.427 of 100 is 42.7, and the bar shows 42: the percentage is cut, not rounded.
        QCOMPARE(bar->value(), 42);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(StatusLine(dialog)->text(), QStringLiteral("Reading..."));

        latch.Release();
        QVERIFY(WaitForRun(dialog));

        for (int id : kDisabledDuringARun) QVERIFY(dialog.Control(id)->isEnabled());
        QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!bar->isVisible());
        QCOMPARE(StatusLine(dialog)->text(), QStringLiteral("Done!"));
        QCOMPARE(conversion.calls.size(), size_t{1});
        // The identifier typed before the start is what the conversion got.
        QCOMPARE(QByteArray::fromStdString(conversion.calls[0].identifier), QByteArray("H"));
        QVERIFY(dialog.isVisible());
    }

    // What a run reads is fixed as it starts: during the run no field can
    // be changed, neither at the control nor where the focus went, nor by a
    // picker, and afterwards each control takes input again.
    void NoFieldChangesDuringARun_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("enterThere");  // the run starts with Enter there, else with "Convert"
        // With Enter the focus sits in the very field that the run disables, so it has to move
        // elsewhere. With "Convert" it is the button that loses the focus.
        QTest::newRow("input path, Enter there") << ControlId::kInputPath << true;
        QTest::newRow("output path, Enter there") << ControlId::kOutputPath << true;
        QTest::newRow("identifier, Enter there") << ControlId::kIdentifier << true;
        QTest::newRow("identifier") << ControlId::kIdentifier << false;
        QTest::newRow("reverse complement") << ControlId::kReverseComplement << false;
        QTest::newRow("Open File...") << ControlId::kOpenFile << false;
        QTest::newRow("Choose File...") << ControlId::kChooseFile << false;
    }

    void NoFieldChangesDuringARun()
    {
        QFETCH(int, id);
        QFETCH(bool, enterThere);
        QTemporaryDir folder;
        RunLatch latch;
        FakeConversion conversion;
        conversion.script = [&](MessageService&) {
            latch.Hold();
            return true;
        };
        FakeFilePicker picker;
        // One answer is ready, so a picker opened during the run would really change a field.
        // Unused by then, the same answer serves the second use of the button after the run.
        picker.answers = {QStringLiteral("/data/picked")};
        RUzurudAva dialog(conversion.Function());
        // A failed check must not leave the run held while the dialog waits for it.
        const auto releaseRun = qScopeGuard([&] { latch.Release(); });
        dialog.SetFilePicker(&picker);
        Edit(dialog, ControlId::kInputPath)
            ->setText(WriteFile(folder.filePath(QStringLiteral("in.fas")), kFasta));
        Edit(dialog, ControlId::kOutputPath)->setText(folder.filePath(QStringLiteral("out.xls")));
        Edit(dialog, ControlId::kIdentifier)->setText(QStringLiteral("H"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Taken just before the start. All comparisons below are against this list, not against
        // the texts set above.
        const QStringList asStarted = Fields(dialog);
        QWidget* control = dialog.Control(id);
        // As the user would: a click on the control, then a key there and
        // wherever the focus is.
        const auto use = [&] {
            // What this does depends on the control: an edit box receives the letter, the check
            // box is toggled by the click, and a button opens the picker.
            QTest::mouseClick(control, Qt::LeftButton);
            QTest::keyClick(control, Qt::Key_X);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        };
        // The edit box is given the focus first, as it would have it when a user presses Enter
        // there.
        if (enterThere) {
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Return);
        } else {
            Click(dialog, ControlId::kConvert);
        }
        QVERIFY(latch.WaitUntilHeld());

        use();
        QCOMPARE(Fields(dialog), asStarted);
        // Checked apart from the fields, because a picker that opened and was then ignored would
        // leave them unchanged as well.
        QCOMPARE(picker.requests.size(), size_t{0});
        QVERIFY2(!control->isEnabled(), "the control is not greyed out");

        latch.Release();
        QVERIFY(WaitForRun(dialog));
        QCOMPARE(conversion.calls.size(), size_t{1});
        QVERIFY(control->isEnabled());
        // The same actions now have to change something. Without this the check during the run
        // would also pass if they never had any effect.
        use();
        QVERIFY2(Fields(dialog) != asStarted, qPrintable(Fields(dialog).join(QLatin1Char('|'))));
    }

    // Exit, Escape and the close box ask during a run. No lets it go on; Yes
    // asks the run to stop, and the dialog closes once it has ended.
    void ClosingDuringARunAsksWhetherToStop_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("stop");
        // Three ways to close with two answers each make six rows.
        for (const char* how : {"escape", "close", "exit"}) {
            QTest::addRow("%s, No", how) << QString::fromLatin1(how) << false;
            QTest::addRow("%s, Yes", how) << QString::fromLatin1(how) << true;
        }
    }

    void ClosingDuringARunAsksWhetherToStop()
    {
        QFETCH(QString, how);
        QFETCH(bool, stop);
        QTemporaryDir folder;
        RunLatch latch;
        FakeConversion conversion;
        bool stopRequested = false;
        conversion.script = [&](MessageService& m) {
            latch.Hold();
            // Asked only after the latch is released, and so after the question was answered. The
            // script then behaves like a conversion that stops when told to: it returns false if a
            // stop was requested and true otherwise.
            stopRequested = m.StopRequested();
            return !stopRequested;
        };
        RUzurudAva dialog(conversion.Function());
        // A failed check must not leave the run held while the dialog waits for it.
        const auto releaseRun = qScopeGuard([&] { latch.Release(); });
        FakeStopQuestion question;
        // Only one answer is supplied, in line with the rule that the question comes up once for
        // each run here.
        question.answers = {stop};
        dialog.SetStopQuestion(&question);
        RecordingMessages messages;
        dialog.SetMessageService(&messages);
        Edit(dialog, ControlId::kInputPath)
            ->setText(WriteFile(folder.filePath(QStringLiteral("in.fas")), kFasta));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Attached before the run starts, so that its end cannot be missed.
        QSignalSpy finished(&dialog, &RUzurudAva::conversionFinished);
        Click(dialog, ControlId::kConvert);
        QVERIFY(latch.WaitUntilHeld());

        if (how == QLatin1String("escape")) {
            dialog.Control(ControlId::kIdentifier)->setFocus();
            QTest::keyClick(dialog.Control(ControlId::kIdentifier), Qt::Key_Escape);
        } else if (how == QLatin1String("close")) {
            dialog.close();
        } else {
            Click(dialog, ControlId::kExit);
        }
        // The fake answers at once, so the answer has already been given here while the run is
        // still held.
        QCOMPARE(question.asked, 1);
        // Whatever the answer, the dialog waits for the run.
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.Converting());
        // A second try while the run is stopping does not ask again.
        if (stop) dialog.close();
        QCOMPARE(question.asked, 1);

        latch.Release();
        QVERIFY(WaitForRun(dialog));

        // With Yes the script sees the request and returns false, the signal carries false, and
        // the dialog closes as rejected. With No the script returns true, the signal carries true,
        // and the window stays open.
        QCOMPARE(stopRequested, stop);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), !stop);
        QCOMPARE(dialog.isVisible(), !stop);
        if (stop) QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Stopping at the user's request is not reported as an error.
        QCOMPARE(Describe(messages.messages), QStringList());
    }

    // The run ends while the question whether to stop it is up: the question
    // closes before anything else is shown, and the window stays open with
    // what the run did. Before, the question stayed up under the run's
    // "Complete" box, stale, and its Yes did nothing until that was closed.
    void StopQuestionClosesWhenTheRunEndsWhileItIsUp_data()
    {
        QTest::addColumn<bool>("saysDone");
        // Both endings are needed: in one a message follows the question, in the other nothing but
        // the end of the run itself can close it.
        QTest::newRow("the run shows its success") << true;
        QTest::newRow("the run ends without a word") << false;
    }

    void StopQuestionClosesWhenTheRunEndsWhileItIsUp()
    {
        QFETCH(bool, saysDone);
        QTemporaryDir folder;
        RunLatch latch;
        FakeConversion conversion;
        conversion.script = [&](MessageService& m) {
            latch.Hold();
            if (!saysDone) return false;
            m.SetStatusText("Done!");
            m.ShowMessage(MessageOwner::None, "File sucessfully converted", "Complete",
                          MessageIcon::Information);
            return true;
        };
        // The real question box: the fault was in how it stays up.
        RUzurudAva dialog(conversion.Function());
        // A failing check leaves the test by return, and locals are destroyed in reverse order, so
        // this releases the run before the dialog's destructor waits for it. On the normal path
        // the latch is simply released a second time.
        const auto releaseRun = qScopeGuard([&] { latch.Release(); });
        // The dialog hands out no pointer to its question, so it is looked for among the visible
        // top-level windows by a part of its text. If the wording changes, this has to change with
        // it, or questionAsked stays false and the test fails.
        const auto openQuestion = [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible() && box->text().contains(QStringLiteral("Stop it and close?")))
                    return box;
            }
            // The cast gives both returns of the lambda the same type. A plain nullptr would not
            // match the pointer returned above, and the return type could not be deduced.
            return static_cast<QMessageBox*>(nullptr);
        };
        RecordingMessages messages;
        QStringList questionUpAt;
        // Runs at the moment a message is shown and notes its title if the question is still up,
        // so the list stays empty when the question closes first. It looks at widgets, so it has
        // to be called on the dialog's thread.
        messages.onMessage = [&](const RecordedMessage& message) {
            if (openQuestion()) questionUpAt << QString::fromStdString(message.title);
        };
        dialog.SetMessageService(&messages);
        Edit(dialog, ControlId::kInputPath)
            ->setText(WriteFile(folder.filePath(QStringLiteral("in.fas")), kFasta));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Click(dialog, ControlId::kConvert);
        QVERIFY(latch.WaitUntilHeld());

        // Once the question is up the run goes on and ends. A question still
        // up after the run is answered No here, so that the test goes on.
        bool questionAsked = false;
        bool staleQuestion = false;
        // Queued before Exit is clicked, because that click does not return while the question is
        // up. The timer then fires inside the question's own event loop, finds the box, and lets
        // the run end beneath it.
        QTimer::singleShot(0, &dialog, [&] {
            questionAsked = openQuestion() != nullptr;
            latch.Release();
        });
        // The check waits one more turn of the event loop after the signal, so that the dialog has
        // the chance to close the question itself. Only a box that is still there after that
        // counts as stale.
        connect(&dialog, &RUzurudAva::conversionFinished, &dialog, [&] {
            QTimer::singleShot(0, &dialog, [&] {
                if (QMessageBox* box = openQuestion()) {
                    staleQuestion = true;
                    box->done(QMessageBox::No);
                }
            });
        });
        Click(dialog, ControlId::kExit);
        QVERIFY(WaitForRun(dialog));
        // Lets the delayed check above run if it is still queued, so that staleQuestion is final
        // when it is read.
        QCoreApplication::processEvents();

        // Without this the test would pass even if the question had never come up.
        QVERIFY(questionAsked);
        QCOMPARE(questionUpAt, QStringList());
        QVERIFY2(!staleQuestion, "the question outlived the run");
        QVERIFY(!openQuestion());
        QVERIFY(dialog.isVisible());
        // The silent run returns false, and the dialog adds no message of its own to that.
        QCOMPARE(messages.messages.size(), size_t{saysDone ? 1u : 0u});
    }

    // The status line tells of the last run until a field changes.
    void StatusIsClearedWhenAFieldChanges_data()
    {
        QTest::addColumn<int>("fieldId");
        for (int id : {ControlId::kInputPath, ControlId::kOutputPath, ControlId::kIdentifier,
                       ControlId::kReverseComplement})
            QTest::addRow("control %d", id) << id;
    }

    void StatusIsClearedWhenAFieldChanges()
    {
        QFETCH(int, fieldId);
        QTemporaryDir folder;
        FakeConversion conversion;
        conversion.script = [](MessageService& m) {
            m.SetStatusText("Done!");
            return true;
        };
        RUzurudAva dialog(conversion.Function());
        RecordingMessages messages;
        dialog.SetMessageService(&messages);
        Edit(dialog, ControlId::kInputPath)
            ->setText(WriteFile(folder.filePath(QStringLiteral("in.fas")), kFasta));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Convert(dialog);
        QCOMPARE(StatusLine(dialog)->text(), QStringLiteral("Done!"));

        // The field is changed by a key press, as a user would do it. Space toggles the check box,
        // a letter goes into an edit box.
        QWidget* field = dialog.Control(fieldId);
        field->setFocus();
        if (qobject_cast<QCheckBox*>(field))
            QTest::keyClick(field, Qt::Key_Space);
        else
            QTest::keyClick(field, Qt::Key_A);

        QCOMPARE(StatusLine(dialog)->text(), QString());
    }

    void UnreadableInputShowsOnlyTheDialogsMessage_data()
    {
        QTest::addColumn<QString>("inputName");
        QTest::addColumn<QString>("cause");  // the box's second line, after the path
        QTest::newRow("empty field") << QString() << QStringLiteral("No input file was given.");
        // These causes begin with a colon because they directly follow the path in the message:
        // the second line reads as the folder's path, "/missing.fas", then ": No such file or
        // directory". For an empty field there is no path, and the cause is the whole line.
        QTest::newRow("missing file")
            << QStringLiteral("missing.fas") << QStringLiteral(": No such file or directory");
        QTest::newRow("a folder") << QStringLiteral(".") << QStringLiteral(": Is a directory");
    }

    void UnreadableInputShowsOnlyTheDialogsMessage()
    {
        QFETCH(QString, inputName);
        QFETCH(QString, cause);
        QTemporaryDir folder;
        FakeConversion conversion;
        RecordingMessages messages;
        RUzurudAva dialog(conversion.Function());
        dialog.SetMessageService(&messages);
        if (!inputName.isEmpty()) Edit(dialog, ControlId::kInputPath)->setText(folder.filePath(inputName));
        Edit(dialog, ControlId::kOutputPath)->setText(folder.filePath(QStringLiteral("out.xls")));
        StatusLine(dialog)->setText(QStringLiteral("Done!"));  // left by an earlier run

        // A plain click instead of Convert: unreadable input is turned down within the handler, so
        // there is no run to wait for and the next check holds at once.
        Click(dialog, ControlId::kConvert);

        QVERIFY(!dialog.Converting());
        const QString path = inputName.isEmpty() ? QString() : folder.filePath(inputName);
        // The last part names the message's owner. This box belongs to the dialog, whereas
        // messages passed on from a run in the tests above have none.
        QCOMPARE(Describe(messages.messages),
                 QStringList{"[Unable to open input file\n" + path + cause + "|Error|error|dialog]"});
        // The input is opened before the conversion is called, so a failure there keeps it from
        // being called at all.
        QCOMPARE(conversion.calls.size(), size_t{0});
        QCOMPARE(ToStringList(messages.statuses), QStringList{"Conversion failed"});
        QCOMPARE(StatusLine(dialog)->text(), QStringLiteral("Conversion failed"));
        for (int id : kDisabledDuringARun) QVERIFY(dialog.Control(id)->isEnabled());
        // A refused start must not leave an empty table behind.
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("out.xls"))));
    }

    void EnterInAnyEditBoxConverts_data()
    {
        QTest::addColumn<int>("editId");
        QTest::addColumn<int>("key");
        for (int id : {ControlId::kInputPath, ControlId::kOutputPath, ControlId::kIdentifier}) {
            // Return and the keypad's Enter are different key codes in Qt, so each edit box is
            // tried with both.
            QTest::addRow("edit %d, Return", id) << id << int(Qt::Key_Return);
            QTest::addRow("edit %d, keypad Enter", id) << id << int(Qt::Key_Enter);
        }
    }

    void EnterInAnyEditBoxConverts()
    {
        QFETCH(int, editId);
        QFETCH(int, key);
        QTemporaryDir folder;
        FakeConversion conversion;
        RecordingMessages messages;
        RUzurudAva dialog(conversion.Function());
        dialog.SetMessageService(&messages);
        Edit(dialog, ControlId::kInputPath)
            ->setText(WriteFile(folder.filePath(QStringLiteral("in.fas")), kFasta));
        Edit(dialog, ControlId::kOutputPath)->setText(folder.filePath(QStringLiteral("out.xls")));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.Control(editId)->setFocus();

        QTest::keyClick(dialog.Control(editId), Qt::Key(key));
        QVERIFY(WaitForRun(dialog));

        QCOMPARE(conversion.calls.size(), size_t{1});
        QCOMPARE(Describe(messages.messages), QStringList());
        QVERIFY(dialog.isVisible());
    }

    void EscapeCloseBoxAndExitEndTheDialog_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape in an edit box") << QStringLiteral("escape");
        QTest::newRow("the close box") << QStringLiteral("close");
        QTest::newRow("Exit") << QStringLiteral("exit");
    }

    void EscapeCloseBoxAndExitEndTheDialog()
    {
        QFETCH(QString, how);
        FakeConversion conversion;
        RecordingMessages messages;
        RUzurudAva dialog(conversion.Function());
        dialog.SetMessageService(&messages);
        // Queued before exec, which blocks until the dialog closes; the action runs once the
        // dialog's own event loop is going.
        QTimer::singleShot(0, &dialog, [&] {
            if (how == QLatin1String("escape")) {
                dialog.Control(ControlId::kIdentifier)->setFocus();
                QTest::keyClick(dialog.Control(ControlId::kIdentifier), Qt::Key_Escape);
            } else if (how == QLatin1String("close")) {
                dialog.close();
            } else {
                Click(dialog, ControlId::kExit);
            }
        });
        // Ends the test instead of hanging should the dialog stay open.
        QTimer::singleShot(5000, &dialog, [&] { dialog.done(42); });

        // A dialog closed by the time limit returns 42 instead of Rejected and fails here.
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(conversion.calls.size(), size_t{0});
        QCOMPARE(Describe(messages.messages), QStringList());
    }

    void PickersFillTheirFieldOrLeaveItAlone_data()
    {
        QTest::addColumn<int>("buttonId");
        QTest::addColumn<int>("editId");
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("selected");
        // The list is compared whole and in order, so a file type added to the picker has to be
        // added here too. The filter expected to be selected is given by its text, not its
        // position.
        QTest::newRow("Open File...")
            << ControlId::kOpenFile << ControlId::kInputPath << int(FileRequest::Purpose::OpenExisting)
            << QStringList{"Fasta Files (*.fas *.fst *.fsa *.fasta *.fa *.fna *.ffn *.aln)",
                           "NEXUS Files (*.nex *.nexus *.nxs)",
                           "PHYLIP Files (*.phy *.phylip)",
                           "Clustal Files (*.aln *.clustal)",
                           "Compressed FASTA (*.gz *.xz *.bz2 *.zst)",
                           "All Files (*)"}
            << QStringLiteral("fas")
            << QStringLiteral("Fasta Files (*.fas *.fst *.fsa *.fasta *.fa *.fna *.ffn *.aln)");
        // Every table format; the .xls stays the default.
        QTest::newRow("Choose File...")
            << ControlId::kChooseFile << ControlId::kOutputPath << int(FileRequest::Purpose::Save)
            << QStringList{"Excel 97-2003 Workbook (*.xls)", "Excel Workbook (*.xlsx)",
                           "Tab-separated text (*.tsv)"}
            << QStringLiteral("xls") << QStringLiteral("Excel 97-2003 Workbook (*.xls)");
    }

    void PickersFillTheirFieldOrLeaveItAlone()
    {
        QFETCH(int, buttonId);
        QFETCH(int, editId);
        QFETCH(int, purpose);
        QFETCH(QStringList, filters);
        QFETCH(QString, suffix);
        QFETCH(QString, selected);
        FakeConversion conversion;
        FakeFilePicker picker;
        // The first click gets a path, the second an empty optional, which stands for a cancelled
        // picker.
        picker.answers = {QStringLiteral("/data/chosen file.ext"), std::nullopt};
        RUzurudAva dialog(conversion.Function());
        dialog.SetFilePicker(&picker);
        const QList<int> edits{ControlId::kInputPath, ControlId::kOutputPath, ControlId::kIdentifier};
        // Each field gets a different text, so a path put into the wrong field, or two fields
        // mixed up, shows in the comparison.
        for (int id : edits) Edit(dialog, id)->setText(QStringLiteral("typed %1").arg(id));

        Click(dialog, buttonId);
        for (int id : edits)
            QCOMPARE(Edit(dialog, id)->text(), id == editId ? QStringLiteral("/data/chosen file.ext")
                                                            : QStringLiteral("typed %1").arg(id));

        Click(dialog, buttonId);  // cancelled
        QCOMPARE(Edit(dialog, editId)->text(), QStringLiteral("/data/chosen file.ext"));

        QCOMPARE(picker.requests.size(), size_t{2});
        for (const FileRequest& request : picker.requests) {
            QCOMPARE(int(request.purpose), purpose);
            QCOMPARE(request.nameFilters, filters);
            QCOMPARE(request.defaultSuffix, suffix);
            // selectedFilter is an index into nameFilters. value() gives an empty string for an
            // index outside the list, so a wrong index fails the comparison instead of stopping
            // the program.
            QCOMPARE(request.nameFilters.value(request.selectedFilter), selected);
        }
        QCOMPARE(picker.owners[0], &dialog);
        QCOMPARE(conversion.calls.size(), size_t{0});
    }

    // A name chosen without extension gets the save picker's; the input
    // picker's answer is taken as it is.
    void ChosenOutputNameGetsTheDefaultSuffix_data()
    {
        QTest::addColumn<int>("buttonId");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no extension")
            << ControlId::kChooseFile << QStringLiteral("/data/noext") << QStringLiteral("/data/noext.xls");
        // The dot in "v1.2" belongs to the folder. Only the part after the last slash decides
        // whether the name has an extension.
        QTest::newRow("a dot in the folder only")
            << ControlId::kChooseFile << QStringLiteral("/data/v1.2/table")
            << QStringLiteral("/data/v1.2/table.xls");
        QTest::newRow("already .xls") << ControlId::kChooseFile << QStringLiteral("/data/table.xls")
                                      << QStringLiteral("/data/table.xls");
        // Any extension the user gave is kept, even one that is no table format; ".xls" is added
        // only where there is none, so this does not become "table.old.xls".
        QTest::newRow("another extension") << ControlId::kChooseFile << QStringLiteral("/data/table.old")
                                           << QStringLiteral("/data/table.old");
        QTest::newRow("input without extension")
            << ControlId::kOpenFile << QStringLiteral("/data/noext") << QStringLiteral("/data/noext");
    }

    void ChosenOutputNameGetsTheDefaultSuffix()
    {
        QFETCH(int, buttonId);
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        FakeConversion conversion;
        FakeFilePicker picker;
        picker.answers = {chosen};
        RUzurudAva dialog(conversion.Function());
        dialog.SetFilePicker(&picker);

        Click(dialog, buttonId);

        // The table names only the button; the field to look at follows from it.
        const int editId =
            buttonId == ControlId::kChooseFile ? ControlId::kOutputPath : ControlId::kInputPath;
        QCOMPARE(Edit(dialog, editId)->text(), shown);
    }

    // A path typed straight into the output field is used exactly as typed.
    void TypedOutputPathIsKeptAsTyped()
    {
        QTemporaryDir folder;
        FakeConversion conversion;
        RUzurudAva dialog(conversion.Function());
        Edit(dialog, ControlId::kInputPath)
            ->setText(WriteFile(folder.filePath(QStringLiteral("in.fas")), kFasta));
        // The picker would turn this name into "noext.xls". Typed into the field, it has to reach
        // the conversion as "noext".
        Edit(dialog, ControlId::kOutputPath)->setText(folder.filePath(QStringLiteral("noext")));

        Convert(dialog);

        QCOMPARE(conversion.calls.size(), size_t{1});
        QCOMPARE(QString::fromStdString(conversion.calls[0].outputPath),
                 folder.filePath(QStringLiteral("noext")));
    }

    void DroppedFileGivesItsPath_data()
    {
        QTest::addColumn<int>("editId");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("text");
        // The space and the umlaut are percent-encoded in the URL's encoded form, so the field
        // shows the expected text only if the drop is turned back into a local path.
        const QUrl file = QUrl::fromLocalFile(QStringLiteral("/data/field season/cytb ä.fas"));
        QTest::newRow("input") << ControlId::kInputPath << QList<QUrl>{file}
                               << QStringLiteral("/data/field season/cytb ä.fas");
        QTest::newRow("output") << ControlId::kOutputPath << QList<QUrl>{file}
                                << QStringLiteral("/data/field season/cytb ä.fas");
        // With two files there is no telling which one is meant, so the field keeps its text.
        QTest::newRow("two files") << ControlId::kInputPath
                                   << QList<QUrl>{file, QUrl::fromLocalFile(QStringLiteral("/b.fas"))}
                                   << QStringLiteral("typed");
        QTest::newRow("a web address")
            << ControlId::kInputPath << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.fas"))}
            << QStringLiteral("typed");
    }

    void DroppedFileGivesItsPath()
    {
        QFETCH(int, editId);
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, text);
        FakeConversion conversion;
        RUzurudAva dialog(conversion.Function());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* edit = Edit(dialog, editId);
        // The old text tells the outcomes apart: an accepted drop replaces it entirely instead of
        // being inserted into it, and a refused one leaves it.
        edit->setText(QStringLiteral("typed"));
        QMimeData data;
        data.setUrls(urls);
        const QPoint centre = edit->rect().center();

        // The events are sent straight to the edit box, in the order of a real drag: it enters
        // first, then comes the drop.
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);

        QCOMPARE(edit->text(), text);
        // Dropping a file fills the field but does not start a conversion.
        QCOMPARE(conversion.calls.size(), size_t{0});
    }

    void FileDialogIsSetUpFromTheRequest()
    {
        // The preferred filter stands second on purpose. With index 1 in the request, a dialog
        // that ignored the index and kept the first filter would fail.
        const QStringList filters{"Excel Workbook (*.xlsx)", "Excel 97-2003 Workbook (*.xls)"};
        QFileDialog save;
        ConfigureFileDialog(save, {FileRequest::Purpose::Save, filters, QStringLiteral("xls"), 1});
        QCOMPARE(save.acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(save.fileMode(), QFileDialog::AnyFile);
        QVERIFY2(!save.testOption(QFileDialog::DontConfirmOverwrite), "replacing a file must be confirmed");
        QVERIFY(!save.testOption(QFileDialog::ReadOnly));
        QCOMPARE(save.nameFilters(), filters);
        QCOMPARE(save.selectedNameFilter(), filters.at(1));
        QCOMPARE(save.defaultSuffix(), QStringLiteral("xls"));

        QFileDialog open;
        // The selected filter is left out of this request, and the file mode asks for a file that
        // exists, where saving accepts any name.
        ConfigureFileDialog(
            open, {FileRequest::Purpose::OpenExisting, {"Fasta Files (*.fas)"}, QStringLiteral("fas")});
        QCOMPARE(open.acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(open.fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(open.defaultSuffix(), QStringLiteral("fas"));
    }

    // Qt's own save picker, as set up: a name typed without extension comes
    // back with the extension of the filter the user selected, the default
    // suffix when none was.
    void SavePickerAddsTheSuffixToATypedName_data()
    {
        // The number is a position in the filter list of the test below: 0 is .xlsx, 1 is .xls, 2
        // is .tsv.
        QTest::addColumn<int>("chosenFilter");  // -1: the user selects none
        QTest::addColumn<QString>("expected");
        QTest::newRow("as offered") << -1 << QStringLiteral("noext.xls");
        QTest::newRow("xlsx") << 0 << QStringLiteral("noext.xlsx");
        QTest::newRow("tsv") << 2 << QStringLiteral("noext.tsv");
        QTest::newRow("back to xls") << 1 << QStringLiteral("noext.xls");
    }

    void SavePickerAddsTheSuffixToATypedName()
    {
        QFETCH(int, chosenFilter);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        QFileDialog save;
        // The test works on the dialog's own child widgets, which a native dialog of the platform
        // would not offer.
        save.setOption(QFileDialog::DontUseNativeDialog);
        ConfigureFileDialog(save, {FileRequest::Purpose::Save,
                                   {"Excel Workbook (*.xlsx)", "Excel 97-2003 Workbook (*.xls)",
                                    "Tab-separated text (*.tsv)"},
                                   QStringLiteral("xls"),
                                   1});
        save.setDirectory(folder.path());
        if (chosenFilter >= 0) {
            // Both this name and the one of the edit box below are object names inside Qt's
            // dialog. Should they differ, the check right after fails instead of a null pointer
            // being used.
            auto* types = save.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            // As the user chooses: the list shows the filter and says it was
            // activated, by number and by text. Away first, so that coming back is a choice.
            for (const int index : chosenFilter == 1 ? QList<int>{0, 1} : QList<int>{chosenFilter}) {
                // Setting the index from code does not emit the signals of a user's choice, so
                // they are emitted by hand. For .xls, which is already selected, the list is {0,
                // 1}: to .xlsx and back.
                types->setCurrentIndex(index);
                emit types->activated(index);
                emit types->textActivated(types->itemText(index));
            }
        }
        auto* name = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("noext"));

        // Called through the base class, where accept is public. It is virtual, so QFileDialog's
        // own version still runs, and that is what completes the name.
        static_cast<QDialog&>(save).accept();  // protected in QFileDialog

        QCOMPARE(save.result(), int(QDialog::Accepted));
        // The full path is compared, so the name also has to land in the folder set above.
        QCOMPARE(save.selectedFiles(), QStringList{folder.filePath(expected)});
    }

    void FilterSuffixIsTheFirstPatternsExtension()
    {
        // One pattern, several patterns, and one without an extension. Of several the first
        // counts, and "*" alone gives an empty string, not a star.
        QCOMPARE(FilterSuffix(QStringLiteral("Excel Workbook (*.xlsx)")), QStringLiteral("xlsx"));
        QCOMPARE(FilterSuffix(QStringLiteral("Fasta Files (*.fas *.fst)")), QStringLiteral("fas"));
        QCOMPARE(FilterSuffix(QStringLiteral("All Files (*)")), QString());
    }
};

// Stands after the class, which has to be complete here. Q_OBJECT in a .cpp file also needs the
// generated .moc file included below the class.
ROZIDEVE_REGISTER_QT_TEST(DialogHandlersTest)

#include "dialog_handlers_test.moc"
