// The message boxes the user sees: text, title, icon and owner.

#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <new>

#include "app/converter_dialog.h"
#include "app/dialog_template.h"
#include "app/message_box_service.h"
#include "tests/app/support/dialog_runs.h"
#include "tests/app/support/modal_box_catcher.h"
#include "tests/app/support/qt_test_registry.h"
#include "tests/app/support/run_latch.h"

using namespace Rozideve;
using rozideve_app_test::ModalBoxCatcher;
using rozideve_app_test::RunLatch;
using rozideve_app_test::WaitForRun;

// The first test calls MessageBoxService directly over a plain widget. The others build a real
// dialog around a conversion lambda and click its Convert or Exit control. A ModalBoxCatcher has
// to exist before the step that opens a box, since it records the box and dismisses it. The checks
// then read the catcher's list, after WaitForRun where the boxes come from a run.
class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void BoxesShowTextTitleIconAndOwner_data()
    {
        // Owner and icon travel as int, and the test casts them back to MessageOwner and
        // MessageIcon.
        QTest::addColumn<int>("owner");
        QTest::addColumn<int>("icon");
        // What goes in is bytes and what is expected on screen is a QString, so the rows also pin
        // how the service decodes the text.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<int>("shownIcon");
        // This row alone names the dialog as owner. The parent expected for it is worked out in
        // the test, not held in a column.
        QTest::newRow("owned error") << int(MessageOwner::Dialog) << int(MessageIcon::Error)
                                     << QByteArray("Unable to open input file") << QByteArray("Error")
                                     << QStringLiteral("Unable to open input file")
                                     << int(QMessageBox::Critical);
        QTest::newRow("success") << int(MessageOwner::None) << int(MessageIcon::Information)
                                 << QByteArray("File sucessfully converted") << QByteArray("Complete")
                                 << QStringLiteral("File sucessfully converted")
                                 << int(QMessageBox::Information);
        QTest::newRow("warning") << int(MessageOwner::None) << int(MessageIcon::Warning)
                                 << QByteArray("Some records were skipped") << QByteArray("Warning")
                                 << QStringLiteral("Some records were skipped") << int(QMessageBox::Warning);
        // The bytes c3 bc are ü in UTF-8. The escape \xbc ends at the "l" because that is no hex
        // digit; a letter from a to f there would be swallowed and would need a split literal. The
        // tags must come back as typed, which fits the check for Qt::PlainText.
        QTest::newRow("path in UTF-8, two lines, markup shown as typed")
            << int(MessageOwner::None) << int(MessageIcon::Error)
            << QByteArray(
                   "Error writing file at /tmp/<b>M\xc3\xbcller</b>.xls\nMake sure the folder exists, and is "
                   "not currently open.")
            << QByteArray("Error")
            << QStringLiteral(
                   "Error writing file at /tmp/<b>Müller</b>.xls\nMake sure the folder exists, and is "
                   "not currently open.")
            << int(QMessageBox::Critical);
        // A lone e9 is an incomplete UTF-8 sequence, and a plain UTF-8 decode would show a
        // replacement character. The row expects é, which is what the byte e9 means in Latin-1.
        QTest::newRow("a byte that is not UTF-8 still shows")
            << int(MessageOwner::None) << int(MessageIcon::Error)
            << QByteArray("Unhandled base identifier \xe9") << QByteArray("Error")
            << QStringLiteral("Unhandled base identifier é") << int(QMessageBox::Critical);
    }

    void BoxesShowTextTitleIconAndOwner()
    {
        QFETCH(int, owner);
        QFETCH(int, icon);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, title);
        QFETCH(QString, shownText);
        QFETCH(int, shownIcon);
        QWidget dialog;
        dialog.show();
        // The service gets the widget in every row, so the rows with MessageOwner::None show that
        // it leaves the parent null even though it has a window to use.
        MessageBoxService service(&dialog);
        ModalBoxCatcher catcher;

        service.ShowMessage(MessageOwner(owner), text.toStdString(), title.toStdString(), MessageIcon(icon));

        // QCOMPARE returns from the test when it fails, so boxes[0] below is not read from an
        // empty list.
        QCOMPARE(catcher.boxes.size(), size_t{1});
        const auto& box = catcher.boxes[0];
        QCOMPARE(box.text, shownText);
        QCOMPARE(box.title, QString::fromUtf8(title));
        QCOMPARE(int(box.icon), shownIcon);
        QCOMPARE(box.parent, MessageOwner(owner) == MessageOwner::Dialog ? &dialog : nullptr);
        QCOMPARE(box.textFormat, Qt::PlainText);
        QCOMPARE(box.modality, Qt::ApplicationModal);
    }

    // Through the dialog's own wiring, with no test service in between.
    void UnreadableInputBoxIsOwnedByTheDialog()
    {
        // The input path is left empty, so the click has to end in the refusal. The flag proves
        // that the conversion function was not reached, and no wait follows because no run starts.
        bool converted = false;
        RUzurudAva dialog([&](ByteSource&, const ConversionOptions&, MessageService&) {
            converted = true;
            return true;
        });
        dialog.show();
        ModalBoxCatcher catcher;

        QTest::mouseClick(dialog.Control(ControlId::kConvert), Qt::LeftButton);

        QCOMPARE(catcher.boxes.size(), size_t{1});
        QCOMPARE(catcher.boxes[0].text,
                 QStringLiteral("Unable to open input file\nNo input file was given."));
        QCOMPARE(catcher.boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(catcher.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(catcher.boxes[0].parent, &dialog);
        QVERIFY(!converted);
    }

    // The run's boxes through the dialog have no owner window. They come
    // from the dialog's thread, one at a time in the order the run shows
    // them, and the run waits for each to be dismissed.
    void RunBoxesThroughTheDialogHaveNoOwner()
    {
        std::vector<size_t> boxesSeenByTheRun;
        // The lambda needs the catcher, but the catcher is made only after the dialog is shown.
        // The pointer bridges the two and must be set before the click that starts the run.
        ModalBoxCatcher* seen = nullptr;
        RUzurudAva dialog([&](ByteSource&, const ConversionOptions&, MessageService& messages) {
            messages.ShowMessage(MessageOwner::None, "Unhandled base identifier X", "Error",
                                 MessageIcon::Error);
            // Read straight after ShowMessage returns, the count shows whether the call waited: 1
            // after the first box and 2 after the second. A call that only queued its box could
            // still read 0 here.
            boxesSeenByTheRun.push_back(seen->boxes.size());
            messages.ShowMessage(MessageOwner::None, "File sucessfully converted", "Complete",
                                 MessageIcon::Information);
            boxesSeenByTheRun.push_back(seen->boxes.size());
            return true;
        });
        // The input must be a file that opens, or the dialog refuses before the run. Its content
        // does not matter, because the lambda ignores the source.
        qobject_cast<QLineEdit*>(dialog.Control(ControlId::kInputPath))
            ->setText(QStringLiteral(ROZIDEVE_APP_TEST_DIR "/CMakeLists.txt"));
        dialog.show();
        ModalBoxCatcher catcher;
        seen = &catcher;

        QTest::mouseClick(dialog.Control(ControlId::kConvert), Qt::LeftButton);
        QVERIFY(WaitForRun(dialog));

        QCOMPARE(catcher.boxes.size(), size_t{2});
        QCOMPARE(catcher.boxes[0].text, QStringLiteral("Unhandled base identifier X"));
        QCOMPARE(catcher.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(catcher.boxes[1].text, QStringLiteral("File sucessfully converted"));
        QCOMPARE(catcher.boxes[1].icon, QMessageBox::Information);
        for (const auto& box : catcher.boxes) {
            QCOMPARE(box.parent, nullptr);
            QVERIFY(box.onGuiThread);
        }
        // The parentheses around the vector keep the comma in {1, 2} from splitting the macro's
        // arguments.
        QCOMPARE(boxesSeenByTheRun, (std::vector<size_t>{1, 2}));
    }

    // Memory that runs out in the run, off the GUI thread, is told in a box
    // and ends the run as failed, not the program.
    void RunOutOfMemoryIsToldInABox()
    {
        // The return type is spelled out because a body that only throws would be deduced as void.
        RUzurudAva dialog(
            [&](ByteSource&, const ConversionOptions&, MessageService&) -> bool { throw std::bad_alloc(); });
        // The flag converted starts as true, so only a signal that carries false can satisfy the
        // last check; finished shows separately that the signal came.
        bool finished = false, converted = true;
        QObject::connect(&dialog, &RUzurudAva::conversionFinished, [&](bool ok) {
            finished = true;
            converted = ok;
        });
        qobject_cast<QLineEdit*>(dialog.Control(ControlId::kInputPath))
            ->setText(QStringLiteral(ROZIDEVE_APP_TEST_DIR "/CMakeLists.txt"));
        dialog.show();
        ModalBoxCatcher catcher;

        QTest::mouseClick(dialog.Control(ControlId::kConvert), Qt::LeftButton);
        QVERIFY(WaitForRun(dialog));

        QCOMPARE(catcher.boxes.size(), size_t{1});
        QCOMPARE(catcher.boxes[0].text,
                 QStringLiteral("Not enough memory to convert the file, cannot continue.\nClose other "
                                "programs, or convert on a computer with more memory."));
        QCOMPARE(catcher.boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(catcher.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(finished);
        QVERIFY(!converted);
    }

    // The question during a run is the dialog's, and No is its safe answer.
    void ClosingDuringARunAsksInABox()
    {
        // The latch and the flag are declared before the dialog, so they outlive it and the run
        // that refers to them.
        RunLatch latch;
        bool stopRequested = false;
        RUzurudAva dialog([&](ByteSource&, const ConversionOptions&, MessageService& m) {
            latch.Hold();
            // The question is asked only after the release, when the box has already been
            // answered, so it sees the outcome of that answer.
            stopRequested = m.StopRequested();
            return true;
        });
        // A failed check must not leave the run held while the dialog waits for it.
        const auto releaseRun = qScopeGuard([&] { latch.Release(); });
        qobject_cast<QLineEdit*>(dialog.Control(ControlId::kInputPath))
            ->setText(QStringLiteral(ROZIDEVE_APP_TEST_DIR "/CMakeLists.txt"));
        dialog.show();
        QTest::mouseClick(dialog.Control(ControlId::kConvert), Qt::LeftButton);
        // Without this wait the click on Exit could come before the run has begun, and there would
        // be no reason for a question.
        QVERIFY(latch.WaitUntilHeld());
        ModalBoxCatcher catcher;  // dismisses the box with Escape

        QTest::mouseClick(dialog.Control(ControlId::kExit), Qt::LeftButton);

        QCOMPARE(catcher.boxes.size(), size_t{1});
        const auto& box = catcher.boxes[0];
        QCOMPARE(box.text, QStringLiteral("A conversion is running. Stop it and close?"));
        QVERIFY(box.informativeText.contains(QStringLiteral("stays as it was")));
        QCOMPARE(box.title, QStringLiteral("Rozideve"));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.parent, &dialog);
        // The run has to be let go before the wait, which could not end otherwise. The guard
        // releases again on leaving, so a second Release has to be harmless.
        latch.Release();
        QVERIFY(WaitForRun(dialog));
        // Escape has to count as No: the run was not asked to stop, and the dialog is still open
        // after it.
        QVERIFY(!stopRequested);
        QVERIFY(dialog.isVisible());
    }
};

ROZIDEVE_REGISTER_QT_TEST(MessageBoxTest)

#include "message_box_test.moc"
