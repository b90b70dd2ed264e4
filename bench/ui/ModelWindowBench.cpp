// The model-tree window on a large document: opening a file of 100,000
// features until its window is on the screen, and one "Insert feature" in
// that window (the tree keeps its rows and adds one).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchModels.h"
#include "core/document/FMDoc.h"
#include "core/model/FMFeature.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/framework/ChildFrame.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMMainViewCommands.h"
#include "ui/modeltree/FMMainViewTreeCtrl.h"
#include "ui/modeltree/FMTreeModel.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"

namespace {

std::string LargeDocumentPath(int features)
{
    const std::string path = TemporaryPath("window-" + std::to_string(features));
    CFMDoc doc;
    doc.OnNewDocument();
    BuildConcept(doc, "Large", features);
    AddItemOfEveryKind(doc);
    if (!doc.OnSaveDocument(path))
        std::abort();
    return path;
}

// Until the window has been laid out and painted once.
void WaitUntilShown(CChildFrame& frame)
{
    if (!QTest::qWaitForWindowExposed(&frame))
        std::abort();
    QCoreApplication::processEvents();
}

void BM_OpenLargeDocumentWindow(benchmark::State& state)
{
    const std::string path = LargeDocumentPath(int(state.range(0)));
    for (auto _ : state) {
        CFMApp app;
        if (!app.InitInstance({QString::fromStdString(path)}))
            std::abort();
        WaitUntilShown(*app.GetActiveFrame());
        state.PauseTiming();
        app.CloseAllDocuments();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    state.counters["elements"] = double(state.range(0));
}
BENCHMARK(BM_OpenLargeDocumentWindow)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each insertion goes under the large concept, whose row is selected; the
// sheet is filled with a fresh name and confirmed.
void BM_InsertFeatureInLargeTree(benchmark::State& state)
{
    const std::string path = LargeDocumentPath(int(state.range(0)));
    CFMApp app;
    if (!app.InitInstance({QString::fromStdString(path)}))
        std::abort();
    CChildFrame& frame = *app.GetActiveFrame();
    WaitUntilShown(frame);
    auto& view = *static_cast<CFMMainView*>(frame.GetViewWidget());
    CFMMainViewTreeCtrl& tree = *view.GetTreeCtrl();
    const QModelIndex concept_ = view.GetTreeModel()->index(0, 0);
    int inserted = 0;
    view.GetCommands().SetSheetRunner([&inserted](CDynamicPropertySheet& sheet) {
        sheet.show();
        sheet.findChild<QLineEdit*>(QStringLiteral("featureName"))
            ->setText(QStringLiteral("Inserted %1").arg(++inserted));
        return sheet.Confirm();
    });
    for (auto _ : state) {
        state.PauseTiming();
        tree.selectionModel()->setCurrentIndex(concept_,
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        state.ResumeTiming();
        view.GetCommands().OnInsertFeature();
        QCoreApplication::processEvents();
    }
    app.GetDocuments().front()->SetModifiedFlag(false);
    app.CloseAllDocuments();
    std::remove(path.c_str());
}
BENCHMARK(BM_InsertFeatureInLargeTree)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

// A rename through the document's operation, as F2 does: the window takes
// the hint and moves the row to its name's place among its siblings.
void BM_RenameInLargeTree(benchmark::State& state)
{
    const std::string path = LargeDocumentPath(int(state.range(0)));
    CFMApp app;
    if (!app.InitInstance({QString::fromStdString(path)}))
        std::abort();
    CChildFrame& frame = *app.GetActiveFrame();
    WaitUntilShown(frame);
    // Every row made, the most a rename has to look through.
    static_cast<CFMMainView*>(frame.GetViewWidget())->GetTreeCtrl()->expandAll();
    CFMDoc& doc = *app.GetDocuments().front();
    CFMElement& renamed = *doc.GetConcepts().front()->GetOwnChildren().front();
    int round = 0;
    for (auto _ : state) {
        doc.RenameElement(renamed, "Renamed " + std::to_string(++round));
        QCoreApplication::processEvents();
    }
    doc.SetModifiedFlag(false);
    app.CloseAllDocuments();
    std::remove(path.c_str());
}
BENCHMARK(BM_RenameInLargeTree)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
