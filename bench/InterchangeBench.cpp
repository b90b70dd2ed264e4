// Reading and writing the two largest public models as UVL: Linux 2.6.33.3
// (6,467 features, 3,545 rules) and Automotive02 (18,616 features). The
// gzip-compressed files are unpacked into a scratch folder first; without
// the data folder the benchmarks skip.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/document/FMDoc.h"
#include "core/interchange/uvl/UvlFormat.h"
#include "core/testing/ModelData.h"
#include "core/testing/ScratchFolder.h"

namespace {

void ImportUvlModel(benchmark::State& state, const char* name)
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
        ImportUvl(path, *doc, report);
        benchmark::DoNotOptimize(doc->GetElements().size());
        state.PauseTiming();  // freeing the document is not the import
        doc.reset();
        state.ResumeTiming();
    }
}

void ExportUvlModel(benchmark::State& state, const char* name)
{
    if (!HasModelData()) {
        state.SkipWithError("no model data");
        return;
    }
    ScratchFolder scratch;
    const std::string path = UnpackedModel(name, scratch.Folder()).string();
    CFMDoc doc;
    CInterchangeReport report;
    ImportUvl(path, doc, report);
    const std::string out = (scratch.Folder() / "out.uvl").string();
    for (auto _ : state)
        ExportUvl(doc, out, report);
}

BENCHMARK_CAPTURE(ImportUvlModel, Linux, "linux-2.6.33.3.uvl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportUvlModel, Automotive02, "automotive2_4.uvl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportUvlModel, Linux, "linux-2.6.33.3.uvl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportUvlModel, Automotive02, "automotive2_4.uvl")->Unit(benchmark::kMillisecond);

}  // namespace
