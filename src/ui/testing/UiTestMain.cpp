#include "ui/testing/UiTest.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

std::vector<std::pair<std::string_view, uitest::Factory>>& uitest::registry()
{
    static std::vector<std::pair<std::string_view, Factory>> tests;
    return tests;
}

namespace {

bool IsRegistered(const QString& name)
{
    const std::string wanted = name.toStdString();
    return std::any_of(uitest::registry().begin(), uitest::registry().end(),
                       [&](const auto& test) { return test.first == wanted; });
}

// The build lists the classes (--list) to give each its own CTest entry.
int ListClasses()
{
    for (const auto& test : uitest::registry())
        std::printf("%.*s\n", int(test.first.size()), test.first.data());
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    auto& tests = uitest::registry();
    if (tests.empty()) {
        std::fputs("tessel_ui_tests: no test class is registered\n", stderr);
        return 1;
    }
    std::sort(tests.begin(), tests.end());
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0)
        return ListClasses();

    // Each run keeps its settings in a folder of its own, so that runs side
    // by side (ctest -j) never share a settings file and no run sees what an
    // earlier one stored. Set before QApplication, which reads it.
    const QTemporaryDir config;
    if (!config.isValid()) {
        std::fputs("tessel_ui_tests: cannot make a settings folder\n", stderr);
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));

    QApplication app(argc, argv);
    // As in the program itself: the C library keeps "C" number formatting.
    std::setlocale(LC_NUMERIC, "C");

    // TESSEL_UI_TESTS=ClassA,ClassB runs only those classes; a name that
    // matches no class fails rather than run nothing.
    const QStringList only = qEnvironmentVariable("TESSEL_UI_TESTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& name : only) {
        if (!IsRegistered(name)) {
            std::fprintf(stderr, "tessel_ui_tests: no test class '%s'\n", qPrintable(name));
            return 1;
        }
    }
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
