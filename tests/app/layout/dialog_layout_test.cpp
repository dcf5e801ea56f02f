// The dialog as built from template 102: controls, tab order, geometry for
// several fonts. scripts/dialog-picture.sh saves a picture of it for review.

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/converter_dialog.h"
#include "app/dialog_template.h"
#include "app/dialog_unit_layout.h"
#include "tests/app/support/qt_test_registry.h"

using namespace Rozideve;

namespace {

// Stands in for the conversion in each dialog built here. It ignores its arguments and reports
// failure, so a dialog can be built without any input to read.
bool NoConversion(ByteSource&, const ConversionOptions&, MessageService&)
{
    return false;
}

// The pixel width a control needs so that its text shows whole, measured
// independently of the dialog's own layout code.
int TextWidthNeeded(QWidget* control, const QString& text)
{
    // The control's own font is used, so a font that differs from the dialog's is still measured
    // correctly.
    const QFontMetrics metrics(control->font());
    // A check box also needs room for its indicator and the gap beside it, so its size hint is
    // taken and the text argument plays no part.
    if (auto* check = qobject_cast<QCheckBox*>(control)) return check->sizeHint().width();
    // The 8 pixels leave room for the button's frame on both sides of the text.
    if (qobject_cast<QPushButton*>(control)) return metrics.horizontalAdvance(text) + 8;
    return metrics.horizontalAdvance(text);
}

}  // namespace

// The tests fall into two groups. Those that build a dialog compare its live widgets with the
// template table, index by index, and the last two feed small hand-made templates to LayOutDialog
// and check exact pixel numbers without any window.
class DialogLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void StartsAsTheTemplateSays()
    {
        RUzurudAva dialog(NoConversion);
        dialog.show();
        // Visibility and focus are settled only once the window is on screen, and both are checked
        // below.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QCOMPARE(dialog.windowTitle(), QStringLiteral("Rozideve"));
        const auto& table = ConverterDialogTemplate().controls;
        // The loop uses one index for both lists, so equal sizes are checked first; a failed check
        // returns from the test before the loop runs.
        QCOMPARE(dialog.Controls().size(), table.size());
        for (size_t i = 0; i < table.size(); ++i) {
            QWidget* control = dialog.Controls()[i];
            const QString text = QString::fromLatin1(table[i].text);
            switch (table[i].kind) {
                case ControlKind::DefaultButton:
                case ControlKind::Button: {
                    auto* button = qobject_cast<QPushButton*>(control);
                    // QVERIFY leaves the test function on failure, so a control of the wrong class
                    // ends the test here instead of being used through a null pointer below. The
                    // other cases rely on the same rule.
                    QVERIFY(button);
                    QCOMPARE(button->text(), text);
                    // One comparison covers both button kinds: a default button must report true
                    // and a plain one false.
                    QCOMPARE(button->isDefault(), table[i].kind == ControlKind::DefaultButton);
                    break;
                }
                case ControlKind::CheckBox:
                    QVERIFY(qobject_cast<QCheckBox*>(control));
                    QCOMPARE(qobject_cast<QCheckBox*>(control)->text(), text);
                    QVERIFY(!qobject_cast<QCheckBox*>(control)->isChecked());
                    break;
                case ControlKind::Edit:
                    QVERIFY(qobject_cast<QLineEdit*>(control));
                    QCOMPARE(qobject_cast<QLineEdit*>(control)->text(), QString());
                    break;
                case ControlKind::Static:
                    QVERIFY(qobject_cast<QLabel*>(control));
                    QCOMPARE(qobject_cast<QLabel*>(control)->text(), text);
                    // With plain text a label shows its characters as they stand; Qt's automatic
                    // format could read some of them as markup.
                    QCOMPARE(qobject_cast<QLabel*>(control)->textFormat(), Qt::PlainText);
                    break;
                case ControlKind::ProgressBar:
                    QVERIFY(qobject_cast<QProgressBar*>(control));
                    // Shown during runs only.
                    QVERIFY(!control->isVisible());
                    break;
            }
        }
        QCOMPARE(qobject_cast<QLabel*>(dialog.Control(ControlId::kStatusLine))->text(), QString());
        QCOMPARE(QApplication::focusWidget(), dialog.Control(ControlId::kConvert));

        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

        QVERIFY(dialog.windowIcon().availableSizes().contains(QSize(256, 256)));
        const QImage icon(QStringLiteral(":/rozideve/rozideve.png"));
        QCOMPARE(icon.size(), QSize(256, 256));
        QVERIFY(icon.hasAlphaChannel());
        QCOMPARE(icon.depth(), 32);
    }

    void TabOrderFollowsTheTemplate()
    {
        RUzurudAva dialog(NoConversion);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QList<QWidget*> expected;
        // The list starts at Convert, which has the focus when the dialog opens and is also where
        // the walk below begins.
        for (int id :
             {ControlId::kConvert, ControlId::kExit, ControlId::kReverseComplement, ControlId::kInputPath,
              ControlId::kOpenFile, ControlId::kChooseFile, ControlId::kOutputPath, ControlId::kIdentifier})
            expected << dialog.Control(id);
        // Then the row below the template; the closed panel's controls are hidden.
        expected << dialog.DisclosureButton();

        QList<QWidget*> visited;
        QWidget* widget = dialog.Control(ControlId::kConvert);
        // Qt's focus chain is a ring, so the walk ends when it is back at Convert. The size check
        // stops it earlier once it has one stop too many: with 9 expected, a tenth is recorded and
        // makes the comparison fail.
        do {
            // The chain also holds widgets that Tab skips, such as labels and hidden controls, so
            // only visible ones that accept Tab focus count.
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible()) visited << widget;
            widget = widget->nextInFocusChain();
        } while (widget != dialog.Control(ControlId::kConvert) && visited.size() <= expected.size());
        QCOMPARE(visited, expected);
    }

    // Qt Test pairs this with the test of the same name without the suffix and runs that test once
    // per row.
    void NoTextIsCutAndTheArrangementHolds_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::newRow("desktop font") << QApplication::font();
        QFont small = QApplication::font();
        small.setPointSize(7);
        QTest::newRow("7 pt") << small;
        QFont large = QApplication::font();
        large.setPointSize(16);
        QTest::newRow("16 pt") << large;
        // If this family is not installed, Qt picks a substitute and the row runs with that.
        QTest::newRow("monospace 11 pt") << QFont(QStringLiteral("DejaVu Sans Mono"), 11);
        QFont bold = QApplication::font();
        bold.setBold(true);
        // 130 percent widens each character's advance by about a third on top of the bold face,
        // which puts pressure on the widths but not on the heights.
        bold.setLetterSpacing(QFont::PercentageSpacing, 130);
        QTest::newRow("bold, spaced") << bold;
    }

    void NoTextIsCutAndTheArrangementHolds()
    {
        QFETCH(QFont, font);
        RUzurudAva dialog(NoConversion);
        dialog.setFont(font);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        const auto& table = ConverterDialogTemplate().controls;
        const auto& controls = dialog.Controls();
        const QFontMetrics metrics(dialog.font());
        for (size_t i = 0; i < table.size(); ++i) {
            const QRect r = controls[i]->geometry();
            const QString what = QStringLiteral("control %1 \"%2\" at %3,%4 %5x%6")
                                     .arg(table[i].id)
                                     .arg(QLatin1String(table[i].text))
                                     .arg(r.x())
                                     .arg(r.y())
                                     .arg(r.width())
                                     .arg(r.height());
            QVERIFY2(dialog.rect().contains(r),
                     qPrintable(what + QStringLiteral(" sticks out of the dialog")));
            const QString text = QString::fromLatin1(table[i].text);
            if (!text.isEmpty())
                QVERIFY2(r.width() >= TextWidthNeeded(controls[i], text),
                         qPrintable(what + QStringLiteral(" cuts its text")));
            if (table[i].kind == ControlKind::Static)
                QVERIFY2(r.height() >= metrics.height() - 1,
                         qPrintable(what + QStringLiteral(" is too low")));

            // Each pair is visited from both sides, so the two order checks need to look in one
            // direction only.
            for (size_t j = 0; j < table.size(); ++j) {
                if (i == j) continue;
                const QRect o = controls[j]->geometry();
                QVERIFY2(!r.intersects(o), qPrintable(what + QStringLiteral(" overlaps control %1").arg(j)));
                // Controls that the template places left of one another must stay so, whatever row
                // they are on. QRect::right() is x + width - 1, so touching is allowed: a control
                // at 2 with width 10 ends at 11 and its neighbour may start at 12.
                if (table[i].x + table[i].width <= table[j].x)
                    QVERIFY2(r.right() < o.left(),
                             qPrintable(what + QStringLiteral(" is no longer left of %1").arg(j)));
                if (table[i].y + table[i].height <= table[j].y)
                    QVERIFY2(r.bottom() < o.top(),
                             qPrintable(what + QStringLiteral(" is no longer above %1").arg(j)));
            }
        }
        // The status line takes every status text whole.
        auto* status = dialog.Control(ControlId::kStatusLine);
        // The label starts out empty, so the text check in the loop above has nothing to measure
        // for it.
        for (const char* text : {"Reading...", "Processing...", "Writing...", "Done!", "Conversion failed"})
            QVERIFY(status->width() >= metrics.horizontalAdvance(QLatin1String(text)));
    }

    // Controls whose texts fit keep the place the template gives them.
    void UntouchedControlsSitAtTheirDialogUnits()
    {
        // The dialog is never shown here, so its geometry must already be set when the constructor
        // returns.
        RUzurudAva dialog(NoConversion);
        const QFontMetricsF metrics(dialog.font());
        // A horizontal unit is a quarter of the average letter width, taken over the 52 letters; a
        // vertical unit is an eighth of the font height.
        const double unitX = metrics.horizontalAdvance(
                                 QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                             52 / 4;
        const double unitY = metrics.height() / 8;
        const QRect input = dialog.Control(ControlId::kInputPath)->geometry();
        QCOMPARE(input.x(), qRound(7 * unitX));
        QCOMPARE(input.y(), qRound(18 * unitY));
        // The width is the distance between two rounded edges, 7 and 7 + 186 = 193, not the
        // rounded width.
        QCOMPARE(input.width(), qRound(193 * unitX) - qRound(7 * unitX));
        QCOMPARE(input.height(), qRound(30 * unitY) - qRound(18 * unitY));
        // The template's area; the disclosure row follows below it.
        QCOMPARE(dialog.DisclosureButton()->y(), qRound(106 * unitY));
        // Only a lower bound, because a control widened for its text may widen the dialog too.
        QVERIFY(dialog.width() >= qRound(268 * unitX));
    }

    void WideningMovesNeighboursAndGrowsTheDialog_data()
    {
        // Template: A and B side by side on one row, C alone below; one pixel per unit.
        QTest::addColumn<QList<int>>("needed");
        QTest::addColumn<QList<int>>("xs");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("dialogWidth");
        // A needed width at or below the template's, such as 0 or 3 against 10, leaves the control
        // as it is. In each row the dialog ends 6 past the rightmost control, as in the template:
        // 30 - (14 + 10).
        QTest::newRow("everything fits")
            << QList<int>{10, 0, 3} << QList<int>{2, 14, 2} << QList<int>{10, 10, 10} << 30;
        // A grows by 5, so B moves from 14 to 19 and the dialog from 30 to 35. C, on its own row,
        // stays put.
        QTest::newRow("A pushes B") << QList<int>{15, 0, 0} << QList<int>{2, 19, 2} << QList<int>{15, 10, 10}
                                    << 35;
        QTest::newRow("A pushes a wider B")
            << QList<int>{15, 12, 0} << QList<int>{2, 19, 2} << QList<int>{15, 12, 10} << 37;
        // C now ends at 2 + 30 = 32, and the margin of 6 makes the dialog 38 wide. A and B keep
        // their places although C passes below them.
        QTest::newRow("C grows past the right edge")
            << QList<int>{0, 0, 30} << QList<int>{2, 14, 2} << QList<int>{10, 10, 30} << 38;
    }

    void WideningMovesNeighboursAndGrowsTheDialog()
    {
        // The names and types fetched must match the columns added in the data function.
        QFETCH(QList<int>, needed);
        QFETCH(QList<int>, xs);
        QFETCH(QList<int>, widths);
        QFETCH(int, dialogWidth);
        const TemplateControl controls[] = {
            {1, ControlKind::Static, "A", 2, 0, 10, 8},
            {2, ControlKind::Static, "B", 14, 0, 10, 8},
            {3, ControlKind::Static, "C", 2, 10, 10, 8},
        };
        const DialogTemplate dialog{"T", 30, 20, controls};
        const std::vector<int> neededWidths(needed.begin(), needed.end());
        const DialogGeometry geometry = LayOutDialog(dialog, FontUnits{4, 8}, neededWidths);
        QCOMPARE(geometry.width, dialogWidth);
        // Widening works across only: the height and each control's y and height stay at the
        // template's values.
        QCOMPARE(geometry.height, 20);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(geometry.controls[i].x, xs[i]);
            QCOMPARE(geometry.controls[i].width, widths[i]);
            QCOMPARE(geometry.controls[i].y, controls[i].y);
            QCOMPARE(geometry.controls[i].height, 8);
        }
    }

    void ConvertsEdgesWithTheFontUnits()
    {
        const TemplateControl controls[] = {{1, ControlKind::Edit, "", 7, 18, 186, 12}};
        const DialogTemplate dialog{"T", 268, 106, controls};
        // Average width 6.5 px, height 15 px: 1.625 px across and 1.875 px down per unit.
        const DialogGeometry geometry = LayOutDialog(dialog, FontUnits{6.5, 15}, {});
        QCOMPARE(geometry.width, 436);              // 268 * 1.625 = 435.5
        QCOMPARE(geometry.height, 199);             // 106 * 1.875 = 198.75
        QCOMPARE(geometry.controls[0].x, 11);       // 11.375
        QCOMPARE(geometry.controls[0].y, 34);       // 33.75
        QCOMPARE(geometry.controls[0].width, 303);  // 313.625 - 11.375, edges rounded: 314 - 11
        // Rounding the size itself would give other results: 12 * 1.875 = 22.5 becomes 23, and 186
        // * 1.625 = 302.25 becomes 302. Rounding edges makes controls that share an edge in the
        // template meet at the same pixel.
        QCOMPARE(geometry.controls[0].height, 22);  // 56.25 - 33.75, edges rounded: 56 - 34
    }
};

ROZIDEVE_REGISTER_QT_TEST(DialogLayoutTest)

#include "dialog_layout_test.moc"
