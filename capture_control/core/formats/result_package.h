// A result package: the fields that name the device, the host and the operation, with the finger
// records, in its two forms. The client pack (version 1) is a text of items that each end with
// ";"; the labelled package (version 2) is a quintrel package of named values.
//
// The caller fills the fields, the host values included: finding the host's name and adapters is
// the platform's business. Not thread-safe; one object per package.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/quintrel/package_text.h"

namespace fp {

// The encoding type that every package names.
inline constexpr std::string_view kFpEncodingType = "12";

// One finger of a package.
struct Finger_CurVersion {
  std::string position;  // finger code text, "R1" to "L5"
  int type = 0;          // registration: the finger data entry type 1, 2 or 3; verification: 0
  int length = 0;        // data bytes
  std::string data;      // upper-case hexadecimal
  bool operator==(const Finger_CurVersion&) const = default;
};

class CVersion_steady {
 public:
  explicit CVersion_steady(std::string clientPack = {}) : m_strClientpack(std::move(clientPack)) {}

  void SetFingerList(std::vector<Finger_CurVersion> fingers) { m_vecFingers = std::move(fingers); }

  // Writes the client pack into m_strClientpack (and "12" into m_strFpEncTyp), returns a copy.
  std::string WriteClientpack();

  // The named values of the labelled package in their order, without the final "FpConLen",
  // which only the packing library can give.
  std::vector<quintrel::PackageItem> LabelPackageItems(std::uint32_t secondsSinceInit) const;

  // The packed labelled package, or an empty text when the packing library fails. Builds run one
  // at a time in the process, since the library holds a single package.
  std::string BuildLabelPackage(std::uint32_t secondsSinceInit) const;

  // The reading side of the client pack; each answers kClientPackValid or a code of 11 to 18.
  int ValidateBeforeParse() const;  // m_strClientpack is not empty and ends with ";"
  int Parse();                      // m_strClientpack into the fields and records
  int Validate() const;             // the fields and records, by m_nValidateMode

  // Validation mode: 0 checks everything, 2 accepts an empty user name.
  int m_nValidateMode = 0;

  std::string m_strVersion;  // item 0 as read back
  std::vector<Finger_CurVersion> m_vecFingers;

  // The host, as the platform answers: the name upper-cased, "0.0.0.0" when it cannot be read.
  std::string m_strHosIP = "0.0.0.0";
  std::string m_strHosMAC = "00-00-00-00-00-00";
  std::string m_strHostName = "0.0.0.0";

  bool m_bRegPackage = false;    // registration rather than verification
  bool m_bVerIdeOutput = false;  // the core's output flag is set, so m_bVerOutput counts
  bool m_bVerOutput = true;      // 1 verification, 0 identification

  std::string m_strTimStm;  // [TimStm] decimal seconds from the agent information
  std::string m_strClientpack;
  int m_nPackFlag = 0;      // item 1
  std::string m_strTmpTyp;  // [TmpTyp] image size, "W256H288"
  std::string m_strDevTyp;  // [DevTyp] device name
  std::string m_strDevFlg;  // [DevFlg] device AID
  std::string m_strDevSn;   // [DevSn] device serial; written without its first "{" and "}"
  std::string m_strParsedHosIP, m_strParsedHosMAC, m_strParsedHosNam;  // items 6 to 8 read back
  std::string m_strReserved;                                           // item 9
  int m_nFpCount = 0;                                                  // item 12 as read back
  std::string m_strOpeTyp;    // [OpeTyp] "REG", "VER" or "IDE"
  std::string m_strFpEncTyp;  // [FpEncTyp]
  std::string m_strUsrNam;    // [UsrNam]
  std::string m_strToken;     // [Token]

  // The serial without its first "{" and its first "}".
  std::string GetDevSn() const;
};

}  // namespace fp
