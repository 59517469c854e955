// links: qv_logic
// Loading the sample game tables against parsing the same bytes alone.
#include "logic/tables/QvTable.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string& sampleText() {
    static const std::string text = [] {
        std::ifstream in(QV_SOURCE_DIR "/assets/Table.json", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return text;
}

void BM_ParseOnly(benchmark::State& state) {
    const std::string& text = sampleText();
    if (text.empty()) {
        state.SkipWithError("assets/Table.json not found");
        return;
    }
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.HasParseError());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// The parse the loader itself runs: in place in a copy, and iterative, so
// that nesting cannot overflow the stack.
void BM_ParseLikeTheLoader(benchmark::State& state) {
    const std::string& text = sampleText();
    for (auto _ : state) {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        rapidjson::Document document;
        document.ParseInsitu<rapidjson::kParseIterativeFlag>(buffer.data());
        benchmark::DoNotOptimize(document.HasParseError());
    }
}
BENCHMARK(BM_ParseLikeTheLoader)->Unit(benchmark::kMillisecond);

// Filling the tables from an already parsed document.
void BM_FillTables(benchmark::State& state) {
    const std::string& text = sampleText();
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    QvTable table;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.loadFromJSON(document));
    }
}
BENCHMARK(BM_FillTables)->Unit(benchmark::kMillisecond);

// Parse and fill every table; each round replaces the tables of the one before.
void BM_LoadTables(benchmark::State& state) {
    const std::string& text = sampleText();
    if (text.empty()) {
        state.SkipWithError("assets/Table.json not found");
        return;
    }
    QvTable table;
    for (auto _ : state) {
        const bool loaded = table.loadFromJSONText(text);
        benchmark::DoNotOptimize(loaded);
    }
    if (!table.getGlobal(0)) {
        state.SkipWithError("the document did not load");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadTables)->Unit(benchmark::kMillisecond);

}  // namespace
