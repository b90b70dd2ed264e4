#include "ui/testing/UiTest.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>

std::vector<std::pair<std::string_view, uitest::Factory>>& uitest::registry()
{
    static std::vector<std::pair<std::string_view, Factory>> tests;
    return tests;
}

namespace {

QString NameOf(const std::pair<std::string_view, uitest::Factory>& test)
{
    return QString::fromUtf8(test.first.data(), qsizetype(test.first.size()));
}

// The build lists the classes (--list) to give each its own CTest entry.
int ListClasses()
{
    for (const auto& test : uitest::registry())
        std::printf("%s\n", qPrintable(NameOf(test)));
    return 0;
}

// A name that matches no class fails the run rather than run nothing.
bool AllRegistered(const QStringList& names)
{
    const auto& tests = uitest::registry();
    for (const QString& name : names) {
        if (std::none_of(tests.begin(), tests.end(), [&](const auto& test) { return NameOf(test) == name; })) {
            std::fprintf(stderr, "tessel_ui_tests: no test class '%s'\n", qPrintable(name));
            return false;
        }
    }
    return true;
}

// Returns the number of classes that failed.
int RunClasses(const QStringList& only, int argc, char* argv[])
{
    int failedClasses = 0;
    for (const auto& test : uitest::registry()) {
        if (!only.isEmpty() && !only.contains(NameOf(test)))
            continue;
        const std::unique_ptr<QObject> object = test.second();
        if (QTest::qExec(object.get(), argc, argv) != 0)
            ++failedClasses;
    }
    return failedClasses;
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

    // TESSEL_UI_TESTS=ClassA,ClassB runs only those classes.
    const QStringList only = qEnvironmentVariable("TESSEL_UI_TESTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!AllRegistered(only))
        return 1;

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
    return RunClasses(only, argc, argv) == 0 ? 0 : 1;
}
