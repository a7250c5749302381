#pragma once
// Bounded little-endian byte writer and reader over a caller's buffer. Neither ever touches a
// byte outside its span; a write that does not fit, or a read past the end, sets the failed flag
// and is dropped (a failed read yields 0).

#include <cstddef>
#include <cstdint>
#include <span>

namespace fp {

class ByteWriter {
 public:
  explicit ByteWriter(std::span<std::uint8_t> out) : out_(out) {}

  void Put(std::uint8_t value) {
    if (position_ < out_.size()) {
      out_[position_++] = value;
    } else {
      failed_ = true;
    }
  }
  void Put16(std::uint32_t value) {
    Put(static_cast<std::uint8_t>(value));
    Put(static_cast<std::uint8_t>(value >> 8));
  }
  void Put24(std::uint32_t value) {
    Put16(value);
    Put(static_cast<std::uint8_t>(value >> 16));
  }
  void Put32(std::uint32_t value) {
    Put16(value);
    Put16(value >> 16);
  }
  // Overwrites a byte already written.
  void PutAt(std::size_t position, std::uint8_t value) {
    if (position < position_) out_[position] = value;
  }
  // The rest of the buffer, to be filled by a nested coder that reports how much it wrote.
  std::span<std::uint8_t> Rest() const { return out_.subspan(position_); }
  void Advance(std::size_t count) {
    if (count > out_.size() - position_) {
      failed_ = true;
      position_ = out_.size();
    } else {
      position_ += count;
    }
  }
  void Fail() { failed_ = true; }

  std::size_t position() const { return position_; }
  bool failed() const { return failed_; }

 private:
  std::span<std::uint8_t> out_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> in) : in_(in) {}

  std::uint8_t Get() {
    if (position_ < in_.size()) return in_[position_++];
    failed_ = true;
    return 0;
  }
  std::uint32_t Get16() {
    const std::uint32_t low = Get();
    return low | static_cast<std::uint32_t>(Get()) << 8;
  }
  std::uint32_t Get24() {
    const std::uint32_t low = Get16();
    return low | static_cast<std::uint32_t>(Get()) << 16;
  }
  std::uint32_t Get32() {
    const std::uint32_t low = Get16();
    return low | Get16() << 16;
  }
  void Skip(std::size_t count) {
    if (count > in_.size() - position_) {
      failed_ = true;
      position_ = in_.size();
    } else {
      position_ += count;
    }
  }
  std::span<const std::uint8_t> Rest() const { return in_.subspan(position_); }
  void Fail() { failed_ = true; }

  std::size_t position() const { return position_; }
  bool failed() const { return failed_; }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace fp
