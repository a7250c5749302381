// Whole extractions through the entry point, one print per iteration, cycling through the set.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "algorithm/fp_algorithm.h"
#include "benchmarks/benchmark_prints.h"

namespace fp::bench {
namespace {

using ContextOwner = std::unique_ptr<FPAlgContext, int (*)(FPAlgContext*)>;

void ExtractEach(benchmark::State& state, const std::vector<Print>& prints) {
  const ContextOwner context(FPAlgCreate(500, 0), FPAlgFree);
  std::vector<std::uint8_t> record(FPALG_RECORD_HOLDER_SIZE);
  std::vector<std::uint8_t> image;
  std::size_t next = 0;
  for (auto _ : state) {
    const Print& print = prints[next];
    next = (next + 1) % prints.size();
    // The extraction overwrites its image; the copy is a small share of the time.
    image = print.image.pixels;
    int length = 0;
    benchmark::DoNotOptimize(FPAlgExtract(print.image.width, print.image.height, image.data(),
                                          record.data(), &length, nullptr, context.get()));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ExtractSensorPrint(benchmark::State& state) {
  state.SetLabel(SensorPrintsSource());
  ExtractEach(state, SensorPrints());
}
BENCHMARK(BM_ExtractSensorPrint)->Unit(benchmark::kMillisecond);

// Generated prints of width x height, to show how the time grows with the pixels.
void BM_ExtractBySize(benchmark::State& state) {
  ExtractEach(state,
              GeneratedPrints(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  state.counters["pixels"] = static_cast<double>(state.range(0) * state.range(1));
}
BENCHMARK(BM_ExtractBySize)
    ->Args({128, 144})
    ->Args({256, 288})
    ->Args({388, 374})
    ->Args({512, 576})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fp::bench
