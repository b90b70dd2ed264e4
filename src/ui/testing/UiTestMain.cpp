#include "ui/testing/UiTest.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>

std::vector<std::pair<std::string_view, uitest::Factory>>& uitest::registry()
{
    static std::vector<std::pair<std::string_view, Factory>> tests;
    return tests;
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // As in the program itself: the C library keeps "C" number formatting.
    std::setlocale(LC_NUMERIC, "C");

    auto& tests = uitest::registry();
    if (tests.empty()) {
        std::fputs("tessel_ui_tests: no test class is registered\n", stderr);
        return 1;
    }
    std::sort(tests.begin(), tests.end());

    // TESSEL_UI_TESTS=ClassA,ClassB runs only those classes.
    const QStringList only = qEnvironmentVariable("TESSEL_UI_TESTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    int failedClasses = 0;
    for (const auto& [name, make] : tests) {
        if (!only.isEmpty() && !only.contains(QString::fromUtf8(name.data(), qsizetype(name.size()))))
            continue;
        const std::unique_ptr<QObject> test = make();
        if (QTest::qExec(test.get(), argc, argv) != 0)
            ++failedClasses;
    }
    return failedClasses == 0 ? 0 : 1;
}
