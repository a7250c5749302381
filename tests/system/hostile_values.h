// Arguments a hostile or careless page passes: empty, huge, cut off, of the wrong type, missing
// or null. One seeded source for the whole run, so a failure replays from its seed.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace fp::shake {

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  // A whole number in [low, high].
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  bool OneIn(int n) { return Between(1, n) == 1; }
  std::uint64_t Next() { return engine_(); }

 private:
  std::mt19937_64 engine_;
};

// What one argument is, before a front end turns it into its own kind of value.
struct HostileValue {
  enum class Kind { Missing, Null, Text, NullText, Integer, Real, Boolean, Object, Array };
  Kind kind = Kind::Missing;
  std::string text;  // bytes; may hold zeros and bytes that are no valid character
  std::int64_t integer = 0;
  double real = 0;
};

HostileValue MakeHostileValue(Random& random);

// A text only: empty, huge, cut-off hexadecimal, finger codes gone wrong, paths that climb out
// of a folder, format directives, bytes that are no character, texts that look like numbers.
std::string MakeHostileText(Random& random);

// The agent information a page passes, as hexadecimal: well formed with the export settings
// set to `exportFolder` or to a folder that is no local one (a share, a device, relative), an
// image type or one that runs (EXE, LNK), and a hostile user id; or cut off, or not
// hexadecimal at all.
std::string MakeHostileAgentInfo(Random& random, const std::string& exportFolder);

// The hexadecimal form of `text`, as agent information travels.
std::string HexOf(const std::string& text);

}  // namespace fp::shake
