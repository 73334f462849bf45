// What every build of the floating-point coprocessor model shares: the
// requests it makes of the simulator core (time, processor mode, coprocessor
// bus, handler installation), the register descriptions of coprocessors 10
// and 11, the answer to RDIInfo_Modules, and the small instruction-field
// helpers of the data handlers.
#ifndef KYN_SHARED_KYN_CORE_SERVICES_H
#define KYN_SHARED_KYN_CORE_SERVICES_H

#include <stdint.h>

#include "coprocessor.h"
#include "core_bus.h"
#include "rdi.h"
#include "toolconf.h"

extern "C" {

// Requests to the core.
uint64_t Kyn_CurrentTime(const RDIModuleEntry *core);
uint32_t Kyn_ReadCoreMode(const RDIModuleEntry *core);
int Kyn_IsPrivileged(const RDIModuleEntry *core);
int Kyn_GetCoprocessorBus(const RDIModuleEntry *core, const char *name, CoreBus **result);
void Kyn_InstallCoprocessor(const RDIModuleEntry *core, uint32_t number, const CoprocessorHandlerPair *table,
                            void *state);
void Kyn_AddHandlerPair(CoprocessorHandlerPair *pairs, uint32_t *count, CoprocessorHandler *handler, uint32_t tag);

// The register descriptions: 32 registers of 4 bytes (coprocessor 10); 16 of
// 8 bytes and 4 of 4 bytes (coprocessor 11).
int Kyn_CP10Describe(void *state, unsigned request, uint32_t argument, uint32_t *pointer);
int Kyn_CP11Describe(void *state, unsigned request, uint32_t argument, uint32_t *pointer);
// Coprocessor 11 of the builds that add FPINST2: 16 of 8 bytes, 5 of 4 bytes.
int Kyn_CP11DescribeWithFPINST2(void *state, unsigned request, uint32_t argument, uint32_t *pointer);

// The vector of the model's own module (named "KYN"; it offers no entries).
extern const RDI_ProcVec kKynModelModuleVector;

// The model's own module entry: type "KYN", name "untitled", that vector and
// the given handle.
void Kyn_FillOwnModule(RDIModuleEntry *module, void *handle);

// RDIInfo_Modules: the own module when VANTOR_DESCRIBE_BUILT_IN_MODULES is
// set (count 1, the entry copied when the caller's count is not 0), else
// count 0.
int Kyn_AnswerModules(ToolConf *toolconf, const RDIModuleEntry *own_module, void *count, void *entries);

}  // extern "C"

namespace kyn {

// A time some cycles before another, held at 0 rather than wrapping round.
inline uint64_t before(uint64_t time, uint64_t cycles) { return time >= cycles ? time - cycles : 0; }

// The 64-bit cycle count at the start of a bus record.
inline uint64_t bus_time(const CoreBus *bus) { return (uint64_t(bus->cycles_high) << 32) | bus->cycles_low; }
// Raises the count to the time when that is later; never lowers it.
inline void raise_bus_time(CoreBus *bus, uint64_t time) {
  if (time <= bus_time(bus)) return;
  bus->cycles_low = uint32_t(time);
  bus->cycles_high = uint32_t(time >> 32);
}

// The next register of a short vector, kept inside its bank (8 single or 4
// double registers): step 1 when the stride is 0, else step 2.
inline uint32_t step_register(uint32_t reg, bool dbl, uint32_t stride) {
  if (dbl) {
    if (stride == 0) {
      reg += 1;
      return (reg & 3) == 0 ? reg - 4 : reg;
    }
    reg += 2;
    return (reg & 2) == 0 ? reg - 4 : reg;
  }
  if (stride == 0) {
    reg += 1;
    return (reg & 7) == 0 ? reg - 8 : reg;
  }
  reg += 2;
  return (reg & 6) == 0 ? reg - 8 : reg;
}

}  // namespace kyn

#endif
