#include <climits>
#include <cstdio>

#include "capture_control/core/formats/decimal_text.h"
#include "capture_control/core/formats/format_codes.h"
#include "capture_control/core/formats/result_package.h"
#include "common/text.h"

namespace fp {
namespace {

constexpr std::size_t kHeaderItems = 14;
constexpr std::size_t kItemsPerFinger = 4;
constexpr std::size_t kMaxFingers = 10;
constexpr int kMaxDataLength = 100000;
constexpr int kMaxFingerType = 3;
constexpr std::size_t kPositionLength = 2;
constexpr int kModeAcceptsEmptyUser = 2;
constexpr int kModeFull = 0;

int ReadInt(std::string_view item) { return static_cast<int>(LeadingDecimal(item, INT_MAX)); }

}  // namespace

int CVersion_steady::ValidateBeforeParse() const {
  if (m_strClientpack.empty() || m_strClientpack.back() != ';') {
    std::puts(
        "CVersion_steady::ValidateBeforeParse() m_strClientpack is empty or last char is not a "
        "dot.");
    return kClientPackNotTerminated;
  }
  return kClientPackValid;
}

int CVersion_steady::Parse() {
  m_vecFingers.clear();
  // Every item ends with ";", so the piece after the last one is empty and counts.
  const std::vector<std::string> items = SplitString(m_strClientpack, ";");
  if (items.size() < kHeaderItems + kItemsPerFinger + 1 ||
      (items.size() - kHeaderItems - 1) % kItemsPerFinger != 0) {
    return kClientPackItemCount;
  }
  m_strVersion = items[0];
  m_nPackFlag = ReadInt(items[1]);
  m_strDevTyp = items[2];
  // Items 3 and 4 as the writer puts them, so that a pack reads back as it was written.
  m_strTmpTyp = items[3];
  m_strDevFlg = items[4];
  m_strDevSn = items[5];
  m_strParsedHosIP = items[6];
  m_strParsedHosMAC = items[7];
  m_strParsedHosNam = items[8];
  m_strReserved = items[9];
  m_strFpEncTyp = items[10];
  m_strUsrNam = items[11];
  if (!IsAllDigits(items[12])) return kClientPackNotDigits;
  m_nFpCount = ReadInt(items[12]);
  m_strOpeTyp = items[13];

  const std::size_t fingers = (items.size() - kHeaderItems - 1) / kItemsPerFinger;
  for (std::size_t k = 0; k < fingers; ++k) {
    const std::string* item = &items[kHeaderItems + kItemsPerFinger * k];
    if (!IsAllDigits(item[1])) return kClientPackNotDigits;
    m_vecFingers.push_back({item[0], ReadInt(item[1]), ReadInt(item[2]), item[3]});
  }
  return m_vecFingers.size() > kMaxFingers ? kClientPackTooManyFingers : kClientPackValid;
}

int CVersion_steady::Validate() const {
  if (m_strUsrNam.empty() && m_nValidateMode != kModeAcceptsEmptyUser) {
    return kClientPackNoUserName;
  }
  for (const Finger_CurVersion& finger : m_vecFingers) {
    if (finger.length < 0 || finger.length > kMaxDataLength) return kClientPackBadLength;
    if (m_nValidateMode != kModeFull) continue;
    if (finger.type < 0 || finger.type > kMaxFingerType) return kClientPackBadType;
    if (finger.position.size() != kPositionLength) return kClientPackBadPosition;
  }
  return kClientPackValid;
}

}  // namespace fp
