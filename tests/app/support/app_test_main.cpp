// Runs every registered Qt Test class on the offscreen platform unless a
// platform was chosen, so the suites need no display.

#include <QApplication>
#include <QTest>

#include "tests/app/support/qt_test_registry.h"

namespace rozideve_app_test {

std::vector<TestFactory>& RegisteredTests()
{
    static std::vector<TestFactory> tests;
    return tests;
}

}  // namespace rozideve_app_test

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int failures = 0;
    for (const auto& create : rozideve_app_test::RegisteredTests()) {
        const std::unique_ptr<QObject> test = create();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
