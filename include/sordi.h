/* The SORDI entry table that every loadable target (the simulator and each
 * model library) returns from its one export QuerySORDI, and the record with
 * which the simulator opens a model as a sub-agent. */
#ifndef QOR_SORDI_H
#define QOR_SORDI_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "rdi.h"
#include "toolconf.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The size word of the table (twelve pointer-sized words: 48 bytes in the
 * 32-bit configuration, 96 in the 64-bit one), the version a loader offers and
 * a target reports, and the codes of the Capabilities entry. */
enum {
  SORDIVector_Size = (int)(12 * sizeof(void *)),
  SORDI_Version = 151,
  SORDICapability_ControllerCapabilities = 4096, /* (config, code, in: capability bits, unused) */
  SORDICapability_Levels = 4097                  /* (config, code, out word, out word) */
};

typedef int SORDI_IsValidProc(void);
typedef void SORDI_SetVersionProc(int version);
typedef int SORDI_VersionProc(void);
typedef const char *SORDI_DescriptionProc(void);
typedef const RDI_ProcVec *SORDI_GetRDIVectorProc(void);
/* 1 when the configuration is accepted; otherwise sets *error_text. */
typedef int SORDI_InitToolconfProc(const char **error_text, ToolConf *config);
/* A host yield callback, called with its handle. */
typedef void SORDI_YieldCallback(void *handle);
typedef void SORDI_RegisterYieldCallbackProc(SORDI_YieldCallback *callback, void *handle);
typedef int SORDI_CapabilitiesProc(ToolConf *config, int code, uint32_t *in_out, uint32_t *out);

/* Twelve words; a null word is an entry the target does not offer.  Word 0
 * holds a size but takes a whole pointer-sized word, as every other does. */
typedef struct SORDIVector {
  uint32_t size;                                          /* word 0: SORDIVector_Size */
  void *reserved1;                                        /* word 1: 0 */
  SORDI_IsValidProc *IsValid;                             /* word 2 */
  SORDI_SetVersionProc *SetVersion;                       /* word 3, optional */
  SORDI_VersionProc *Version;                             /* word 4 */
  SORDI_DescriptionProc *Description;                     /* word 5 */
  SORDI_GetRDIVectorProc *GetRDIVector;                   /* word 6 */
  SORDI_InitToolconfProc *InitToolconf;                   /* word 7, optional */
  SORDI_RegisterYieldCallbackProc *RegisterYieldCallback; /* word 8, optional */
  void *reserved9;                                        /* word 9: 0 */
  void *reserved10;                                       /* word 10: 0 */
  SORDI_CapabilitiesProc *Capabilities;                   /* word 11, optional */
} SORDIVector;

static_assert(sizeof(SORDIVector) == SORDIVector_Size, "SORDIVector is 12 words");
static_assert(sizeof(SORDIVector) == (sizeof(void *) == 4 ? 48 : 96), "SORDIVector is 48 bytes (96)");
static_assert(offsetof(SORDIVector, IsValid) == (sizeof(void *) == 4 ? 8 : 16), "IsValid is word 2");
static_assert(offsetof(SORDIVector, GetRDIVector) == (sizeof(void *) == 4 ? 24 : 48), "GetRDIVector is word 6");
static_assert(offsetof(SORDIVector, RegisterYieldCallback) == (sizeof(void *) == 4 ? 32 : 64),
              "RegisterYieldCallback is word 8");
static_assert(offsetof(SORDIVector, Capabilities) == (sizeof(void *) == 4 ? 44 : 88), "Capabilities is word 11");

/* The one export of every loadable target: its static entry table. */
const SORDIVector *QuerySORDI(void);
typedef const SORDIVector *QuerySORDIProc(void);

struct SordiLoader;

/* The last argument of a model's RDI_OpenAgent when the simulator opens it:
 * four pointer-sized words (16 bytes in the 32-bit configuration, 32 in the
 * 64-bit one), the first holding the record's size. */
typedef struct ModelOpenRecord {
  uint32_t size;                  /* ModelOpenRecord_Size; a receiver checks it */
  const RDIModuleEntry *top_core; /* the top core's module record */
  const RDIModuleEntry *core;     /* this core's module record: the model's way to the core */
  struct SordiLoader *loader;     /* the simulator's target loader, shared with the model */
} ModelOpenRecord;

enum { ModelOpenRecord_Size = (int)(4 * sizeof(void *)) };

static_assert(sizeof(ModelOpenRecord) == ModelOpenRecord_Size, "ModelOpenRecord is four words");
static_assert(sizeof(ModelOpenRecord) == (sizeof(void *) == 4 ? 16 : 32), "ModelOpenRecord is 16 bytes (32)");
static_assert(offsetof(ModelOpenRecord, core) == (sizeof(void *) == 4 ? 8 : 16), "ModelOpenRecord.core is word 2");
static_assert(offsetof(ModelOpenRecord, loader) == (sizeof(void *) == 4 ? 12 : 24),
              "ModelOpenRecord.loader is word 3");

#ifdef __cplusplus
}
#endif

#endif
