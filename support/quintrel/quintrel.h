/* quintrel: packs labelled values into one text (docs/package-format.md).
 *
 * The library keeps one package under construction for the whole process, without a handle:
 * AppendLabel adds to it (starting it when none is under construction), GetPackLen and PackData
 * read it, FreePackMemory discards it. Each call is safe on any thread, but two threads that build
 * packages at the same time build one mixed package, so a caller serialises whole builds.
 * Plain C calling convention; the DLL exports the undecorated names. */
#ifndef QUINTREL_H
#define QUINTREL_H

#ifdef __cplusplus
extern "C" {
#endif

enum {
  QUINTREL_OK = 0,
  QUINTREL_ERR_ARGUMENT = -1,   /* a null label, value or buffer */
  QUINTREL_ERR_FLAGS = -2,      /* a first argument of AppendLabel other than 0 */
  QUINTREL_ERR_TOO_LONG = -3,   /* the package would pass QUINTREL_MAX_PACK_LEN */
  QUINTREL_ERR_NO_PACKAGE = -4, /* PackData with nothing appended since the last discard */
  QUINTREL_ERR_RESOURCES = -5   /* out of memory, or the lock failed */
};

/* The largest value that GetPackLen answers. */
#define QUINTREL_MAX_PACK_LEN (64 * 1024 * 1024)

/* Appends the zero-terminated label and value; flags must be 0. Returns QUINTREL_OK or a code;
 * a failed call leaves the package as it was. */
int AppendLabel(int flags, const char* label, const char* value);

/* The bytes that PackData writes: the package text and its terminating zero; 0 when no package
 * is under construction. */
int GetPackLen(void);

/* Writes GetPackLen() bytes into buffer. Returns QUINTREL_OK or a code. */
int PackData(char* buffer);

/* Discards the package under construction, if any. */
void FreePackMemory(void);

#ifdef __cplusplus
}
#endif

#endif /* QUINTREL_H */
