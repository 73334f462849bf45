// The flat memory's Info extension: plug-ins add and remove fill hooks (core hook type
// 15), which give newly allocated memory chunks their first contents.
#include <stdlib.h>
#include <string.h>

#include "flat_memory.h"
#include "rdi.h"
#include "rdi_info.h"

namespace {

int add_fill_hook(FlatMemoryModel *memory, CoreHookRecord *descriptor) {
  if (descriptor == NULL || descriptor->function == NULL) return RDIError_UnableToInitialise;
  FillHook *hook = static_cast<FillHook *>(malloc(sizeof(FillHook)));
  if (hook == NULL) return RDIError_OutOfStore;
  hook->function = reinterpret_cast<FillHookProc *>(descriptor->function);
  hook->argument = descriptor->data;
  hook->next = memory->FillHooks;
  memory->FillHooks = hook;
  // The new hook's handle goes back into the caller's word 0.
  const void *handle = hook;
  memcpy(descriptor, &handle, sizeof handle);
  return RDIError_NoError;
}

int remove_fill_hook(FlatMemoryModel *memory, const void *handle) {
  for (FillHook **link = &memory->FillHooks; *link != NULL; link = &(*link)->next) {
    if (*link == handle) {
      FillHook *hook = *link;
      *link = hook->next;
      free(hook);
      return RDIError_NoError;
    }
  }
  return RDIError_BadValue;
}

}  // namespace

int FlatMem_InfoHandler(void *handle, unsigned code, void *argument1, void *argument2) {
  FlatMemoryModel *memory = static_cast<FlatMemoryModel *>(handle);
  if (memory->MemStatsEnabled == 0) return RDIError_UnimplementedMessage;
  if (code != RDIInfo_AddCoreHook && code != RDIInfo_RemoveCoreHook) return RDIError_UnimplementedMessage;
  const CoreHookRequest *request = static_cast<const CoreHookRequest *>(argument1);
  if (request == NULL || request->sub_code != FlatMemory_FillHookType) return RDIError_UnimplementedMessage;
  if (code == RDIInfo_AddCoreHook) return add_fill_hook(memory, static_cast<CoreHookRecord *>(argument2));
  return remove_fill_hook(memory, argument2);
}
