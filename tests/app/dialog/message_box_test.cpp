// The message boxes the user sees: text, title, icon and owner.

#include <QLineEdit>
#include <QTest>

#include "app/converter_dialog.h"
#include "app/dialog_template.h"
#include "app/message_box_service.h"
#include "tests/app/support/modal_box_catcher.h"
#include "tests/app/support/qt_test_registry.h"

using namespace Rozideve;
using rozideve_app_test::ModalBoxCatcher;

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void BoxesShowTextTitleIconAndOwner_data()
    {
        QTest::addColumn<int>("owner");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<int>("shownIcon");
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
        MessageBoxService service(&dialog);
        ModalBoxCatcher catcher;

        service.ShowMessage(MessageOwner(owner), text.toStdString(), title.toStdString(), MessageIcon(icon));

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
        bool converted = false;
        RUzurudAva dialog([&](ByteSource&, const std::string&, const std::string&, bool, MessageService&) {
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

    // The run's boxes through the dialog have no owner window.
    void RunBoxesThroughTheDialogHaveNoOwner()
    {
        RUzurudAva dialog(
            [](ByteSource&, const std::string&, const std::string&, bool, MessageService& messages) {
                messages.ShowMessage(MessageOwner::None, "File sucessfully converted", "Complete",
                                     MessageIcon::Information);
                return true;
            });
        qobject_cast<QLineEdit*>(dialog.Control(ControlId::kInputPath))
            ->setText(QStringLiteral(ROZIDEVE_APP_TEST_DIR "/CMakeLists.txt"));
        dialog.show();
        ModalBoxCatcher catcher;

        QTest::mouseClick(dialog.Control(ControlId::kConvert), Qt::LeftButton);

        QCOMPARE(catcher.boxes.size(), size_t{1});
        QCOMPARE(catcher.boxes[0].text, QStringLiteral("File sucessfully converted"));
        QCOMPARE(catcher.boxes[0].icon, QMessageBox::Information);
        QCOMPARE(catcher.boxes[0].parent, nullptr);
    }
};

ROZIDEVE_REGISTER_QT_TEST(MessageBoxTest)

#include "message_box_test.moc"
