// The debugger's access to the coprocessor registers: one register at a time,
// the working bank, no timing and no access rules.  A write of S or D
// registers is seen by the program only after the next instruction that
// copies the working bank.
#include "kyn_debug_access.h"
#include "kyn_state.h"

namespace {

KynState *debug_kyn_state(void *state) { return static_cast<KynState *>(state); }

constexpr kyn::BankWrite kBankWrite = kyn::BankWrite::working_only;

}  // namespace

extern "C" {

int Kyn_CP10DebugRead(void *context, unsigned, uint32_t number, uint32_t *value) {
  return kyn::debug_read_cp10(debug_kyn_state(context), number, value);
}

int Kyn_CP10DebugWrite(void *context, unsigned, uint32_t number, uint32_t *value) {
  return kyn::debug_write_cp10(debug_kyn_state(context), number, value, kBankWrite);
}

int Kyn_CP11DebugRead(void *context, unsigned, uint32_t number, uint32_t *value) {
  return kyn::debug_read_cp11(debug_kyn_state(context), number, value, kyn::field_system_register<KynState>);
}

int Kyn_CP11DebugWrite(void *context, unsigned, uint32_t number, uint32_t *value) {
  return kyn::debug_write_cp11(debug_kyn_state(context), number, value, kBankWrite,
                               kyn::set_field_system_register<KynState>);
}

}  // extern "C"
