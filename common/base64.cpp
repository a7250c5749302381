#include "common/base64.h"

namespace fp {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kPadding = 64;
constexpr int kInvalid = -1;

int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return kPadding;
  return kInvalid;
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(4 * ((bytes.size() + 2) / 3));
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
    text += kAlphabet[b0 >> 2];
    text += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    text += kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
    text += kAlphabet[b2 & 63];
  }
  const std::size_t left = bytes.size() - i;
  if (left == 1) {
    const unsigned b0 = bytes[i];
    text += kAlphabet[b0 >> 2];
    text += kAlphabet[(b0 & 3) << 4];
    text += "==";
  } else if (left == 2) {
    const unsigned b0 = bytes[i], b1 = bytes[i + 1];
    text += kAlphabet[b0 >> 2];
    text += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    text += kAlphabet[(b1 & 15) << 2];
    text += '=';
  }
  return text;
}

int Base64DecodeInto(std::string_view text, std::span<std::uint8_t> out) {
  const auto fail = [&out] {
    if (!out.empty()) out[0] = 0;
    return -1;
  };
  if (text.empty() || text.size() % 4 != 0 || out.size() < Base64DecodedRoom(text.size())) {
    return fail();
  }
  std::size_t n = 0;
  for (std::size_t g = 0; g < text.size(); g += 4) {
    const int p = ValueOf(text[g]), q = ValueOf(text[g + 1]);
    const int r = ValueOf(text[g + 2]), s = ValueOf(text[g + 3]);
    if (p == kInvalid || q == kInvalid || r == kInvalid || s == kInvalid) return fail();
    if (p == kPadding || q == kPadding) return fail();
    out[n++] = static_cast<std::uint8_t>((p << 2) | (q >> 4));
    if (r == kPadding) {
      out[n] = static_cast<std::uint8_t>(q << 4);
      out[n + 1] = 0;
      return static_cast<int>(n);
    }
    out[n++] = static_cast<std::uint8_t>(((q & 15) << 4) | (r >> 2));
    if (s == kPadding) {
      out[n] = static_cast<std::uint8_t>(r << 6);
      out[n + 1] = 0;
      return static_cast<int>(n);
    }
    out[n++] = static_cast<std::uint8_t>(((r & 3) << 6) | s);
  }
  out[n] = 0;
  return static_cast<int>(n);
}

}  // namespace fp
