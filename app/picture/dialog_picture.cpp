// Saves a picture of the converter dialog, filled in as in the middle of a
// conversion, for a person to look at: the layout, texts and icon as this
// platform, font and scale show them. Takes the output path (PNG); run by
// scripts/dialog-picture.sh.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <cstdio>
#include <string>

#include "app/converter_dialog.h"
#include "app/dialog_template.h"
#include "messages/status_texts.h"

namespace {

bool NoConversion(Rozideve::ByteSource&, const Rozideve::ConversionOptions&, Rozideve::MessageService&)
{
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace Rozideve;
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "Usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }

    RUzurudAva dialog(NoConversion);
    qobject_cast<QLineEdit*>(dialog.Control(ControlId::kInputPath))
        ->setText(QStringLiteral("/home/biologist/alignments/cytochrome-b.fasta"));
    qobject_cast<QLineEdit*>(dialog.Control(ControlId::kOutputPath))
        ->setText(QStringLiteral("/home/biologist/alignments/cytochrome-b.xls"));
    qobject_cast<QLineEdit*>(dialog.Control(ControlId::kIdentifier))->setText(QStringLiteral("CytB-"));
    qobject_cast<QCheckBox*>(dialog.Control(ControlId::kReverseComplement))->setChecked(true);
    qobject_cast<QLabel*>(dialog.Control(ControlId::kStatusLine))
        ->setText(QString::fromLatin1(kStatusWriting));
    auto* progress = qobject_cast<QProgressBar*>(dialog.Control(ControlId::kProgress));
    progress->setValue(60);
    progress->show();
    dialog.show();
    QApplication::processEvents();

    const QPixmap picture = dialog.grab();
    const QByteArray path = arguments[1].toLocal8Bit();
    if (!picture.save(arguments[1], "PNG")) {
        std::fprintf(stderr, "Cannot write %s\n", path.constData());
        return 1;
    }
    std::printf("%s: %d x %d pixels at scale %g\n", path.constData(), picture.width(), picture.height(),
                picture.devicePixelRatio());
    return 0;
}
