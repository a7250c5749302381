// sorvaxa.dll: authenticated encryption of records with AES-256-GCM through Windows CNG.
// The record format and the key derivation are described in docs/cipher-record.md.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#ifdef SORVAXA_BUILDING
#define SORVAXA_API
#else
#define SORVAXA_API __declspec(dllimport)
#endif

// Result codes of both calls (a non-negative result is a byte count).
#define SORVAXA_ERR_ARGUMENT (-1)  // missing or negative argument, empty key or IV text
#define SORVAXA_ERR_ROOM (-2)      // *outputLength is smaller than the room needed
#define SORVAXA_ERR_AUTH (-3)      // the record is too short, altered or made with other texts
#define SORVAXA_ERR_PROVIDER (-4)  // the system's cryptography refused the operation

// With a null `output`: stores in *outputLength the room that the output needs and returns 0.
// With an output: *outputLength is its room on entry; enciphers `input` into it, stores the
// number of bytes written in *outputLength and returns it. Each call draws a fresh nonce.
// `keyText` and `ivText` are zero-terminated 8-bit texts, used as they stand.
SORVAXA_API int __stdcall AESEncrypt(const unsigned char* input, int inputLength,
                                     unsigned char* output, int* outputLength, const char* keyText,
                                     const char* ivText);

// The same contract for deciphering. A record that does not authenticate writes no plain
// text (the output is zeroed) and gives SORVAXA_ERR_AUTH.
SORVAXA_API int __stdcall AESDecode(const unsigned char* input, int inputLength,
                                    unsigned char* output, int* outputLength, const char* keyText,
                                    const char* ivText);

#ifdef __cplusplus
}
#endif
