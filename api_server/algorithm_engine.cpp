#include "api_server/algorithm_engine.h"

#include "algorithm/fp_algorithm.h"
#include "algorithm/record/extended_record.h"
#include "algorithm/record/record_codec.h"

#include <algorithm>
#include <array>
#include <vector>

namespace fp::api {
namespace {

using Holder = std::array<std::uint8_t, FPALG_RECORD_HOLDER_SIZE>;

// A record copied into a zeroed holder; longer records are cut at the holder's size.
std::unique_ptr<Holder> HolderOf(std::span<const std::uint8_t> record) {
  auto holder = std::make_unique<Holder>();
  holder->fill(0);
  std::copy_n(record.begin(), std::min(record.size(), holder->size()), holder->begin());
  return holder;
}

}  // namespace

void AlgorithmEngine::ContextFree::operator()(FPAlgContext* context) const { FPAlgFree(context); }

std::unique_ptr<AlgorithmEngine> AlgorithmEngine::Create(int dpi) {
  FPAlgContext* context = FPAlgCreate(dpi, 0);
  if (!context) return nullptr;
  return std::unique_ptr<AlgorithmEngine>(new AlgorithmEngine(context));
}

int AlgorithmEngine::SetParameter(int code, int value) {
  return FPAlgSetParameter(code, value, context_.get());
}

bool AlgorithmEngine::Extract(int width, int height, std::span<std::uint8_t> image,
                              std::span<std::uint8_t> record, int& length, int& quality) {
  if (record.size() < FPALG_RECORD_HOLDER_SIZE ||
      image.size() < std::size_t(width) * std::size_t(height))
    return false;
  return FPAlgExtract(width, height, image.data(), record.data(), &length, &quality,
                      context_.get()) == FPALG_EXTRACTED;
}

int AlgorithmEngine::MinutiaCount(std::span<const std::uint8_t> record) {
  return record.size() < kRecordHeaderSize ? 0 : FPAlgGetMinutiaCount(record.data());
}

int AlgorithmEngine::Extend(std::span<std::uint8_t> record, int length) {
  const int extended = ExtendFeatureRecord(record, std::size_t(length), nullptr, nullptr);
  return extended > 0 ? extended : length;
}

bool AlgorithmEngine::Merge(const std::array<std::span<const std::uint8_t>, 3>& records,
                            std::span<std::uint8_t> out, int& length, int& quality) {
  if (out.size() < FPALG_RECORD_HOLDER_SIZE) return false;
  std::array<std::unique_ptr<Holder>, 3> holders;
  const unsigned char* inputs[3];
  for (std::size_t i = 0; i < 3; ++i) {
    holders[i] = HolderOf(records[i]);
    inputs[i] = holders[i]->data();
  }
  return FPAlgMergeTemplate(3, inputs, out.data(), &length, &quality, context_.get()) ==
         FPALG_EXTRACTED;
}

int AlgorithmEngine::Match(std::span<const std::uint8_t> first,
                           std::span<const std::uint8_t> second) {
  const auto a = HolderOf(first);
  const auto b = HolderOf(second);
  return FPAlgMatch(a->data(), b->data(), context_.get());
}

std::optional<std::size_t> MeasureRecord(std::span<const std::uint8_t> record) {
  const int length = MeasureFeatureRecord(record);
  if (length < int(kRecordHeaderSize)) return std::nullopt;
  return std::size_t(length);
}

}  // namespace fp::api
