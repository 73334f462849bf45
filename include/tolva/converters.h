/* The two RDI converters of the toolbox: RDI 1.5 over an RDI 1.0 target (the
 * "RDI150t100" vector), and an RDI 1.5.1 target whose calls block made
 * callable without blocking the caller (the "RDI151ASYNC" vector). */
#ifndef QOR_TOLVA_CONVERTERS_H
#define QOR_TOLVA_CONVERTERS_H

#include "rdi.h"
#include "rdi10.h"
#include "toolconf.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- RDI 1.5 to 1.0 ---- */

/* The converter's state: the agent and module handle of the "RDI150t100"
 * vector, found again through the configuration tag CONVERTERSTATE. */
typedef struct RDIConvState RDIConvState;

/* Makes a state over the target's vector (closed, no log), fills its block
 * from the tree, stores CONVERTERSTATE in the tree and the "RDI150t100"
 * vector through `vector`; NULL when memory runs out. */
RDIConvState *RDIConv_150To100(const RDI10ProcVec *target, const RDI_ProcVec **vector, ToolConf *config);
/* Returns its argument. */
void *RDIConv_GetConfig(void *value);
/* Stores CONVERTERSTATE and writes the block back into the tree; returns the tree. */
ToolConf *RDIConv_GetToolconf(RDIConvState *state, ToolConf *config);
/* Refills the block from the tree and stores CONVERTERSTATE. */
void RDIConv_UpdateConfig(RDIConvState *state, ToolConf *config);
/* Frees the state (and the texts its block keeps). */
void RDIConv_Free(RDIConvState *state);
/* The target's driver and CPU name lists; NULL when the vector or the entry is. */
const RDI_NameList *RDIConv_DriverNames(const RDI10ProcVec *target);
const RDI_NameList *RDIConv_CPUNames(const RDI10ProcVec *target);

/* ---- Synchronous to asynchronous ---- */

typedef struct RDIAsyncConverter RDIAsyncConverter;

/* The service procedure: runs at most one queued request on the calling
 * thread; 1 when it ran or refused one, else 0. */
typedef int RDIASyncConv_ServiceProc(RDIAsyncConverter *converter);
/* The creator's registration procedure, told the service procedure and the
 * converter (NULL when the creation failed). */
typedef void RDIASyncConv_RegisterProc(RDIASyncConv_ServiceProc *service, RDIAsyncConverter *converter);
/* The yield procedure, called every 5 ms while a yielding request waits. */
typedef void RDIASyncConv_YieldProc(void *argument);
/* The execution notifier of Info 0x720: (its argument, the module, the run's
 * result, the point handle); told 168 and -1 when a detached run starts. */
typedef void RDIASyncConv_NotifyProc(void *argument, RDI_ModuleHandle module, int result, RDI_PointHandle point);

/* Info codes the converter adds. */
enum {
  RDIASyncInfo_AllowedCalls = 50,
  RDIASyncInfo_SetNotifier = 0x720,
  RDIASyncInfo_Probe = 0x750,
  RDIASyncInfo_ReRead = 0x751
};
/* The flag bit of RDI_Execute and RDI_Step that detaches the run. */
#define RDIASync_Detach 0x100u

/* Wraps the target's agent vector; stores the "RDI151ASYNC" vector through
 * `vector` (NULL on failure) and tells the registration procedure.  The
 * vector may be called only on the creating thread. */
RDIAsyncConverter *RDIASyncConv_WINRDI_151ToASync(const RDI_ProcVec *target, const RDI_ProcVec **vector,
                                                  RDIASyncConv_RegisterProc *registration);
/* Sets the yield procedure (NULL: yielding waits become plain waits). */
void RDIASyncConv_WINRDI_Register_YC(RDIAsyncConverter *converter, RDIASyncConv_YieldProc *yield, void *argument);
/* Stops the worker and frees the converter: 1 when freed, else 0. */
int RDIASyncConv_Free(RDIAsyncConverter *converter);

#ifdef __cplusplus
}
#endif

#endif
