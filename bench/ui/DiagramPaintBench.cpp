// Repainting a diagram of 5,000 elements as the diagram window does while
// the user drags: every element is drawn (and so laid out) with QPainter on
// an offscreen image; dragging stays smooth while a repaint takes under
// 16 ms. Three cases:
// - tree/window: laid out as a tree, in a full-HD window that shows a part;
// - grid/window: packed on a grid that fills the window, with many long
//   edges running across it;
// - grid/whole: the packed grid on an image that holds all of it.
// And the diagram window itself on a model of the Linux kernel's size
// (6,467 features, all shown): Arrange as its command runs it, with texts
// measured by Qt, and a repaint at "Fit to Window", where the names are too
// small to read and only the boxes, edges and marks are drawn.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <limits>

#include "../BenchModels.h"
#include "core/diagrams/FDDiagram.h"
#include "core/document/FMDoc.h"
#include "ui/diagrams/FDMainView.h"
#include "ui/diagrams/FDPainterCanvas.h"
#include "ui/diagrams/FDTextCache.h"

namespace {

constexpr int kColumns = 70;
constexpr int kDx = 60;
constexpr int kDy = 40;

enum Case { kTreeInWindow, kGridInWindow, kWholeGrid };

void BM_RepaintDiagram(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    const auto drawn = static_cast<Case>(state.range(1));
    CFMDoc doc;
    doc.OnNewDocument();
    AddItemOfEveryKind(doc);
    CFDDiagram* diagram = BuildDiagram(doc, BuildConcept(doc, "Big", elements), elements);
    if (drawn == kTreeInWindow)
        PlaceAsTree(*diagram, 60, 80);
    else
        PlaceOnGrid(*diagram, kColumns, kDx, kDy);
    const int rows = (elements + kColumns - 1) / kColumns;
    const QSize size = drawn == kWholeGrid ? QSize(20 + kDx * kColumns, 80 + kDy * rows) : QSize(1920, 1080);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const QFont nameFont = QGuiApplication::font();
    // As in the diagram window, texts are laid out once for all repaints.
    CFDTextCache texts;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        CFDPainterCanvas canvas(painter, nameFont, 96, &texts);
        diagram->Draw(canvas);
    }
    const char* names[] = {"tree/window", "grid/window", "grid/whole"};
    state.SetLabel(QStringLiteral("%1 %2x%3").arg(names[drawn]).arg(size.width()).arg(size.height()).toStdString());
    state.SetItemsProcessed(state.iterations() * diagram->GetElementList().size());
}
BENCHMARK(BM_RepaintDiagram)
    ->Args({5'000, kTreeInWindow})
    ->Args({5'000, kGridInWindow})
    ->Args({5'000, kWholeGrid})
    ->Unit(benchmark::kMillisecond);

constexpr int kLinuxFeatures = 6'467;

// A full-HD diagram window on the whole model, opened as the program opens
// one: laid out, fitted, painted once.
struct WholeModelWindow {
    explicit WholeModelWindow(int features)
    {
        doc.OnNewDocument();
        AddItemOfEveryKind(doc);
        diagram = BuildDiagram(doc, BuildConcept(doc, "Linux", features), std::numeric_limits<int>::max());
        view.resize(1920, 1080);
        doc.AddView(&view);
        view.SetDiagram(diagram);
        view.OnArrange();
        view.OnInitialUpdate();
        image.fill(Qt::white);
        view.render(&image);
    }
    ~WholeModelWindow()
    {
        doc.RemoveView(&view);
        doc.SetModifiedFlag(false);
    }
    CFMDoc doc;
    CFDDiagram* diagram = nullptr;
    CFDMainView view;
    QImage image{1920, 1080, QImage::Format_ARGB32_Premultiplied};
};

void BM_ArrangeInTheWindow(benchmark::State& state)
{
    WholeModelWindow window(static_cast<int>(state.range(0)));
    std::size_t run = 0;
    for (auto _ : state) {
        if (run++ % 2 == 0)
            window.view.OnArrangeLeftToRight();
        else
            window.view.OnArrange();
    }
    state.counters["elements"] = double(window.diagram->GetElementList().size());
}
BENCHMARK(BM_ArrangeInTheWindow)->Arg(kLinuxFeatures)->Unit(benchmark::kMillisecond);

void BM_RepaintFittedWindow(benchmark::State& state)
{
    WholeModelWindow window(static_cast<int>(state.range(0)));
    for (auto _ : state)
        window.view.render(&window.image);
    state.counters["zoom"] = window.view.GetZoom();
    state.counters["elements"] = double(window.diagram->GetElementList().size());
}
BENCHMARK(BM_RepaintFittedWindow)->Arg(kLinuxFeatures)->Unit(benchmark::kMillisecond);

}  // namespace
