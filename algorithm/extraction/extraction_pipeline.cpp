#include "algorithm/extraction/extraction_pipeline.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "algorithm/extraction/binarize.h"
#include "algorithm/extraction/block_orientation.h"
#include "algorithm/extraction/dilate_foreground_mask.h"
#include "algorithm/extraction/directional_filter.h"
#include "algorithm/extraction/fill_mask_holes.h"
#include "algorithm/extraction/foreground_mask.h"
#include "algorithm/extraction/image_quality.h"
#include "algorithm/extraction/iterate_oriented_smoothing.h"
#include "algorithm/extraction/majority_smooth.h"
#include "algorithm/extraction/mean_filter.h"
#include "algorithm/extraction/minutiae.h"
#include "algorithm/extraction/minutiae_filter.h"
#include "algorithm/extraction/normalize_contrast.h"
#include "algorithm/extraction/pixel_orientation.h"
#include "algorithm/extraction/resample.h"
#include "algorithm/extraction/singular_candidates.h"
#include "algorithm/extraction/singular_points.h"
#include "algorithm/extraction/repair_bridge.h"
#include "algorithm/extraction/repair_clean.h"
#include "algorithm/extraction/smooth_along_orientation.h"
#include "algorithm/extraction/thinning.h"
#include "algorithm/record/record_codec.h"

namespace fp {
namespace {

constexpr std::uint8_t kBackgroundBit = 0x80;
// Below this mean clarity an image is clear enough for the minutiae's texture test.
constexpr int kTextureTestClarity = 96;

void Notify(const StageObserver& observer, std::string_view stage, const Image& image) {
  if (observer) {
    observer(stage, image);
  }
}

void StoreOrientationMap(const Image& blockMap, DecodedFeature& feature) {
  feature.mapColumns = std::min(blockMap.width(), kMaxMapSide);
  feature.mapRows = std::min(blockMap.height(), kMaxMapSide);
  for (int row = 0; row < feature.mapRows; ++row) {
    std::copy_n(blockMap.row(row), feature.mapColumns, feature.map[row]);
  }
}

void StoreSingularPoints(const std::vector<SingularPoint>& points, DecodedFeature& feature) {
  feature.singularCount = std::min(static_cast<int>(points.size()), fp::kMaxSingularPoints);
  for (int i = 0; i < feature.singularCount; ++i) {
    feature.singularX[i] = points[i].x;
    feature.singularY[i] = points[i].y;
    feature.singularDirection[i] = points[i].direction;
    feature.singularType[i] = points[i].type;
  }
}

void StoreMinutiae(const std::vector<Minutia>& minutiae, DecodedFeature& feature) {
  feature.minutiaCount = std::min(static_cast<int>(minutiae.size()), fp::kMaxMinutiae);
  for (int i = 0; i < feature.minutiaCount; ++i) {
    feature.minutiaX[i] = minutiae[i].x;
    feature.minutiaY[i] = minutiae[i].y;
    feature.minutiaDirection[i] = minutiae[i].direction;
    feature.minutiaType[i] = minutiae[i].type;
    feature.minutiaQuality[i] = minutiae[i].quality;
  }
}

// Blackens each minutia's pixel and its neighbours inside the image.
void MarkMinutiae(const DecodedFeature& feature, int count, Image& image) {
  for (int i = 0; i < count; ++i) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = feature.minutiaX[i] + dx;
        const int y = feature.minutiaY[i] + dy;
        if (image.contains(x, y)) {
          image.at(x, y) = 0;
        }
      }
    }
  }
}

// The mask with the background bit of the filled copy, its orientations kept.
Image WithBackgroundOf(const Image& mask, const Image& filled) {
  Image result = mask;
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      result.at(x, y) = static_cast<std::uint8_t>((mask.at(x, y) & ~kBackgroundBit) |
                                                  (filled.at(x, y) & kBackgroundBit));
    }
  }
  return result;
}

Image BinarizeAdaptively(const Image& quality, const Image& grey, const FPAlgContext& context) {
  return BinarizeByQualityBands(quality, grey, context.binBand1, context.binBand2,
                                context.binWindowA, context.binWindowMean, context.binWindowB);
}

}  // namespace

int RunExtractionPipeline(Image& grey, DecodedFeature& feature, const FPAlgContext& context,
                          const StageObserver& observer) {
  // The grey image as it entered, for the minutiae's texture test.
  const Image texture = context.textureTest != 0 ? grey : Image();

  grey = MeanFilter3x3(grey);
  Notify(observer, "mean", grey);
  if (context.extraMeanPass != 0) {
    grey = MeanFilter3x3(grey);
  }
  const Image localMean = BoxMeanFilter(grey, context.meanWindow);
  Image work = NormalizeContrast(grey, localMean, context.contrastWindow);
  work = MeanFilter3x3(MeanFilter3x3(work));
  if (context.extraMeanPass != 0) {
    work = MeanFilter3x3(work);
  }
  Notify(observer, "normalized", work);

  const BlockOrientation blocks = ComputeBlockOrientation(work, context.blockContrastMin);
  const Image blockMap = BuildBlockMask(blocks.orientation, blocks.clarity, context.blockUsableMax);
  Notify(observer, "block_map", blockMap);
  StoreOrientationMap(blockMap, feature);
  const std::vector<SingularCandidate> candidates = FindSingularCandidates(blockMap);

  Image mask;
  if (context.orientWindow == context.clarityWindow && context.squaredDifferences == 0) {
    PixelOrientationField field =
        ComputePixelOrientation(work, context.orientWindow, context.pixelContrastMin);
    mask = std::move(field.orientation);
    work = std::move(field.clarity);
  } else {
    mask = ComputePixelOrientationOnly(work, context.orientWindow, context.squaredDifferences != 0);
    work = ComputeClarityMap(work, context.clarityWindow, context.pixelContrastMin);
  }
  Notify(observer, "orientation", mask);
  Notify(observer, "clarity", work);
  const std::vector<SingularPoint> singularPoints = LocateSingularPoints(mask, candidates);
  StoreSingularPoints(singularPoints, feature);

  ForegroundMask foreground = BuildForegroundMask(
      mask, work, singularPoints, context.foregroundWindow, context.foregroundClarityMax);
  mask = std::move(foreground.mask);
  const std::uint8_t meanClarity = foreground.meanClarity;
  Notify(observer, "mask", mask);
  if (observer) {
    Image value(1, 1);
    value.at(0, 0) = meanClarity;
    observer("mean_clarity", value);
  }
  if (context.dilateMask != 0) {
    mask = DilateForegroundMask(mask);
  }
  if (context.fillMaskHoles != 0) {
    work = FillMaskHoles(mask);
    mask = WithBackgroundOf(mask, work);
  }

  grey = SmoothAlongOrientation(grey, mask);
  Notify(observer, "smoothed", grey);
  if (context.adaptiveBinarize != 0) {
    work = BuildBinarizeQualityMap(BinarizeTwoWindow(grey, context.binWindowA, context.binWindowB),
                                   mask, context.qualityMapWindow);
    work = BoxMeanFilter(work, context.binSmoothWindow);
    Notify(observer, "quality_map", work);
    grey = BinarizeAdaptively(work, grey, context);
  } else {
    grey = BinarizeLocalMean(grey, context.binWindowMean);
  }
  Notify(observer, "first_binary", grey);

  const bool filterLevels = context.dirLevelBase != 0 || context.dirLevelCount != 0;
  if (context.orientSmoothPasses != 0 || filterLevels) {
    if (context.orientSmoothPasses != 0) {
      grey = IterateOrientedSmoothing(grey, context.orientSmoothWindow, context.orientSmoothPasses);
      Notify(observer, "iterated", grey);
    }
    if (filterLevels) {
      DirectionalFilterPlan plan =
          DirectionalFilter(grey, mask, work, singularPoints,
                            {context.dirFilterWindow, context.dirClarityHigh, context.dirClarityLow,
                             context.dirLevelBase, context.dirLevelCount});
      mask = std::move(plan.mask);
      work = std::move(plan.work);
      Notify(observer, "filter_mask", mask);
      Notify(observer, "filter_levels", work);
      grey = DirectionalFilterApply(grey, mask, work);
      Notify(observer, "filtered", grey);
    }
    // The quality map as the filter left it: its level bits have counted down to 0.
    grey = context.adaptiveBinarize != 0 ? BinarizeAdaptively(work, grey, context)
                                         : BinarizeLocalMean(grey, context.binWindowMean);
  }
  grey = MajoritySmooth(grey);
  Notify(observer, "binary", grey);

  feature.imageQuality = ComputeImageQuality(grey, mask);
  Image skeleton = ThinRidges(grey, context.thinIterations);
  Notify(observer, "thinned", skeleton);
  skeleton = BridgeRidgeGaps(skeleton, mask);
  Notify(observer, "bridged", skeleton);
  skeleton = CleanSkeleton(skeleton, mask);
  Notify(observer, "cleaned", skeleton);
  grey = skeleton;

  std::vector<Minutia> minutiae = DetectMinutiae(skeleton, mask);
  FilterMinutiae(texture, mask, minutiae, context.rejectFacingPairs != 0,
                 context.textureTest != 0 && meanClarity < kTextureTestClarity);
  CompactMinutiae(minutiae);
  StoreMinutiae(minutiae, feature);
  MarkMinutiae(feature, std::clamp(context.maxMinutiae, 0, feature.minutiaCount), grey);

  if (context.rawResult != 0) {
    return meanClarity;
  }
  return meanClarity < context.clarityLimit ? 1 : 0;
}

int ExtractFeature(int width, int height, std::span<std::uint8_t> image,
                   std::span<std::uint8_t> record, int& recordLength, const FPAlgContext* context,
                   const StageObserver& observer) {
  if (context == nullptr) {
    return kExtractNullContext;
  }
  const int dpi = SensorResolution();
  if (dpi < kMinResolution || dpi > kMaxResolution) {
    return kExtractBadResolution;
  }
  // 64 bits: a caller's width can be anything up to INT_MAX.
  const auto scale = [dpi](int side) {
    return static_cast<std::int64_t>(side) * kWorkingResolution / dpi;
  };
  const std::int64_t scaledWidth = scale(width);
  const std::int64_t scaledHeight = scale(height);
  if (scaledWidth < kMinWorkingSide || scaledWidth > kMaxWorkingSide ||
      scaledHeight < kMinWorkingSide || scaledHeight > kMaxWorkingSide) {
    return kExtractBadSize;
  }
  if (image.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return kExtractBadSize;
  }
  try {
    Image grey = ResampleToRows(width, height, image, static_cast<int>(scaledWidth),
                                static_cast<int>(scaledHeight));
    Notify(observer, "resampled", grey);
    const auto feature = std::make_unique<DecodedFeature>();
    const int pipelineResult = RunExtractionPipeline(grey, *feature, *context, observer);
    const int length = EncodeFeatureRecord(record, *feature, *context);
    ResampleFromRows(grey, width, height, image);
    if (length < 0) {
      return kExtractRecordTooLarge;
    }
    recordLength = length;
    if (context->rawResult != 0) {
      return pipelineResult;
    }
    return pipelineResult != 0 ? kExtractAccepted : kExtractUnclear;
  } catch (const std::bad_alloc&) {
    return kExtractOutOfMemory;
  }
}

}  // namespace fp
