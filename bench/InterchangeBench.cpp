// Reading and writing the two largest public models as UVL and as
// FeatureIDE XML: Linux 2.6.33.3
// (6,467 features, 3,545 rules) and Automotive02 (18,616 features). The
// gzip-compressed files are unpacked into a scratch folder first; without
// the data folder the benchmarks skip.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/document/FMDoc.h"
#include "core/interchange/featureide/FeatureIdeFormat.h"
#include "core/interchange/uvl/UvlFormat.h"
#include "core/testing/ModelData.h"
#include "core/testing/ScratchFolder.h"

namespace {

using Importer = void (*)(const std::string&, CFMDoc&, CInterchangeReport&);
using Exporter = void (*)(CFMDoc&, const std::string&, CInterchangeReport&);

void ImportModel(benchmark::State& state, Importer read, const char* name)
{
    if (!HasModelData()) {
        state.SkipWithError("no model data");
        return;
    }
    ScratchFolder scratch;
    const std::string path = UnpackedModel(name, scratch.Folder()).string();
    for (auto _ : state) {
        auto doc = std::make_unique<CFMDoc>();
        CInterchangeReport report;
        // Outside the history, as File > Open and `convert` import.
        doc->BeginUnrecordedStep();
        read(path, *doc, report);
        doc->DiscardStep();
        benchmark::DoNotOptimize(doc->GetElements().size());
        state.PauseTiming();  // freeing the document is not the import
        doc.reset();
        state.ResumeTiming();
    }
}

void ExportModel(benchmark::State& state, Importer read, Exporter write, const char* name)
{
    if (!HasModelData()) {
        state.SkipWithError("no model data");
        return;
    }
    ScratchFolder scratch;
    const std::string path = UnpackedModel(name, scratch.Folder()).string();
    CFMDoc doc;
    CInterchangeReport report;
    read(path, doc, report);
    const std::string out = (scratch.Folder() / ("out-" + std::string(name))).string();
    for (auto _ : state)
        write(doc, out, report);
}

BENCHMARK_CAPTURE(ImportModel, UvlLinux, ImportUvl, "linux-2.6.33.3.uvl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportModel, UvlAutomotive02, ImportUvl, "automotive2_4.uvl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportModel, UvlLinux, ImportUvl, ExportUvl, "linux-2.6.33.3.uvl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportModel, UvlAutomotive02, ImportUvl, ExportUvl, "automotive2_4.uvl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportModel, FeatureIdeLinux, ImportFeatureIdeModel, "linux-2.6.33.3.xml")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportModel, FeatureIdeAutomotive02, ImportFeatureIdeModel, "automotive2_4.xml")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportModel, FeatureIdeLinux, ImportFeatureIdeModel, ExportFeatureIdeModel, "linux-2.6.33.3.xml")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportModel, FeatureIdeAutomotive02, ImportFeatureIdeModel, ExportFeatureIdeModel,
                  "automotive2_4.xml")
    ->Unit(benchmark::kMillisecond);

}  // namespace
