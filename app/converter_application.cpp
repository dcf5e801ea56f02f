#include "app/converter_application.h"

#include <QIcon>

#include "app/converter_dialog.h"
#include "app/version_info.h"
#include "run/conversion_run.h"

namespace Rozideve {

ZEdevuvIri::ZEdevuvIri(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(kProductName));
    setApplicationVersion(QString::fromLatin1(kProductVersion));
    // Lets the desktop match the windows with rozideve.desktop and its icon.
    setDesktopFileName(QStringLiteral("rozideve"));
}

bool ZEdevuvIri::InitInstance()
{
    // Registering the common control classes has no counterpart here: Qt's
    // widgets need no registration before use.

    // The settings key is named, but nothing is ever stored under it.
    setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));

    RUzurudAva dialog([](ByteSource& input, const ConversionOptions& options, MessageService& messages) {
        return RunConversion(input, options, messages).converted;
    });
    // Message boxes without an owner take the application's icon.
    setWindowIcon(dialog.windowIcon());
    dialog.exec();
    return false;
}

}  // namespace Rozideve
