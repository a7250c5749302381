// The extraction stage by stage, each timed on the images that the pipeline hands it for the
// first sensor print under the default settings.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "algorithm/extraction/binarize.h"
#include "algorithm/extraction/block_orientation.h"
#include "algorithm/extraction/directional_filter.h"
#include "algorithm/extraction/extraction_pipeline.h"
#include "algorithm/extraction/foreground_mask.h"
#include "algorithm/extraction/iterate_oriented_smoothing.h"
#include "algorithm/extraction/majority_smooth.h"
#include "algorithm/extraction/mean_filter.h"
#include "algorithm/extraction/minutiae.h"
#include "algorithm/extraction/normalize_contrast.h"
#include "algorithm/extraction/pixel_orientation.h"
#include "algorithm/extraction/repair_bridge.h"
#include "algorithm/extraction/repair_clean.h"
#include "algorithm/extraction/smooth_along_orientation.h"
#include "algorithm/extraction/thinning.h"
#include "algorithm/record/context.h"
#include "algorithm/record/record_codec.h"
#include "benchmarks/benchmark_prints.h"

namespace fp::bench {
namespace {

// The image of every named stage of one extraction.
const std::map<std::string, Image, std::less<>>& Stages() {
  static const std::map<std::string, Image, std::less<>> stages = [] {
    std::map<std::string, Image, std::less<>> seen;
    const printgen::GreyImage& print = SensorPrints().front().image;
    std::vector<std::uint8_t> image = print.pixels;
    std::vector<std::uint8_t> record(kRecordHolderSize);
    int length = 0;
    const FPAlgContext context = DefaultContext();
    ExtractFeature(
        print.width, print.height, image, record, length, &context,
        [&](std::string_view stage, const Image& picture) { seen[std::string(stage)] = picture; });
    return seen;
  }();
  return stages;
}

const Image& Stage(std::string_view name) { return Stages().find(name)->second; }

const FPAlgContext& Defaults() {
  static const FPAlgContext context = DefaultContext();
  return context;
}

// Times body(), which answers the stage's output, once per iteration.
template <typename Body>
void TimeStage(benchmark::State& state, Body body) {
  for (auto _ : state) {
    auto result = body();
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Stage_Mean3x3(benchmark::State& state) {
  TimeStage(state, [] { return MeanFilter3x3(Stage("resampled")); });
}
void BM_Stage_BoxMean(benchmark::State& state) {
  TimeStage(state, [] { return BoxMeanFilter(Stage("mean"), Defaults().meanWindow); });
}
void BM_Stage_NormalizeContrast(benchmark::State& state) {
  const Image localMean = BoxMeanFilter(Stage("mean"), Defaults().meanWindow);
  TimeStage(state,
            [&] { return NormalizeContrast(Stage("mean"), localMean, Defaults().contrastWindow); });
}
void BM_Stage_BlockOrientation(benchmark::State& state) {
  TimeStage(state, [] {
    return ComputeBlockOrientation(Stage("normalized"), Defaults().blockContrastMin);
  });
}
void BM_Stage_PixelOrientation(benchmark::State& state) {
  TimeStage(state, [] {
    return ComputePixelOrientation(Stage("normalized"), Defaults().orientWindow,
                                   Defaults().pixelContrastMin);
  });
}
void BM_Stage_ForegroundMask(benchmark::State& state) {
  TimeStage(state, [] {
    return BuildForegroundMask(Stage("orientation"), Stage("clarity"), {},
                               Defaults().foregroundWindow, Defaults().foregroundClarityMax);
  });
}
void BM_Stage_SmoothAlongOrientation(benchmark::State& state) {
  TimeStage(state, [] { return SmoothAlongOrientation(Stage("mean"), Stage("mask")); });
}
void BM_Stage_BinarizeQualityMap(benchmark::State& state) {
  const FPAlgContext& c = Defaults();
  TimeStage(state, [&] {
    const Image twoWindow = BinarizeTwoWindow(Stage("smoothed"), c.binWindowA, c.binWindowB);
    return BoxMeanFilter(BuildBinarizeQualityMap(twoWindow, Stage("mask"), c.qualityMapWindow),
                         c.binSmoothWindow);
  });
}
void BM_Stage_BinarizeByQualityBands(benchmark::State& state) {
  const FPAlgContext& c = Defaults();
  TimeStage(state, [&] {
    return BinarizeByQualityBands(Stage("quality_map"), Stage("smoothed"), c.binBand1, c.binBand2,
                                  c.binWindowA, c.binWindowMean, c.binWindowB);
  });
}
void BM_Stage_IterateOrientedSmoothing(benchmark::State& state) {
  TimeStage(state, [] {
    return IterateOrientedSmoothing(Stage("first_binary"), Defaults().orientSmoothWindow,
                                    Defaults().orientSmoothPasses);
  });
}
void BM_Stage_DirectionalFilter(benchmark::State& state) {
  const FPAlgContext& c = Defaults();
  TimeStage(state, [&] {
    DirectionalFilterPlan plan = DirectionalFilter(
        Stage("iterated"), Stage("mask"), Stage("quality_map"), {},
        {c.dirFilterWindow, c.dirClarityHigh, c.dirClarityLow, c.dirLevelBase, c.dirLevelCount});
    return DirectionalFilterApply(Stage("iterated"), plan.mask, plan.work);
  });
}
void BM_Stage_MajoritySmooth(benchmark::State& state) {
  TimeStage(state, [] { return MajoritySmooth(Stage("first_binary")); });
}
void BM_Stage_ThinRidges(benchmark::State& state) {
  TimeStage(state, [] { return ThinRidges(Stage("binary"), Defaults().thinIterations); });
}
void BM_Stage_RepairSkeleton(benchmark::State& state) {
  TimeStage(state, [] {
    return CleanSkeleton(BridgeRidgeGaps(Stage("thinned"), Stage("filter_mask")),
                         Stage("filter_mask"));
  });
}
void BM_Stage_DetectMinutiae(benchmark::State& state) {
  TimeStage(state, [] { return DetectMinutiae(Stage("cleaned"), Stage("filter_mask")); });
}

BENCHMARK(BM_Stage_Mean3x3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_BoxMean)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_NormalizeContrast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_BlockOrientation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_PixelOrientation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_ForegroundMask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_SmoothAlongOrientation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_BinarizeQualityMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_BinarizeByQualityBands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_IterateOrientedSmoothing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_DirectionalFilter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_MajoritySmooth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_ThinRidges)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_RepairSkeleton)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage_DetectMinutiae)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp::bench
