// The JSON form both ways against the document file's reader, on a concept
// of N features with an AI item of every kind (5 N values): the goal is JSON
// in either direction within twice the time of reading the document file's
// bytes.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchModels.h"
#include "core/document/FMDoc.h"
#include "core/interchange/json/DocumentJson.h"

namespace {

void BuildDocument(CFMDoc& doc, int features)
{
    AddItemOfEveryKind(doc);
    BuildConcept(doc, "Big", features);
}

void BM_ReadDocumentBytes(benchmark::State& state)
{
    CFMDoc built;
    BuildDocument(built, int(state.range(0)));
    const std::vector<uint8_t> bytes = built.SaveToBytes();
    for (auto _ : state) {
        CFMDoc doc;
        doc.LoadFromBytes(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_WriteJson(benchmark::State& state)
{
    CFMDoc doc;
    BuildDocument(doc, int(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state)
        size = DocumentToJson(doc).size();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    state.counters["json_mb"] = double(size) / 1e6;
}

void BM_ReadJson(benchmark::State& state)
{
    CFMDoc built;
    BuildDocument(built, int(state.range(0)));
    const std::string text = DocumentToJson(built);
    for (auto _ : state) {
        CFMDoc doc;
        DocumentFromJson(text, doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}  // namespace

BENCHMARK(BM_ReadDocumentBytes)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJson)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJson)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
