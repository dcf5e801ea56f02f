// The row below the template and the panel it opens, for several fonts: the
// template's controls stay where they are, nothing is cut, clipped or
// overlaps, with the panel closed and open at each of its tabs.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/analysis_panel.h"
#include "app/converter_dialog.h"
#include "app/dialog_template.h"
#include "app/results_view.h"
#include "tests/app/support/qt_test_registry.h"

using namespace Rozideve;

namespace {

bool NoConversion(ByteSource&, const ConversionOptions&, MessageService&)
{
    return false;
}

QRect InDialog(const QWidget& dialog, const QWidget& widget)
{
    return QRect(widget.mapTo(&dialog, QPoint()), widget.size());
}

// The controls a person sees and uses on the panel's shown tab; the parts of
// a spin box or a combo box are theirs.
QList<QWidget*> ShownControls(const QWidget& page)
{
    QList<QWidget*> shown;
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        if (qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) ||
            qobject_cast<QComboBox*>(widget->parentWidget()))
            continue;
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
            qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
            qobject_cast<QLabel*>(widget))
            shown << widget;
    }
    return shown;
}

// The width a control needs to show its text whole, measured as the
// template's layout test measures it; a field or a list its own minimum.
int WidthNeeded(QWidget& widget)
{
    const QFontMetrics metrics(widget.font());
    if (auto* label = qobject_cast<QLabel*>(&widget))
        return label->wordWrap() ? 0 : metrics.horizontalAdvance(label->text().remove(QLatin1Char('&')));
    if (qobject_cast<QCheckBox*>(&widget) || qobject_cast<QRadioButton*>(&widget))
        return widget.sizeHint().width();
    if (auto* button = qobject_cast<QPushButton*>(&widget))
        return metrics.horizontalAdvance(button->text().remove(QLatin1Char('&'))) + 8;
    return widget.minimumSizeHint().width();
}

}  // namespace

class PanelLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void LayOut_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::newRow("desktop font") << QApplication::font();
        QFont small = QApplication::font();
        small.setPointSize(7);
        QTest::newRow("7 pt") << small;
        QFont large = QApplication::font();
        large.setPointSize(16);
        QTest::newRow("16 pt") << large;
        QFont bold = QApplication::font();
        bold.setBold(true);
        bold.setLetterSpacing(QFont::PercentageSpacing, 130);
        QTest::newRow("bold, spaced") << bold;
    }

    // Closed: the template's controls and, below them all, the disclosure,
    // right-aligned with Exit and wide enough for either of its texts.
    void LayOut()
    {
        QFETCH(QFont, font);
        RUzurudAva dialog(NoConversion);
        dialog.setFont(font);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        std::vector<QRect> closed;
        for (QWidget* control : dialog.Controls()) closed.push_back(control->geometry());

        QPushButton* more = dialog.DisclosureButton();
        const QRect row = more->geometry();
        QVERIFY(dialog.rect().contains(row));
        for (QWidget* control : dialog.Controls()) QVERIFY(row.top() > control->geometry().bottom());
        const QWidget* exit = dialog.Control(ControlId::kExit);
        QCOMPARE(row.right(), exit->geometry().right());
        // Below it the template's margin below Exit, which is also its gap to Exit.
        QCOMPARE(dialog.height() - row.bottom(), row.top() - exit->geometry().bottom());
        const QFontMetrics metrics(more->font());
        QVERIFY(row.width() >= metrics.horizontalAdvance(QStringLiteral("More \u00bb")) + 8);
        QVERIFY(row.width() >= metrics.horizontalAdvance(QStringLiteral("\u00ab Less")) + 8);
        QVERIFY(!dialog.PanelOpen());
        const QSize closedSize = dialog.size();

        QTest::mouseClick(more, Qt::LeftButton);
        QVERIFY(dialog.PanelOpen());
        QCOMPARE(more->text(), QStringLiteral("\u00ab &Less"));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        // The template's controls stay where they were.
        for (size_t i = 0; i < closed.size(); ++i) QCOMPARE(dialog.Controls()[i]->geometry(), closed[i]);
        QCOMPARE(more->geometry(), row);
        AnalysisPanel* panel = dialog.Panel();
        const QRect panelRect = panel->geometry();
        QVERIFY(panelRect.top() > row.bottom());
        QVERIFY(dialog.rect().contains(panelRect));
        auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("panelTabs"));
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            const QList<QWidget*> shown = ShownControls(*tabs->currentWidget());
            const QFontMetrics metrics(dialog.font());
            QVERIFY(!shown.isEmpty());
            for (QWidget* widget : shown) {
                const QRect r = InDialog(dialog, *widget);
                const QString what =
                    QStringLiteral("tab %1: %2 %3 at %4,%5 %6x%7")
                        .arg(tab)
                        .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                        .arg(r.x())
                        .arg(r.y())
                        .arg(r.width())
                        .arg(r.height());
                QVERIFY2(panelRect.contains(r),
                         qPrintable(what + QStringLiteral(" sticks out of the panel")));
                QVERIFY2(r.width() >= WidthNeeded(*widget) && r.height() >= metrics.height(),
                         qPrintable(what + QStringLiteral(" is cut")));
                for (QWidget* other : shown) {
                    if (other == widget || widget->isAncestorOf(other) || other->isAncestorOf(widget))
                        continue;
                    QVERIFY2(!r.intersects(InDialog(dialog, *other)),
                             qPrintable(what + QStringLiteral(" overlaps ") + other->objectName() +
                                        QLatin1Char(' ') + QLatin1String(other->metaObject()->className())));
                }
            }
        }

        // A font changed while the panel is open: the dialog grows with it.
        QFont larger = dialog.font();
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        dialog.setFont(larger);
        QApplication::processEvents();
        QVERIFY(panel->height() >= panel->sizeHint().height());
        QVERIFY(panel->width() >= panel->sizeHint().width());
        QVERIFY(dialog.rect().contains(panel->geometry()));
        QVERIFY(panel->geometry().top() > more->geometry().bottom());
        dialog.setFont(font);
        QApplication::processEvents();
        // Results with many notes: the dialog grows to show them.
        RunResults results;
        results.summary = QStringLiteral("9 sequences, 6 haplotypes, 3 variable positions, 1 sheet: out.xls");
        for (int i = 0; i < 30; ++i) results.notes << QStringLiteral("Note %1 of the run.").arg(i);
        panel->Results()->ShowResults(results);
        tabs->setCurrentWidget(panel->Results());
        QApplication::processEvents();
        QVERIFY(panel->height() >= panel->sizeHint().height());
        QVERIFY(dialog.rect().contains(panel->geometry()));
        panel->Results()->Clear();
        QApplication::processEvents();

        QTest::mouseClick(more, Qt::LeftButton);
        QVERIFY(!dialog.PanelOpen());
        QCOMPARE(more->text(), QStringLiteral("&More \u00bb"));
        QCOMPARE(dialog.size(), closedSize);
    }
};

ROZIDEVE_REGISTER_QT_TEST(PanelLayoutTest)

#include "panel_layout_test.moc"
