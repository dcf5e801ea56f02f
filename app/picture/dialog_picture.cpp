// Saves a picture of the converter dialog for a person to look at: the
// layout, texts and icon as this platform, font and scale show them. Takes
// the output path (PNG), then what to show:
//   (nothing)        filled in as in the middle of a conversion;
//   panel            the panel open at its further files, filled in;
//   grouping         the panel open at its populations and grouping;
//   results INPUT    the results after converting INPUT with the populations
//                    of the names' second field, the statistics and the network.
// On a display with a window manager (X11), the picture is of the window
// with its frame, as the screen shows it; elsewhere of the dialog alone.
// Run by scripts/dialog-picture.sh.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <string>

#include "app/analysis_panel.h"
#include "app/converter_dialog.h"
#include "app/dialog_template.h"
#include "messages/status_texts.h"
#include "run/conversion_run.h"

namespace {

using namespace Rozideve;

bool NoConversion(ByteSource&, const ConversionOptions&, MessageService&)
{
    return false;
}

// The run's boxes are not pictured; its status texts reach the status line.
class QuietMessages final : public MessageService {
public:
    void ShowMessage(MessageOwner, const std::string& text, const std::string& title, MessageIcon) override
    {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    void SetStatusText(const std::string&) override {}
};

template <class Widget>
Widget* Named(RUzurudAva& dialog, const char* name)
{
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    if (!widget) std::fprintf(stderr, "no control %s\n", name);
    return widget;
}

void Tick(RUzurudAva& dialog, const char* name)
{
    if (auto* button = Named<QAbstractButton>(dialog, name)) button->setChecked(true);
}

QPixmap Picture(RUzurudAva& dialog)
{
    // A window manager's frame is drawn by the X server, not by Qt.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QRect frame = dialog.frameGeometry();
        return dialog.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    return dialog.grab();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString mode = arguments.size() > 2 ? arguments[2] : QString();
    if (arguments.size() < 2 || (mode == QLatin1String("results") && arguments.size() != 4) ||
        (mode != QLatin1String("results") && arguments.size() > 3) ||
        (!mode.isEmpty() && mode != QLatin1String("panel") && mode != QLatin1String("grouping") &&
         mode != QLatin1String("results"))) {
        std::fprintf(stderr, "Usage: %s OUTPUT.png [panel | grouping | results INPUT]\n", argv[0]);
        return 2;
    }

    RUzurudAva dialog(
        mode == QLatin1String("results")
            ? RUzurudAva::ConversionFunction(
                  [](ByteSource& input, const ConversionOptions& options, MessageService& messages) {
                      return RunConversion(input, options, messages).converted;
                  })
            : RUzurudAva::ConversionFunction(NoConversion));
    QuietMessages quiet;
    dialog.SetMessageService(&quiet);
    auto* input = qobject_cast<QLineEdit*>(dialog.Control(ControlId::kInputPath));
    auto* output = qobject_cast<QLineEdit*>(dialog.Control(ControlId::kOutputPath));
    if (mode == QLatin1String("results")) {
        input->setText(arguments[3]);
        QString table = arguments[3];
        table.truncate(table.lastIndexOf(QLatin1Char('.')));
        output->setText(table + QStringLiteral(".xls"));
    } else {
        input->setText(QStringLiteral("/home/biologist/alignments/cytochrome-b.fasta"));
        output->setText(QStringLiteral("/home/biologist/alignments/cytochrome-b.xls"));
        qobject_cast<QLineEdit*>(dialog.Control(ControlId::kIdentifier))->setText(QStringLiteral("CytB-"));
    }
    if (mode.isEmpty()) {
        qobject_cast<QCheckBox*>(dialog.Control(ControlId::kReverseComplement))->setChecked(true);
        qobject_cast<QLabel*>(dialog.Control(ControlId::kStatusLine))
            ->setText(QString::fromLatin1(kStatusWriting));
        auto* progress = qobject_cast<QProgressBar*>(dialog.Control(ControlId::kProgress));
        progress->setValue(60);
        progress->show();
    } else {
        dialog.DisclosureButton()->click();
        Tick(dialog, "populationsFromField");
        if (auto* field = Named<QSpinBox>(dialog, "populationField")) field->setValue(2);
        for (const char* file : {"stats", "network", "map"}) Tick(dialog, file);
        if (mode == QLatin1String("grouping")) {
            if (auto* gaps = Named<QComboBox>(dialog, "gaps")) gaps->setCurrentIndex(2);
        } else if (mode == QLatin1String("panel")) {
            Tick(dialog, "differentiation");
            if (auto* tabs = Named<QTabWidget>(dialog, "panelTabs")) tabs->setCurrentIndex(1);
        }
    }
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) std::fprintf(stderr, "The dialog was not shown\n");
    if (mode == QLatin1String("results")) {
        QEventLoop loop;
        QObject::connect(&dialog, &RUzurudAva::conversionFinished, &loop, &QEventLoop::quit);
        dialog.OnConvert();
        if (dialog.Converting()) loop.exec();
    }
    // Long enough for the window manager to frame and draw the window.
    QTest::qWait(mode.isEmpty() ? 0 : 500);
    QApplication::processEvents();

    const QPixmap picture = Picture(dialog);
    const QByteArray path = arguments[1].toLocal8Bit();
    if (!picture.save(arguments[1], "PNG")) {
        std::fprintf(stderr, "Cannot write %s\n", path.constData());
        return 1;
    }
    std::printf("%s: %d x %d pixels at scale %g\n", path.constData(), picture.width(), picture.height(),
                picture.devicePixelRatio());
    return 0;
}
