#include <string_view>

#include "capture_control/core/formats/result_package.h"

namespace fp {
namespace {

constexpr std::string_view kClientPackVersion = "4.7.1.0";

void AppendItem(std::string& pack, std::string_view item) {
  pack += item;
  pack += ';';
}

}  // namespace

std::string CVersion_steady::GetDevSn() const {
  std::string serial = m_strDevSn;
  for (const char brace : {'{', '}'}) {
    const std::size_t at = serial.find(brace);
    if (at != serial.npos) serial.erase(at, 1);
  }
  return serial;
}

std::string CVersion_steady::WriteClientpack() {
  m_strFpEncTyp = kFpEncodingType;
  std::string pack;
  AppendItem(pack, kClientPackVersion);
  AppendItem(pack, std::to_string(m_nPackFlag));
  AppendItem(pack, m_strDevTyp);
  AppendItem(pack, m_strTmpTyp);
  AppendItem(pack, m_strDevFlg);
  AppendItem(pack, GetDevSn());
  AppendItem(pack, m_strHosIP);
  AppendItem(pack, m_strHosMAC);
  AppendItem(pack, m_strHostName);
  AppendItem(pack, m_strReserved);
  AppendItem(pack, m_strFpEncTyp);
  AppendItem(pack, m_strUsrNam);
  AppendItem(pack, std::to_string(m_vecFingers.size()));
  AppendItem(pack, m_strOpeTyp);
  for (const Finger_CurVersion& finger : m_vecFingers) {
    AppendItem(pack, finger.position);
    AppendItem(pack, std::to_string(finger.type));
    AppendItem(pack, std::to_string(finger.length));
    AppendItem(pack, finger.data);
  }
  m_strClientpack = pack;
  return pack;
}

}  // namespace fp
