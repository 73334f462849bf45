// The debugger's access to the coprocessor registers (one register at a time,
// the working bank, no timing and no access rules) and the register
// descriptions of coprocessors 10 and 11.
#include "core/coproc_description.h"
#include "kyn_state.h"

namespace {

enum : uint32_t {
  DoubleCount = 16,
  NumberFPSID = 16,
  NumberFPSCR = 17,
  NumberFPEXC = 18,
  NumberFPINST = 19,
  RequestNotServed = 139
};

// A register count, then each register's size in bytes.
const uint32_t kCP10Sizes[1 + 32] = {32, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
                                     4,  4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
const uint32_t kCP11Sizes[1 + 20] = {20, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 4, 4, 4, 4};

KynState *kyn_state(void *state) { return static_cast<KynState *>(state); }

// Register numbers outside the table are not looked up: such a request reads
// nothing (size 0) rather than past the table.
int describe(const uint32_t *sizes, unsigned request, uint32_t argument, uint32_t *pointer) {
  switch (request) {
    case CoprocessorRequest_RegisterSize:
      if (argument >= sizes[0]) return 0;
      return int((sizes[1 + argument] + 3) / 4);
    case CoprocessorRequest_RegisterCount: return int(sizes[0]);
    case CoprocessorRequest_CheckDescription: return Copro_CheckDescription(sizes, pointer);
    case CoprocessorRequest_Describe: return Copro_DescribeRegisters(sizes, pointer);
    default: return RequestNotServed;
  }
}

}  // namespace

extern "C" {

int Kyn_CP10Describe(void *, unsigned request, uint32_t argument, uint32_t *pointer) {
  return describe(kCP10Sizes, request, argument, pointer);
}

int Kyn_CP11Describe(void *, unsigned request, uint32_t argument, uint32_t *pointer) {
  return describe(kCP11Sizes, request, argument, pointer);
}

int Kyn_CP10DebugRead(void *context, unsigned, uint32_t number, uint32_t *value) {
  if (number < 32) *value = kyn_state(context)->regs[number];
  return CoprocessorResult_Done;
}

int Kyn_CP10DebugWrite(void *context, unsigned, uint32_t number, uint32_t *value) {
  if (number < 32) kyn_state(context)->regs[number] = *value;
  return CoprocessorResult_Done;
}

int Kyn_CP11DebugRead(void *context, unsigned, uint32_t number, uint32_t *value) {
  const KynState *state = kyn_state(context);
  if (number < DoubleCount) {
    value[0] = state->regs[2 * number];
    value[1] = state->regs[2 * number + 1];
    return CoprocessorResult_Done;
  }
  switch (number) {
    case NumberFPSID: *value = state->fpsid; break;
    case NumberFPSCR:
      *value = state->fpscr_n << 31 | state->fpscr_z << 30 | state->fpscr_c << 29 | state->fpscr_v << 28 |
               state->fp_context.rounding_mode << 22 | state->fpscr_stride << 20 | state->fpscr_len << 16 |
               state->fpscr_trap_enables << 8 | state->fp_context.flags;
      break;
    case NumberFPEXC: *value = state->fpexc_ex << 31 | state->fpexc_en << 30; break;
    case NumberFPINST: *value = state->fpinst; break;
    default: *value = 0; break;
  }
  return CoprocessorResult_Done;
}

int Kyn_CP11DebugWrite(void *context, unsigned, uint32_t number, uint32_t *value) {
  KynState *state = kyn_state(context);
  if (number < DoubleCount) {
    state->regs[2 * number] = value[0];
    state->regs[2 * number + 1] = value[1];
    return CoprocessorResult_Done;
  }
  const uint32_t word = *value;
  switch (number) {
    case NumberFPSCR:
      state->fpscr_n = word >> 31;
      state->fpscr_z = (word >> 30) & 1;
      state->fpscr_c = (word >> 29) & 1;
      state->fpscr_v = (word >> 28) & 1;
      state->fp_context.rounding_mode = (word >> 22) & 3;
      state->fpscr_stride = (word >> 20) & 3;
      state->fpscr_len = (word >> 16) & 0xF;
      state->fpscr_trap_enables = (word >> 8) & 0x1F;
      state->fp_context.flags = word & 0x1F;
      break;
    case NumberFPEXC:
      state->fpexc_ex = word >> 31;
      state->fpexc_en = (word >> 30) & 1;
      break;
    case NumberFPINST: state->fpinst = word; break;
    default: break;
  }
  return CoprocessorResult_Done;
}

}  // extern "C"
