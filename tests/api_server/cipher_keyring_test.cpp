// Key texts leave nothing behind: every heap block that the program frees while the texts are
// made, cut, copied, swapped, replaced and dropped is searched for them before it goes.
#include "api_server/cipher_keyring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Longer than any string's inline buffer, so that every copy lives on the heap.
constexpr std::string_view kKey = "KeyMaterialNobodyElseMaySee-0123456789-abcdefghij";
constexpr std::string_view kIv = "IvMaterialNobodyElseMaySee-9876543210";
constexpr std::size_t kHeader = 16;

std::atomic<int> g_blocksWithKeys{0};

bool HoldsKeyText(const char* bytes, std::size_t size) {
  for (const std::string_view text : {kKey.substr(30), kIv.substr(27)}) {
    if (std::search(bytes, bytes + size, text.begin(), text.end()) != bytes + size) return true;
  }
  return false;
}

}  // namespace

void* operator new(std::size_t size) {
  auto* block = static_cast<char*>(std::malloc(size + kHeader));
  if (!block) throw std::bad_alloc();
  std::memcpy(block, &size, sizeof size);
  return block + kHeader;
}
namespace {
void Free(void* pointer) {
  if (!pointer) return;
  char* block = static_cast<char*>(pointer) - kHeader;
  std::size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  if (HoldsKeyText(static_cast<const char*>(pointer), size)) ++g_blocksWithKeys;
  std::free(block);
}
}  // namespace
void operator delete(void* pointer) noexcept { Free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Free(pointer); }

namespace fp::api {
namespace {

TEST(SecretTextTest, NoFreedBlockHoldsAKeyText) {
  g_blocksWithKeys = 0;
  {
    // Taken over from a std::string, and cut at a NUL and at a length.
    std::string key(kKey);
    std::string cut = "short";
    cut += '\0';
    cut += kKey;
    std::string iv(kIv);
    SecretText ownKey(std::move(key));
    SecretText atNul(std::move(cut));
    SecretText ownIv(std::move(iv));
    atNul.Cut(kMaxCipherText);
    EXPECT_EQ(atNul.view(), "short");
    SecretText longIv = ownIv;
    longIv.Cut(5);
    EXPECT_EQ(longIv.view(), kIv.substr(0, 5));

    // Copied into a smaller buffer, swapped, moved.
    SecretText small("tiny");
    small = ownKey;
    EXPECT_EQ(small.view(), kKey);
    CipherTexts first{ownKey, ownIv};
    CipherTexts second{SecretText("other key"), SecretText("other iv")};
    std::swap(first, second);
    EXPECT_EQ(second.key.view(), kKey);
    CipherTexts moved = std::move(second);
    EXPECT_EQ(moved.iv.view(), kIv);
    EXPECT_TRUE(second.key.empty());

    // An object's texts, replaced and read.
    CipherKeyring ring;
    ring.Replace(SecretText(kKey), SecretText(kIv));
    EXPECT_EQ(ring.Texts().key.view(), kKey);
    ring.Replace(SecretText("next key"), SecretText("next iv"));
  }
  EXPECT_EQ(g_blocksWithKeys, 0);
}

}  // namespace
}  // namespace fp::api
