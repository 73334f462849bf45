// The requests every build of the model makes of the simulator core, its own
// module entry and its answer to RDIInfo_Modules.
#include "kyn_core_services.h"

#include <string.h>

#include "rdi_info.h"

namespace {

// Turns the model's questions and registrations into calls through the core's RDI vector, each on
// the handle in the core's module entry. Time, mode and bus requests are single calls.
// Installation first packs a handler table into a tagged list on the stack, then hands the list
// over in one hook request. The remaining functions fill in the model's own module entry and
// report it when the configuration asks for it.
enum : uint32_t { PairListSize = 100, PrivilegedModeAbove = 16 };

}  // namespace

extern "C" {

uint64_t Kyn_CurrentTime(const RDIModuleEntry *core) {
  // All ones beforehand, so a request that fills nothing reads as the latest possible time; the
  // answer code is not looked at.
  uint32_t words[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  core->rdi->info(core->handle, RDIInfo_ReadCoreValue, reinterpret_cast<void *>(uintptr_t(RDIReadCore_CurrentTime)),
                  words);
  return (uint64_t(words[1]) << 32) | words[0];
}

uint32_t Kyn_ReadCoreMode(const RDIModuleEntry *core) {
  uint32_t cpsr = 0;
  core->rdi->cpu_read(core->handle, RDIMode_Current, RDIReg_CPSR, &cpsr);
  return cpsr;
}

int Kyn_IsPrivileged(const RDIModuleEntry *core) {
  // The low five bits are the mode: user mode 0x10 is 16 and gives 0, supervisor mode 0x13 is 19
  // and gives 1.
  return (Kyn_ReadCoreMode(core) & 0x1F) > PrivilegedModeAbove ? 1 : 0;
}

int Kyn_GetCoprocessorBus(const RDIModuleEntry *core, const char *name, CoreBus **result) {
  return core->rdi->info(core->handle, RDIInfo_GetBus, const_cast<char *>(name), result);
}

void Kyn_AddHandlerPair(CoprocessorHandlerPair *pairs, uint32_t *count, CoprocessorHandler *handler, uint32_t tag) {
  // An absent handler takes no place, so the list stays without gaps. The caller must provide the
  // room, as nothing here checks it.
  if (!handler) return;
  pairs[*count].tag = tag;
  pairs[*count].handler = handler;
  ++*count;
}

// The core copies the pairs it understands into its own tables, so the list
// may live on the stack.
void Kyn_InstallCoprocessor(const RDIModuleEntry *core, uint32_t number, const CoprocessorHandlerPair *table,
                            void *state) {
  static const uint32_t kTags[CoprocessorKind_Count] = {CoprocessorTag_CDP,       CoprocessorTag_MCR,
                                                        CoprocessorTag_MRC,       CoprocessorTag_MCRR,
                                                        CoprocessorTag_MRRC,      CoprocessorTag_LDC,
                                                        CoprocessorTag_STC,       CoprocessorTag_Describe,
                                                        CoprocessorTag_DebugRead, CoprocessorTag_DebugWrite};
  CoprocessorHandlerPair pairs[PairListSize];
  // The count is not passed on, so the list is followed by zeroed pairs rather than stack
  // leftovers.
  memset(pairs, 0, sizeof pairs);
  uint32_t count = 0;
  // The tag comes from the slot's position, not from the table, so the table must follow the order
  // of kTags.
  for (uint32_t slot = 0; slot < CoprocessorKind_Count; ++slot)
    Kyn_AddHandlerPair(pairs, &count, table[slot].handler, kTags[slot]);
  CoreHookRequest request = {CoreHook_InstallCoprocessor, 0};
  CoprocessorInstallRecord record = {0, number, state, pairs};
  core->rdi->info(core->handle, RDIInfo_AddCoreHook, &request, &record);
}

// The model's own module: it offers no entries.
const RDI_ProcVec kKynModelModuleVector = {
    "KYN",   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

void Kyn_FillOwnModule(RDIModuleEntry *module, void *handle) {
  module->handle = handle;
  module->rdi = &kKynModelModuleVector;
  memcpy(module->type, "KYN\0\0\0\0\0", sizeof module->type);
  memcpy(module->name, "untitled", sizeof module->name);
}

int Kyn_AnswerModules(ToolConf *toolconf, const RDIModuleEntry *own_module, void *count_word, void *entries) {
  uint32_t *count = static_cast<uint32_t *>(count_word);
  if (ToolConf_DLookupBool(toolconf, "VANTOR_DESCRIBE_BUILT_IN_MODULES", 0)) {
    // The caller's count is read as room for an entry before it is overwritten; with 0 only the
    // number is reported.
    if (*count != 0) memcpy(entries, own_module, sizeof *own_module);
    *count = 1;
  } else {
    *count = 0;
  }
  return RDIError_NoError;
}

}  // extern "C"
