#include "tests/system/hostile_values.h"

#include <climits>
#include <cmath>
#include <limits>

#include "common/hex.h"

namespace fp::shake {
namespace {

constexpr std::size_t kHugeText = 1 << 20;

std::string HugeText(Random& random) {
  const char fill = "A0;%\\\xff"[random.Between(0, 5)];
  return std::string(random.OneIn(4) ? kHugeText : std::size_t(random.Between(300, 70000)), fill);
}

std::string CutOff(std::string text, Random& random) {
  if (text.empty()) return text;
  text.resize(std::size_t(random.Between(0, int(text.size()) - 1)));
  return text;
}

const char* const kShapedTexts[] = {
    "",
    " ",
    "R1",
    "L5",
    "R1;L1",
    "R1R2R3R4R5L1L2L3L4L5R1",
    "R0",
    "R6",
    "X9",
    "R",
    "r1",
    "1000000000",
    "11111111111111111111",
    "-1",
    "0",
    "2147483648",
    "-2147483649",
    "1e308",
    "NaN",
    "..\\..\\..\\escaped",
    "..\\..\\..\\windows\\system32\\escaped.bmp",
    "C:\\escaped.wav",
    "\\\\?\\C:\\escaped",
    "\\\\some-host\\share\\escaped.wav",
    "//some-host/share/escaped.wav",
    "\\/some-host\\share\\escaped.wav",
    "\\\\.\\COM1",
    "nul.wav",
    "/tmp/escaped",
    "CON",
    "%s%s%s%n%x%x",
    "\xff\xfe\xfd",
    "\xe4\xb8\xad\xe6\x96\x87",
    "\xd6\xd0\xce\xc4",
    "0123456789ABCDEF0",
    "GG",
    "UsrNam: x\r\n",
};

// Export folders that lead elsewhere than a local folder, and extensions that run or link: the
// control must use its default folder and "BMP" instead.
const char* const kHostileFolders[] = {
    "\\\\some-host\\share\\escaped\\", "//some-host/share/escaped", "\\\\?\\C:\\escaped-device\\",
    "\\\\.\\C:\\escaped-device",       "escaped-relative\\",        "C:escaped-drive-relative",
};
const char* const kHostileImageTypes[] = {"EXE", "SCR", "LNK", "BAT", "HTA"};

template <std::size_t N>
const char* OneOf(Random& random, const char* const (&choices)[N]) {
  return choices[random.Between(0, int(N) - 1)];
}

}  // namespace

std::string HexOf(const std::string& text) {
  return HexEncode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string MakeHostileText(Random& random) {
  switch (random.Between(0, 5)) {
    case 0:
      return HugeText(random);
    case 1:
      return CutOff(
          HexOf(std::string(kShapedTexts[random.Between(0, int(std::size(kShapedTexts)) - 1)]) +
                "\r\nUsrNam: someone\r\n"),
          random);
    case 2: {
      std::string bytes(std::size_t(random.Between(1, 64)), '\0');
      for (char& byte : bytes) byte = char(random.Between(0, 255));
      return bytes;
    }
    case 3:
      return std::string("R1\0L1", 5);  // a zero inside
    default:
      return kShapedTexts[random.Between(0, int(std::size(kShapedTexts)) - 1)];
  }
}

std::string MakeHostileAgentInfo(Random& random, const std::string& exportFolder) {
  const std::string user = random.OneIn(3) ? "tester" : MakeHostileText(random).substr(0, 200);
  const std::string folder = random.OneIn(3) ? OneOf(random, kHostileFolders) : exportFolder;
  const char* const types[] = {"BMP", "RAW", OneOf(random, kHostileImageTypes)};
  std::string lines = "UsrNam: " + user + "\r\nPktVer: 4.7\r\nSaveType: EV\r\nImgPath: " + folder +
                      "\r\nImgType: " + OneOf(random, types) +
                      "\r\nVriFeaNum: " + std::to_string(random.Between(-5, 200)) + "\r\n";
  switch (random.Between(0, 4)) {
    case 0:
      return CutOff(HexOf(lines), random);
    case 1:
      return MakeHostileText(random);
    case 2:
      return HexOf(lines.substr(0, lines.size() - 2));  // no final line end
    default:
      return HexOf(lines);
  }
}

HostileValue MakeHostileValue(Random& random) {
  HostileValue value;
  using Kind = HostileValue::Kind;
  static constexpr std::int64_t kIntegers[] = {
      0,        1,    -1,    2,      3,     10,    11,      12,      100,
      300,      1058, 32767, -32768, 65535, 65536, INT_MAX, INT_MIN, std::int64_t(INT_MAX) + 1,
      LLONG_MIN};
  switch (random.Between(0, 9)) {
    case 0:
      value.kind = Kind::Missing;
      break;
    case 1:
      value.kind = Kind::Null;
      break;
    case 2:
      value.kind = Kind::NullText;
      break;
    case 3:
    case 4:
      value.kind = Kind::Integer;
      value.integer = kIntegers[random.Between(0, int(std::size(kIntegers)) - 1)];
      break;
    case 5: {
      value.kind = Kind::Real;
      const double reals[] = {0.5,
                              -1.5,
                              1e300,
                              -1e300,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              3.0};
      value.real = reals[random.Between(0, int(std::size(reals)) - 1)];
      break;
    }
    case 6:
      value.kind = random.OneIn(2) ? Kind::Boolean : Kind::Object;
      value.integer = random.Between(0, 1);
      break;
    case 7:
      value.kind = Kind::Array;
      value.text = MakeHostileText(random).substr(0, 4096);
      break;
    default:
      value.kind = Kind::Text;
      value.text = MakeHostileText(random);
      break;
  }
  return value;
}

}  // namespace fp::shake
