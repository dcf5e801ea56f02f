#pragma once
// The project's version (CMakeLists.txt) as `rozideve --version` shows it: in
// four parts, missing ones as 0.

#include <QString>

namespace rozideve_app_test {

inline QString FourPartProjectVersion()
{
    QString version = QStringLiteral(ROZIDEVE_PROJECT_VERSION);
    while (version.count(QLatin1Char('.')) < 3) version += QStringLiteral(".0");
    return version;
}

}  // namespace rozideve_app_test
