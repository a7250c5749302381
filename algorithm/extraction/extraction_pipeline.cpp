#include "algorithm/extraction/extraction_pipeline.h"

#include <algorithm>
#include <vector>

#include "algorithm/extraction/binarize.h"
#include "algorithm/extraction/block_orientation.h"
#include "algorithm/extraction/dilate_foreground_mask.h"
#include "algorithm/extraction/feature_output.h"
#include "algorithm/extraction/directional_filter.h"
#include "algorithm/extraction/fill_mask_holes.h"
#include "algorithm/extraction/foreground_mask.h"
#include "algorithm/extraction/image_quality.h"
#include "algorithm/extraction/iterate_oriented_smoothing.h"
#include "algorithm/extraction/majority_smooth.h"
#include "algorithm/extraction/mask_bits.h"
#include "algorithm/extraction/mean_filter.h"
#include "algorithm/extraction/minutiae.h"
#include "algorithm/extraction/minutiae_filter.h"
#include "algorithm/extraction/normalize_contrast.h"
#include "algorithm/extraction/pixel_orientation.h"
#include "algorithm/extraction/repair_bridge.h"
#include "algorithm/extraction/repair_clean.h"
#include "algorithm/extraction/singular_candidates.h"
#include "algorithm/extraction/singular_points.h"
#include "algorithm/extraction/smooth_along_orientation.h"
#include "algorithm/extraction/thinning.h"

namespace fp {
namespace {

// Below this mean clarity an image is clear enough for the minutiae's texture test.
constexpr int kTextureTestClarity = 96;

// The mask with the background bit of the filled copy, its orientations kept.
Image WithBackgroundOf(const Image& mask, const Image& filled) {
  Image result = mask;
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      result.at(x, y) = static_cast<std::uint8_t>((mask.at(x, y) & ~kMaskBackground) |
                                                  (filled.at(x, y) & kMaskBackground));
    }
  }
  return result;
}

// The images of one pipeline run; each phase takes them as the previous one left them.
struct PipelineRun {
  const FPAlgContext& context;
  const StageObserver& observer;
  Image grey;  // the working image, in the end the marked skeleton
  Image work;  // in turn the normalised image, the clarity map, the quality map
  Image mask;  // bits 0-6 ridge orientation, bit 7 background
  std::vector<SingularPoint> singularPoints;
  std::uint8_t meanClarity = 255;

  void Notify(std::string_view stage, const Image& image) const {
    if (observer) {
      observer(stage, image);
    }
  }
};

// Smoothing, then the contrast-normalised image that the orientation is estimated from.
void Enhance(PipelineRun& run) {
  const FPAlgContext& context = run.context;
  run.grey = MeanFilter3x3(run.grey);
  run.Notify("mean", run.grey);
  if (context.extraMeanPass != 0) {
    run.grey = MeanFilter3x3(run.grey);
  }
  const Image localMean = BoxMeanFilter(run.grey, context.meanWindow);
  run.work = NormalizeContrast(run.grey, localMean, context.contrastWindow);
  run.work = MeanFilter3x3(MeanFilter3x3(run.work));
  if (context.extraMeanPass != 0) {
    run.work = MeanFilter3x3(run.work);
  }
  run.Notify("normalized", run.work);
}

// Block orientation map and singular points; pixel orientations into the mask, clarity into
// the work image.
void EstimateRidgeFlow(PipelineRun& run, DecodedFeature& feature) {
  const FPAlgContext& context = run.context;
  const BlockOrientation blocks = ComputeBlockOrientation(run.work, context.blockContrastMin);
  const Image blockMap = BuildBlockMask(blocks.orientation, blocks.clarity, context.blockUsableMax);
  run.Notify("block_map", blockMap);
  StoreOrientationMap(blockMap, feature);
  const std::vector<SingularCandidate> candidates = FindSingularCandidates(blockMap);

  if (context.orientWindow == context.clarityWindow && context.squaredDifferences == 0) {
    PixelOrientationField field =
        ComputePixelOrientation(run.work, context.orientWindow, context.pixelContrastMin);
    run.mask = std::move(field.orientation);
    run.work = std::move(field.clarity);
  } else {
    run.mask = ComputePixelOrientationOnly(run.work, context.orientWindow,
                                           context.squaredDifferences != 0);
    run.work = ComputeClarityMap(run.work, context.clarityWindow, context.pixelContrastMin);
  }
  run.Notify("orientation", run.mask);
  run.Notify("clarity", run.work);
  run.singularPoints = LocateSingularPoints(run.mask, candidates);
  StoreSingularPoints(run.singularPoints, feature);
}

// The background bit of the mask, and the mean clarity of the finger area.
void SeparateForeground(PipelineRun& run) {
  const FPAlgContext& context = run.context;
  ForegroundMask foreground =
      BuildForegroundMask(run.mask, run.work, run.singularPoints, context.foregroundWindow,
                          context.foregroundClarityMax);
  run.mask = std::move(foreground.mask);
  run.meanClarity = foreground.meanClarity;
  run.Notify("mask", run.mask);
  if (run.observer) {
    Image value(1, 1);
    value.at(0, 0) = run.meanClarity;
    run.observer("mean_clarity", value);
  }
  if (context.dilateMask != 0) {
    run.mask = DilateForegroundMask(run.mask);
  }
  if (context.fillMaskHoles != 0) {
    run.work = FillMaskHoles(run.mask);
    run.mask = WithBackgroundOf(run.mask, run.work);
  }
}

Image BinarizeAdaptively(const PipelineRun& run) {
  const FPAlgContext& context = run.context;
  return BinarizeByQualityBands(run.work, run.grey, context.binBand1, context.binBand2,
                                context.binWindowA, context.binWindowMean, context.binWindowB);
}

// Smoothed along the ridges and binarised; optionally smoothed again from the binary image and
// binarised a second time.
void Binarize(PipelineRun& run) {
  const FPAlgContext& context = run.context;
  run.grey = SmoothAlongOrientation(run.grey, run.mask);
  run.Notify("smoothed", run.grey);
  if (context.adaptiveBinarize != 0) {
    const Image twoWindow = BinarizeTwoWindow(run.grey, context.binWindowA, context.binWindowB);
    run.work = BuildBinarizeQualityMap(twoWindow, run.mask, context.qualityMapWindow);
    run.work = BoxMeanFilter(run.work, context.binSmoothWindow);
    run.Notify("quality_map", run.work);
    run.grey = BinarizeAdaptively(run);
  } else {
    run.grey = BinarizeLocalMean(run.grey, context.binWindowMean);
  }
  run.Notify("first_binary", run.grey);

  const bool directionalFilter = context.dirLevelBase != 0 || context.dirLevelCount != 0;
  if (context.orientSmoothPasses != 0 || directionalFilter) {
    if (context.orientSmoothPasses != 0) {
      run.grey = IterateOrientedSmoothing(run.grey, context.orientSmoothWindow,
                                          context.orientSmoothPasses);
      run.Notify("iterated", run.grey);
    }
    if (directionalFilter) {
      DirectionalFilterPlan plan =
          DirectionalFilter(run.grey, run.mask, run.work, run.singularPoints,
                            {context.dirFilterWindow, context.dirClarityHigh, context.dirClarityLow,
                             context.dirLevelBase, context.dirLevelCount});
      run.mask = std::move(plan.mask);
      run.work = std::move(plan.work);
      run.Notify("filter_mask", run.mask);
      run.Notify("filter_levels", run.work);
      run.grey = DirectionalFilterApply(run.grey, run.mask, run.work);
      run.Notify("filtered", run.grey);
    }
    // The quality map as the filter left it: its level bits have counted down to 0.
    run.grey = context.adaptiveBinarize != 0 ? BinarizeAdaptively(run)
                                             : BinarizeLocalMean(run.grey, context.binWindowMean);
  }
  run.grey = MajoritySmooth(run.grey);
  run.Notify("binary", run.grey);
}

// Thins the binary image and repairs the skeleton.
void Skeletonize(PipelineRun& run) {
  run.work = ThinRidges(run.grey, run.context.thinIterations);
  run.Notify("thinned", run.work);
  run.work = BridgeRidgeGaps(std::move(run.work), run.mask);
  run.Notify("bridged", run.work);
  run.work = CleanSkeleton(std::move(run.work), run.mask);
  run.Notify("cleaned", run.work);
  run.grey = run.work;
}

// Minutiae of the skeleton, filtered, stored and marked in the output image.
void FindMinutiae(PipelineRun& run, const Image& texture, DecodedFeature& feature) {
  const FPAlgContext& context = run.context;
  std::vector<Minutia> minutiae = DetectMinutiae(run.work, run.mask);
  FilterMinutiae(texture, run.mask, minutiae, context.rejectFacingPairs != 0,
                 context.textureTest != 0 && run.meanClarity < kTextureTestClarity);
  CompactMinutiae(minutiae);
  StoreMinutiae(minutiae, feature);
  MarkMinutiae(feature, std::clamp(context.maxMinutiae, 0, feature.minutiaCount), run.grey);
}

}  // namespace

int RunExtractionPipeline(Image& grey, DecodedFeature& feature, const FPAlgContext& context,
                          const StageObserver& observer) {
  // The grey image as it entered, for the minutiae's texture test.
  const Image texture = context.textureTest != 0 ? grey : Image();
  PipelineRun run{context, observer, std::move(grey), {}, {}, {}};
  Enhance(run);
  EstimateRidgeFlow(run, feature);
  SeparateForeground(run);
  Binarize(run);
  feature.imageQuality = ComputeImageQuality(run.grey, run.mask);
  Skeletonize(run);
  FindMinutiae(run, texture, feature);
  grey = std::move(run.grey);

  if (context.rawResult != 0) {
    return run.meanClarity;
  }
  return run.meanClarity < context.clarityLimit ? 1 : 0;
}

}  // namespace fp
