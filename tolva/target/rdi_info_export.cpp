// The agent information exports: Dbg_RDIInfo, the reset request and the
// communications-channel connects.
#include "dbg_errors.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "toolbox_api.h"

// Forwards four C entry points to dbg_rdi_info, three of them with a fixed code, so they share the
// call layer's handling of Info calls.
extern "C" int Dbg_RDIInfo(DbgProcessorState *state, unsigned code, void *arg1, void *arg2) {
  return dbg_rdi_info(state, code, arg1, arg2);
}

extern "C" int Dbg_RequestReset(DbgProcessorState *state) {
  // The result is dropped, so the caller gets 0 even when the request is refused.
  dbg_rdi_info(state, RDIInfo_RequestReset, nullptr, nullptr);
  return 0;
}

extern "C" int Dbg_ConnectChannel_ToHost(DbgProcessorState *state, void *arg1, void *arg2) {
  return dbg_rdi_info(state, RDIInfo_ConnectToHostChannel, arg1, arg2);
}

extern "C" int Dbg_ConnectChannel_FromHost(DbgProcessorState *state, void *arg1, void *arg2) {
  return dbg_rdi_info(state, RDIInfo_ConnectFromHostChannel, arg1, arg2);
}
