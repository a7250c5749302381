// The simulated USB-key library. The capture control loads it by name and resolves the card and
// key functions below; each answers 0 on success. The simulator's own functions (PalvorenSim*)
// let a test look at and prepare the keys.
//
// The keys keep what is written to them in one file each, "key<index>.dat" in the folder that
// the environment variable PALVOREN_FOLDER names (default: "palvoren" in the temporary folder),
// so that they outlive the library being unloaded. PALVOREN_KEYS gives the number of keys
// present (default 1, at most kPalvorenMaxKeys); PALVOREN_FAIL names a function that reports a
// failure. Both are read at every call.
#pragma once

#include <windows.h>

#include "capture_control/core/formats/device_info_record.h"

extern "C" {

#define PALVOREN_API __stdcall

enum {
  kPalvorenMaxKeys = 8,
  kPalvorenPublicKeySize = 516,
  kPalvorenStrategySize = 256,
  kPalvorenFPDataSize = 256
};

typedef void* PalvorenCard;

int PALVOREN_API GetCardCount(int* count);
int PALVOREN_API OpenCard(PalvorenCard* card);
int PALVOREN_API OpenCardByIndex(PalvorenCard* card, int index);
int PALVOREN_API GetPinMode(PalvorenCard card, int* mode);
int PALVOREN_API CloseCard(PalvorenCard card);
int PALVOREN_API ImportCertFromFile(PalvorenCard card, const char* path);

int PALVOREN_API VQ_Ordimar_WriteDeviceInfo(PalvorenCard card, const fp::MOR_DEVICE_INFO* info);
int PALVOREN_API VQ_Ordimar_ReadDeviceInfo(PalvorenCard card, fp::MOR_DEVICE_INFO* info);
int PALVOREN_API VQ_Ordimar_GetDeviceNum(int* count);
int PALVOREN_API VQ_Ordimar_GetPublicKey(PalvorenCard card, unsigned char* key);
int PALVOREN_API VQ_Ordimar_GetDeviceAuthInfo(PalvorenCard card, unsigned char* first,
                                              unsigned char* second);
// `length` counts the terminating zero. The key keeps at most kPalvorenStrategySize characters.
int PALVOREN_API VQ_Ordimar_WriteStrategy(PalvorenCard card, const char* strategy, int length);
// Copies the stored characters into `strategy` (kPalvorenStrategySize bytes, a full strategy
// without a terminator) and sets `length` to their number.
int PALVOREN_API VQ_Ordimar_ReadStrategy(PalvorenCard card, char* strategy, int* length);
// `size` must be kPalvorenFPDataSize.
int PALVOREN_API VQ_Ordimar_WriteFPData(PalvorenCard card, const char* user, const char* finger,
                                        const unsigned char* data, int size);
// Answers non-zero when the key holds no data for the user and finger.
int PALVOREN_API VQ_Ordimar_DelFPData(PalvorenCard card, const char* user, const char* finger);

// Forgets what every key holds.
void PALVOREN_API PalvorenSimErase(void);
// The data stored for the user and finger on key `index` into `data` (kPalvorenFPDataSize
// bytes); 0, or -1 when there is none.
int PALVOREN_API PalvorenSimReadFPData(int index, const char* user, const char* finger,
                                       unsigned char* data);
int PALVOREN_API PalvorenSimSetAuthInfo(int index, unsigned char first, unsigned char second);
// How many keys were opened, and the index of the last one opened (-1 before any).
void PALVOREN_API PalvorenSimGetOpens(int* opens, int* lastIndex);
}
