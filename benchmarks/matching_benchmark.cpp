// Comparisons from records on a warm context, and template merges.

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

#include "algorithm/fp_algorithm.h"
#include "benchmarks/benchmark_prints.h"

namespace fp::bench {
namespace {

using ContextOwner = std::unique_ptr<FPAlgContext, int (*)(FPAlgContext*)>;

// Every ordered pair of distinct sensor prints, one comparison per iteration.
void BM_MatchRecords(benchmark::State& state) {
  const auto& records = SensorRecords();
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t probe = 0; probe < records.size(); ++probe) {
    for (std::size_t gallery = 0; gallery < records.size(); ++gallery) {
      if (probe != gallery) pairs.emplace_back(probe, gallery);
    }
  }
  const ContextOwner context(FPAlgCreate(500, 0), FPAlgFree);
  std::size_t next = 0;
  for (auto _ : state) {
    const auto [probe, gallery] = pairs[next];
    next = (next + 1) % pairs.size();
    benchmark::DoNotOptimize(
        FPAlgMatch(records[probe].data(), records[gallery].data(), context.get()));
  }
  state.SetLabel(SensorPrintsSource());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchRecords)->Unit(benchmark::kMicrosecond);

// Three consecutive impressions of one finger merged into a template.
void BM_MergeTemplate(benchmark::State& state) {
  const auto& prints = SensorPrints();
  const auto& records = SensorRecords();
  std::vector<std::size_t> firsts;
  for (std::size_t i = 0; i + 2 < prints.size(); ++i) {
    if (prints[i].finger == prints[i + 2].finger) firsts.push_back(i);
  }
  if (firsts.empty()) {
    state.SkipWithError("no finger has three impressions");
    return;
  }
  const ContextOwner context(FPAlgCreate(500, 0), FPAlgFree);
  std::vector<std::uint8_t> out(FPALG_RECORD_HOLDER_SIZE);
  std::size_t next = 0;
  for (auto _ : state) {
    const std::size_t first = firsts[next];
    next = (next + 1) % firsts.size();
    const unsigned char* three[3] = {records[first].data(), records[first + 1].data(),
                                     records[first + 2].data()};
    int length = 0;
    benchmark::DoNotOptimize(
        FPAlgMergeTemplate(3, three, out.data(), &length, nullptr, context.get()));
  }
  state.SetLabel(SensorPrintsSource());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MergeTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp::bench
