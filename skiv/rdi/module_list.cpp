// The module lists that RDIInfo_Modules and RDIInfo_ChildModules answer, and the
// writer of the RDI log lines.
#include "rdi/agent.h"

#include <stdarg.h>
#include <string.h>

#include "core/console.h"

void Corvel_LogPrintf(const HostIF *host, const char *format, ...) {
  va_list args;
  va_start(args, format);
  Skiv_HostPrintv(host, format, args);
  va_end(args);
}

int Skiv_InfoModules(SkivState *state, SkivVector *list, uint32_t *count, RDIModuleEntry *array) {
  if (!count) return RDIError_BadValue;
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "RDIInfo_Modules(%d)\n", int(*count));
  uint32_t size = SkivVector_Count(list);
  if (*count != 0 && array) {
    uint32_t copied = *count < size ? *count : size;
    if (copied) memcpy(array, list->elements, copied * sizeof(RDIModuleEntry));
  }
  *count = size;
  return RDIError_NoError;
}
