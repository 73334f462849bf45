// The agent information exports: Dbg_RDIInfo, the reset request and the
// communications-channel connects.
#include "dbg_errors.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "tolva/target.h"
#include "variable_services.h"

namespace {

// The set requests that are made as stores to the debugger variable of the
// same meaning, so that whoever watches the variable sees the change.
struct RoutedRequest {
  unsigned code;
  const char *variable;
};

const RoutedRequest kRoutedRequests[] = {
    {RDIVector_Catch, "$vector_catch"},
    {RDIInfo_SetSemihosting, "$semihosting_enabled"},
    {RDIInfo_SetSemihostingVector, "$semihosting_vector"},
    {RDIInfo_SetFloemarkLockedPoints, "$floemark_lockedpoints"},
    {RDIInfo_SetSafeNonVectorAddress, "$safe_non_vector_address"},
    {RDIInfo_SetVectorAddress, "$vector_address"},
    {RDIInfo_SetCP15CacheSelected, "$cp15_cache_selected"},
    {RDIInfo_SetCP15CurrentMemoryArea, "$cp15_current_memory_area"},
    {RDIInfo_SetLog, "$rdi_log"},
};

const char *routed_variable(unsigned code) {
  for (const RoutedRequest &request : kRoutedRequests)
    if (request.code == code) return request.variable;
  return nullptr;
}

}  // namespace

// A routed request whose variable does not exist (the module lacks what the
// variable needs, or no word was given) goes to the module like any other.
extern "C" int Dbg_RDIInfo(DbgProcessorState *state, unsigned code, void *arg1, void *arg2) {
  const char *variable = routed_variable(code);
  const auto store_word = dbg_variable_services()->store_word;
  int result = 0;
  if (variable && arg1 && store_word && store_word(state, variable, *static_cast<const uint32_t *>(arg1), &result))
    return result;
  return dbg_rdi_info(state, code, arg1, arg2);
}

extern "C" int Dbg_RequestReset(DbgProcessorState *state) {
  dbg_rdi_info(state, RDIInfo_RequestReset, nullptr, nullptr);
  return 0;
}

extern "C" int Dbg_ConnectChannel_ToHost(DbgProcessorState *state, void *arg1, void *arg2) {
  return dbg_rdi_info(state, RDIInfo_ConnectToHostChannel, arg1, arg2);
}

extern "C" int Dbg_ConnectChannel_FromHost(DbgProcessorState *state, void *arg1, void *arg2) {
  return dbg_rdi_info(state, RDIInfo_ConnectFromHostChannel, arg1, arg2);
}
