// One captured result of the capture dialogs: the template of one finger, or the verification
// feature, with the counts that came with it. The owning dialog's lock guards every access.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace fp::dialogs {

class CFeatureInfo {
 public:
  static constexpr int kCapacity = 3000;

  CFeatureInfo() = default;
  CFeatureInfo(const CFeatureInfo&) = delete;
  CFeatureInfo& operator=(const CFeatureInfo&) = delete;
  virtual ~CFeatureInfo() = default;

  // Stores a result and marks the record changed. A result that does not fit stores nothing and
  // answers false: a cut record is never kept.
  bool Store(std::span<const std::uint8_t> data, int type, int features, int presses) noexcept {
    if (data.size() > static_cast<std::size_t>(kCapacity)) return false;
    pData.fill(0);
    std::copy(data.begin(), data.end(), pData.begin());
    nDataLen = static_cast<int>(data.size());
    gType = type;
    featureNum = features;
    pressTimes = presses;
    bHasData = 1;
    bChanged = 1;
    return true;
  }

  // The stored bytes; empty without data.
  std::span<const std::uint8_t> Data() const noexcept {
    if (bHasData == 0) return {};
    return std::span<const std::uint8_t>(pData).first(static_cast<std::size_t>(nDataLen));
  }

  int nDataLen = 0;      // bytes of the template or feature, at most kCapacity
  int nFingerIndex = 0;  // finger code 1 to 10 in enrolment, 0 in verification
  int gType = 0;
  int bEnrolled = 0;  // the finger counts as enrolled (from the finger-flag string)
  int bHasData = 0;   // a template or feature arrived
  int bChanged = 0;   // changed since the finger list was applied
  std::array<std::uint8_t, kCapacity> pData{};
  int featureNum = 0;
  int pressTimes = 0;
  int nImgWidth = 0;  // size of the image the record was made from
  int nImgHeight = 0;
};

}  // namespace fp::dialogs
