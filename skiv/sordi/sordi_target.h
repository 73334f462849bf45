// The SORDI side of the simulator below its agent: the process-wide state that
// goes with its entry table (kept configuration, yield callback and relay),
// the loader of other SORDI targets and the dynamic-library layer under it.
#ifndef SKIV_SORDI_SORDI_TARGET_H
#define SKIV_SORDI_SORDI_TARGET_H

#include <stddef.h>
#include <stdint.h>

#include "rdi.h"
#include "sordi.h"
#include "toolconf.h"

// ---- Process-wide state ----
// The entry table's InitToolconf and RegisterYieldCallback entries.
int Sordi_InitToolconf(const char **error_text, ToolConf *config);
void Sordi_RegisterYieldCallback(SORDI_YieldCallback *callback, void *handle);
// A yield relay passes a newly registered yield pair on: relay(context, callback, handle).
typedef void SordiYieldRelay(void *context, SORDI_YieldCallback *callback, void *handle);
void Sordi_SetYieldRelay(void *context, SordiYieldRelay *relay);
// The relay context now installed (NULL when none).
void *Sordi_YieldRelayContext(void);
void Sordi_CallYieldCallback(void);
// The simulator's own copy of the configuration kept by Sordi_InitToolconf.
ToolConf *Sordi_GetToolconf(void);
// Clears the kept configuration (freeing the copy), the yield pair and the relay.
void Sordi_ResetGlobals(void);

// ---- Loader of other SORDI targets ----
struct SordiLoadedTarget {
  void *library;
  char *name;  // the cache key: the name the target was asked for
  const RDI_ProcVec *vector;
  const SORDIVector *table;
};

struct SordiLoader {
  uint32_t count;
  SordiLoadedTarget *targets;
  SORDI_YieldCallback *yield_callback;
  void *yield_handle;
};

enum { Sordi_ErrorTextSize = 512 };

SordiLoader *Sordi_NewLoader(void);
const RDI_ProcVec *Sordi_LoadTarget(SordiLoader *loader, const char *name, ToolConf *config,
                                    const char **error_text);
const SORDIVector *Sordi_FindCapabilities(SordiLoader *loader, const RDI_ProcVec *vector);
void Sordi_UnloadTarget(SordiLoader *loader, const RDI_ProcVec *vector);
void Sordi_FreeLoader(SordiLoader *loader);
void Sordi_RelayYieldCallback(SordiLoader *loader, SORDI_YieldCallback *callback, void *handle);

// ---- Dynamic-library layer ----
enum { DynLib_PathSize = 1024 };  // the directory buffer of DynLib_Load holds at least this many bytes

void *DynLib_Load(void *ignored, const char *name, char *directory);
void *DynLib_GetProc(void *library, const char *name);
void DynLib_Free(void *library);
const char *DynLib_LastError(void);

// ---- Host services of the library layer ----
char Skiv_PathSeparator(void);
char *Skiv_GetCwd(char *buffer, size_t size);
void *Skiv_HostLoadLibrary(const char *path);
void *Skiv_HostLibrarySymbol(void *library, const char *name);
void Skiv_HostFreeLibrary(void *library);

#endif
