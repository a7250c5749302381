// A text that holds key material. Every byte it lets go of is wiped first: the old text before
// an assignment, the tail of a cut, the whole buffer when it goes; a text taken over from a
// std::string is wiped there too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fp::api {

class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string_view text) { Assign(text); }
  explicit SecretText(const char* text) : SecretText(std::string_view(text)) {}
  // Takes the text over; the caller's string is left wiped and empty.
  explicit SecretText(std::string&& text) {
    Assign(text);
    Wipe(text);
  }
  SecretText(const SecretText& other) { Assign(other.text_); }
  SecretText(SecretText&& other) : SecretText(static_cast<const SecretText&>(other)) {
    Wipe(other.text_);
  }
  SecretText& operator=(const SecretText& other) {
    if (this != &other) Assign(other.text_);
    return *this;
  }
  SecretText& operator=(SecretText&& other) {
    if (this != &other) {
      Assign(other.text_);
      Wipe(other.text_);
    }
    return *this;
  }
  ~SecretText() { Wipe(text_); }

  // Ends the text at its first NUL and after `maxLength` characters; the tail is wiped.
  void Cut(std::size_t maxLength) {
    std::size_t length = text_.find('\0');
    if (length == std::string::npos) length = text_.size();
    if (length > maxLength) length = maxLength;
    WipeFrom(text_, length);
  }

  std::string_view view() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

 private:
  // Zeroes every byte the string owns, then makes it `length` characters long.
  static void WipeFrom(std::string& text, std::size_t length) {
    volatile char* bytes = text.data();
    for (std::size_t i = length; i < text.capacity(); ++i) bytes[i] = 0;
    text.resize(length);
  }
  static void Wipe(std::string& text) { WipeFrom(text, 0); }
  void Assign(std::string_view text) {
    Wipe(text_);  // a reallocation below frees a buffer that holds nothing
    text_.assign(text);
  }

  std::string text_;
};

}  // namespace fp::api
