// The simulated key library: every call reads the key's file, and a call that changes the key
// writes it back before it answers.
#include "simulators/palvoren/palvoren.h"

#include "simulators/palvoren/key_store.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace fp::sim {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

struct Card {
  int index;
};
Card g_cards[kPalvorenMaxKeys] = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}};

std::mutex g_lock;  // one call at a time, as one key answers one command at a time
int g_opens = 0;
int g_lastOpened = -1;

// The index of a card handle of this library whose key is still present, or -1.
int IndexOf(PalvorenCard card) {
  for (const Card& c : g_cards)
    if (card == &c) return c.index < PresentKeys() ? c.index : -1;
  return -1;
}

// Runs `body` on the key of `card` unless the call is to fail; saves the key when `changes`.
template <typename Body>
int OnKey(const char* function, PalvorenCard card, bool changes, Body body) {
  const std::lock_guard lock(g_lock);
  const int index = IndexOf(card);
  if (index < 0 || FailureInjected(function)) return kFailed;
  KeyContents key = LoadKey(index);
  if (!body(key)) return kFailed;
  if (changes && !SaveKey(index, key)) return kFailed;
  return kDone;
}

int CountKeys(const char* function, int* count) {
  if (!count || FailureInjected(function)) return kFailed;
  *count = PresentKeys();
  return kDone;
}

auto FindFinger(KeyContents& key, const char* user, const char* finger) {
  return std::find_if(key.fingers.begin(), key.fingers.end(),
                      [&](const FingerEntry& e) { return e.user == user && e.finger == finger; });
}

}  // namespace
}  // namespace fp::sim

using namespace fp::sim;

extern "C" {

int PALVOREN_API GetCardCount(int* count) { return CountKeys("GetCardCount", count); }

int PALVOREN_API OpenCardByIndex(PalvorenCard* card, int index) {
  const std::lock_guard lock(g_lock);
  if (!card || index < 0 || index >= PresentKeys() || FailureInjected("OpenCardByIndex"))
    return kFailed;
  *card = &g_cards[index];
  ++g_opens;
  g_lastOpened = index;
  return kDone;
}

int PALVOREN_API OpenCard(PalvorenCard* card) { return OpenCardByIndex(card, 0); }

int PALVOREN_API GetPinMode(PalvorenCard card, int* mode) {
  return OnKey("GetPinMode", card, false, [&](KeyContents&) {
    if (!mode) return false;
    *mode = 0;
    return true;
  });
}

int PALVOREN_API CloseCard(PalvorenCard card) {
  return OnKey("CloseCard", card, false, [](KeyContents&) { return true; });
}

int PALVOREN_API ImportCertFromFile(PalvorenCard card, const char* path) {
  return OnKey("ImportCertFromFile", card, false, [&](KeyContents&) { return path != nullptr; });
}

int PALVOREN_API VQ_Ordimar_WriteDeviceInfo(PalvorenCard card, const fp::MOR_DEVICE_INFO* info) {
  return OnKey("VQ_Ordimar_WriteDeviceInfo", card, true, [&](KeyContents& key) {
    if (!info) return false;
    key.deviceInfo = *info;
    return true;
  });
}

int PALVOREN_API VQ_Ordimar_ReadDeviceInfo(PalvorenCard card, fp::MOR_DEVICE_INFO* info) {
  return OnKey("VQ_Ordimar_ReadDeviceInfo", card, false, [&](KeyContents& key) {
    if (!info || !key.deviceInfo) return false;
    *info = *key.deviceInfo;
    return true;
  });
}

int PALVOREN_API VQ_Ordimar_GetDeviceNum(int* count) {
  return CountKeys("VQ_Ordimar_GetDeviceNum", count);
}

int PALVOREN_API VQ_Ordimar_GetPublicKey(PalvorenCard card, unsigned char* out) {
  const int index = [&] {
    const std::lock_guard lock(g_lock);
    return IndexOf(card);
  }();
  return OnKey("VQ_Ordimar_GetPublicKey", card, false, [&](KeyContents&) {
    if (!out) return false;
    const auto key = PublicKeyOf(index);
    std::memcpy(out, key.data(), key.size());
    return true;
  });
}

int PALVOREN_API VQ_Ordimar_GetDeviceAuthInfo(PalvorenCard card, unsigned char* first,
                                              unsigned char* second) {
  return OnKey("VQ_Ordimar_GetDeviceAuthInfo", card, false, [&](KeyContents& key) {
    if (!first || !second) return false;
    *first = key.authFirst;
    *second = key.authSecond;
    return true;
  });
}

int PALVOREN_API VQ_Ordimar_WriteStrategy(PalvorenCard card, const char* strategy, int length) {
  return OnKey("VQ_Ordimar_WriteStrategy", card, true, [&](KeyContents& key) {
    // The key keeps the text without its terminator: a full strategy fills all 256 bytes.
    if (!strategy || length < 1) return false;
    const std::size_t text = strnlen(strategy, static_cast<std::size_t>(length));
    if (text > static_cast<std::size_t>(kStrategySize)) return false;
    key.strategy.assign(strategy, strategy + text);
    return true;
  });
}

int PALVOREN_API VQ_Ordimar_ReadStrategy(PalvorenCard card, char* strategy, int* length) {
  return OnKey("VQ_Ordimar_ReadStrategy", card, false, [&](KeyContents& key) {
    if (!strategy || !length || key.strategy.empty()) return false;
    std::memcpy(strategy, key.strategy.data(), key.strategy.size());
    *length = static_cast<int>(key.strategy.size());
    return true;
  });
}

int PALVOREN_API VQ_Ordimar_WriteFPData(PalvorenCard card, const char* user, const char* finger,
                                        const unsigned char* data, int size) {
  return OnKey("VQ_Ordimar_WriteFPData", card, true, [&](KeyContents& key) {
    if (!user || !finger || !data || size != kFPDataSize) return false;
    auto entry = FindFinger(key, user, finger);
    if (entry == key.fingers.end()) entry = key.fingers.insert(key.fingers.end(), {user, finger});
    std::memcpy(entry->data.data(), data, kFPDataSize);
    return true;
  });
}

int PALVOREN_API VQ_Ordimar_DelFPData(PalvorenCard card, const char* user, const char* finger) {
  return OnKey("VQ_Ordimar_DelFPData", card, true, [&](KeyContents& key) {
    if (!user || !finger) return false;
    const auto entry = FindFinger(key, user, finger);
    if (entry == key.fingers.end()) return false;
    key.fingers.erase(entry);
    return true;
  });
}

void PALVOREN_API PalvorenSimErase(void) {
  const std::lock_guard lock(g_lock);
  EraseKeys();
  g_opens = 0;
  g_lastOpened = -1;
}

int PALVOREN_API PalvorenSimReadFPData(int index, const char* user, const char* finger,
                                       unsigned char* data) {
  const std::lock_guard lock(g_lock);
  if (index < 0 || index >= kPalvorenMaxKeys || !user || !finger || !data) return -1;
  KeyContents key = LoadKey(index);
  const auto entry = FindFinger(key, user, finger);
  if (entry == key.fingers.end()) return -1;
  std::memcpy(data, entry->data.data(), kFPDataSize);
  return 0;
}

int PALVOREN_API PalvorenSimSetAuthInfo(int index, unsigned char first, unsigned char second) {
  const std::lock_guard lock(g_lock);
  if (index < 0 || index >= kPalvorenMaxKeys) return -1;
  KeyContents key = LoadKey(index);
  key.authFirst = first;
  key.authSecond = second;
  return SaveKey(index, key) ? 0 : -1;
}

void PALVOREN_API PalvorenSimGetOpens(int* opens, int* lastIndex) {
  const std::lock_guard lock(g_lock);
  if (opens) *opens = g_opens;
  if (lastIndex) *lastIndex = g_lastOpened;
}

}  // extern "C"
