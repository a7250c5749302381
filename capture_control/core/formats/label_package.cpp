#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "capture_control/core/formats/decimal_text.h"
#include "capture_control/core/formats/result_package.h"
#include "support/quintrel/quintrel.h"

namespace fp {
namespace {

constexpr std::string_view kVerifyWithUser = "1";
constexpr std::string_view kVerifyWithoutUser = "2";

// quintrel holds one package for the process: builds must not overlap.
std::mutex& PackingLock() {
  static std::mutex lock;
  return lock;
}

// Discards the package under construction when the build ends, however it ends.
struct DiscardPackage {
  ~DiscardPackage() { FreePackMemory(); }
};

}  // namespace

std::vector<quintrel::PackageItem> CVersion_steady::LabelPackageItems(
    std::uint32_t secondsSinceInit) const {
  // The time stamp counts on from the page's, in unsigned 32-bit arithmetic.
  const auto timeStamp =
      static_cast<std::uint32_t>(LeadingDecimal(m_strTimStm, UINT32_MAX)) + secondsSinceInit;

  std::string fingerData = m_strClientpack;
  for (const Finger_CurVersion& finger : m_vecFingers) {
    for (const std::string& item : {finger.position, std::to_string(finger.type),
                                    std::to_string(finger.length), finger.data}) {
      fingerData += item;
      fingerData += ';';
    }
  }

  std::vector<quintrel::PackageItem> items = {
      {"OpeTyp", m_strOpeTyp},
      {"TimStm", std::to_string(timeStamp)},
      {"DevTyp", m_strDevTyp},
      {"TmpTyp", m_strTmpTyp},
      {"DevFlg", m_strDevFlg},
      {"DevSn", GetDevSn()},
      {"HosIP", m_strHosIP},
      {"OptTim", std::to_string(static_cast<int>(secondsSinceInit))},
      {"HosMAC", m_strHosMAC},
      {"HosNam", m_strHostName},
      {"FpEncTyp", std::string(kFpEncodingType)},
  };
  if (!m_bRegPackage && m_bVerIdeOutput) {
    const bool withUser = !m_bVerOutput || !m_strUsrNam.empty();
    items.push_back({"VrfMod", std::string(withUser ? kVerifyWithUser : kVerifyWithoutUser)});
  }
  items.push_back({"UsrNam", m_strUsrNam});
  items.push_back({"FpCnt", std::to_string(m_vecFingers.size())});
  items.push_back({"FpDat", std::move(fingerData)});
  items.push_back({"Token", m_strToken});
  return items;
}

std::string CVersion_steady::BuildLabelPackage(std::uint32_t secondsSinceInit) const {
  const std::vector<quintrel::PackageItem> items = LabelPackageItems(secondsSinceInit);
  std::lock_guard guard(PackingLock());
  FreePackMemory();  // whatever another user of the library left behind
  const DiscardPackage discard;
  for (const quintrel::PackageItem& item : items) {
    if (AppendLabel(0, item.label.c_str(), item.value.c_str()) != 0) return {};
  }
  const std::string contentLength = std::to_string(GetPackLen());
  if (AppendLabel(0, "FpConLen", contentLength.c_str()) != 0) return {};

  const int length = GetPackLen();
  if (length <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(length), '\0');
  if (PackData(buffer.data()) != 0) return {};
  // The package is text: up to its first zero byte, never past its length.
  const std::string_view packed(buffer.data(), buffer.size());
  return std::string(packed.substr(0, packed.find('\0')));
}

}  // namespace fp
