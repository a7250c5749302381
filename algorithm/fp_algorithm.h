#ifndef FP_ALGORITHM_H
#define FP_ALGORITHM_H
/*
 * The fingerprint engine: integer-only extraction, matching and template merging behind one
 * opaque context. Plain C functions with the C calling convention; no exception leaves them.
 *
 * Records are feature records (features and templates alike) held in caller-owned buffers of
 * FPALG_RECORD_HOLDER_SIZE bytes; a reader never looks past that many bytes. A context may be
 * used by one thread at a time. The sensor resolution given to FPAlgCreate is process-wide:
 * the last creation with a positive resolution sets it for the extractions of every context.
 */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FPAlgContext FPAlgContext;

/* Size of every buffer that holds a record. */
enum { FPALG_RECORD_HOLDER_SIZE = 4000 };

/* Results of the entry points. */
enum {
  FPALG_OK = 0,
  FPALG_EXTRACTED = 1,      /* FPAlgExtract and FPAlgMergeTemplate wrote a record */
  FPALG_NULL_CONTEXT = -3,  /* FPAlgSetParameter */
  FPALG_NULL_POINTER = -4,  /* FPAlgFree */
  FPALG_VALUE_REFUSED = -5, /* FPAlgSetParameter: nothing changed */
  FPALG_CODE_NOT_ACCEPTED = -10,
  FPALG_CODE_RESERVED = -11,
  FPALG_EXTRACT_FAILED = -101,
  FPALG_MATCH_FAILED = -102,
  FPALG_MERGE_FAILED = -103
};

/* Named parameter codes of FPAlgSetParameter. The tuning fields have codes 10000 and above. */
enum {
  ALGPARAM_RECORD_CONTENT = 110,
  ALGPARAM_MATCH_THRESHOLD = 200,
  ALGPARAM_MAX_ROTATION = 201,
  ALGPARAM_SECURITY_LEVEL = 210,
  ALGPARAM_PAIR_MODE = 220,
  ALGPARAM_ENROL_THRESHOLD = 300,
  ALGPARAM_DEVICE_PROFILE = 1000
};

/* A new context with the defaults of device profile 0, or null when memory is exhausted.
 * A dpi above 0 becomes the process-wide sensor resolution; the second argument is ignored. */
FPAlgContext* FPAlgCreate(int dpi, int reserved);

/* 0, or FPALG_NULL_CONTEXT, FPALG_VALUE_REFUSED, FPALG_CODE_NOT_ACCEPTED, FPALG_CODE_RESERVED. */
int FPAlgSetParameter(int code, int value, FPAlgContext* context);

/* Extracts a feature from a width x height 8-bit grey image (row-major), which is overwritten
 * with the processed image. Writes the record into the holder and its length through
 * recordLength. 1 on success, FPALG_EXTRACT_FAILED otherwise. *quality, when given, gets 0. */
int FPAlgExtract(int width, int height, unsigned char* image, unsigned char* record,
                 int* recordLength, int* quality, FPAlgContext* context);

/* The minutiae count stored in a record; 0 for null. */
int FPAlgGetMinutiaCount(const unsigned char* record);

/* The similarity (0 or more) of two records, or FPALG_MATCH_FAILED. */
int FPAlgMatch(const unsigned char* recordA, const unsigned char* recordB, FPAlgContext* context);

/* Merges three impressions into a template written to the holder out, its length through
 * outLength. 1 on success; FPALG_MERGE_FAILED when the impressions disagree or an argument is
 * bad. *quality, when given, gets 0. */
int FPAlgMergeTemplate(int count, const unsigned char* records[], unsigned char* out,
                       int* outLength, int* quality, FPAlgContext* context);

/* Frees the context and its work area: 0, or FPALG_NULL_POINTER for null. */
int FPAlgFree(FPAlgContext* context);

#ifdef __cplusplus
}
#endif

#endif /* FP_ALGORITHM_H */
