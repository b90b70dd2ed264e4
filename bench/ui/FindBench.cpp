// Find as you type in a model-tree window: one keystroke in the find bar,
// until the window has repainted, on Automotive02 (18,616 features, imported
// from UVL) and on a built concept of 100,000 features, with the filter off
// and on, and matching the dotted paths. The typing goes round a part of a name from the middle of the
// model, one character a keystroke, and ends each round by clearing the bar.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>

#include "BenchModels.h"
#include "core/document/FMDoc.h"
#include "core/interchange/uvl/UvlFormat.h"
#include "core/testing/ModelData.h"
#include "core/testing/ScratchFolder.h"
#include "ui/find/FindBar.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMTreeFinder.h"

namespace {

std::unique_ptr<CFMDoc> Automotive02()
{
    auto doc = std::make_unique<CFMDoc>();
    ScratchFolder scratch;
    CInterchangeReport report;
    ImportUvl(UnpackedModel("automotive2_4.uvl", scratch.Folder()).string(), *doc, report);
    return doc;
}

std::unique_ptr<CFMDoc> BuiltDocument(int features)
{
    auto doc = std::make_unique<CFMDoc>();
    doc->OnNewDocument();
    BuildConcept(*doc, "Large", features);
    return doc;
}

// Six characters of the name of the element halfway down the document's list.
QString PartOfAName(const CFMDoc& doc)
{
    const auto& elements = doc.GetElements();
    auto it = elements.begin();
    std::advance(it, elements.size() / 2);
    const std::string& name = (*it)->Name();
    return QString::fromStdString(name.substr(name.size() > 6 ? 1 : 0, 6));
}

void TypeInFindBar(benchmark::State& state, CFMDoc& doc, bool filter, bool dottedPath)
{
    CFMMainView view;
    doc.AddView(&view);
    view.resize(900, 700);
    view.OnInitialUpdate();
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        std::abort();
    CFindBar& bar = view.GetFinder().Bar();
    bar.Open();
    bar.FilterBox()->setChecked(filter);
    bar.DottedPathBox()->setChecked(dottedPath);
    const QString word = PartOfAName(doc);
    int typed = 0;
    int matches = 0;
    for (auto _ : state) {
        if (typed == word.size()) {
            bar.TextEdit()->clear();
            typed = 0;
        } else {
            QTest::keyClick(bar.TextEdit(), word[typed++].toLatin1());
            matches = view.GetFinder().MatchCount();
        }
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = double(doc.GetElements().size());
    state.counters["last matches"] = double(matches);
    state.SetLabel(word.toStdString());
    doc.RemoveView(&view);
}

void BM_FindAutomotive02(benchmark::State& state)
{
    if (!HasModelData()) {
        state.SkipWithError("no model data");
        return;
    }
    std::unique_ptr<CFMDoc> doc = Automotive02();
    TypeInFindBar(state, *doc, state.range(0) != 0, state.range(1) != 0);
}
BENCHMARK(BM_FindAutomotive02)
    ->ArgNames({"filter", "path"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(28);

void BM_FindLargeDocument(benchmark::State& state)
{
    std::unique_ptr<CFMDoc> doc = BuiltDocument(int(state.range(2)));
    TypeInFindBar(state, *doc, state.range(0) != 0, state.range(1) != 0);
}
BENCHMARK(BM_FindLargeDocument)
    ->ArgNames({"filter", "path", "features"})
    ->Args({0, 0, 100000})
    ->Args({1, 0, 100000})
    ->Args({0, 1, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(28);

}  // namespace
