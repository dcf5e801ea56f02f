#pragma once
// Lets several Qt Test classes share one executable: each file registers its
// class, and the common main runs them all.

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace rozideve_app_test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

std::vector<TestFactory>& RegisteredTests();

template <class Test>
struct TestRegistration {
    TestRegistration()
    {
        RegisteredTests().push_back([] { return std::make_unique<Test>(); });
    }
};

}  // namespace rozideve_app_test

#define ROZIDEVE_REGISTER_QT_TEST(Test) \
    static const rozideve_app_test::TestRegistration<Test> registered##Test;
