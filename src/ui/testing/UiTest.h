#pragma once

#include <QObject>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// The QtTest classes of the Qt layer all run in one program, tessel_ui_tests.
// Each *_test.cpp registers its class with TESSEL_UI_TEST, and the program's
// main runs every registered class through QTest::qExec.
namespace uitest {

using Factory = std::unique_ptr<QObject> (*)();

std::vector<std::pair<std::string_view, Factory>>& registry();

struct Registration {
    Registration(std::string_view name, Factory make) { registry().emplace_back(name, make); }
};

}  // namespace uitest

#define TESSEL_UI_TEST(TestClass)                                 \
    static const ::uitest::Registration tesselUiTest_##TestClass{ \
        #TestClass, []() -> std::unique_ptr<QObject> { return std::make_unique<TestClass>(); }};
