// The debugger's way to coprocessor registers: the processor vector's
// RDI_CPRead and RDI_CPWrite, one register at a time through the
// coprocessor's debugger handlers, sized by its description handler.
#include "agent.h"
#include "coprocessors.h"
#include "processor.h"

namespace {

// A register mask has 32 bits; no register is wider than 16 words.
enum : uint32_t { CoprocessorMaskBits = 32, MaximumRegisterWords = 16 };

SkivState *coproc_state_of(RDI_ModuleHandle module) { return static_cast<SkivState *>(module); }

// The size of a register in words, or 0 when the description gives no usable
// size (an error answer, or a size the transfer could not hold).
uint32_t register_words(SkivState *state, unsigned coprocessor, uint32_t reg) {
  const int words = Skiv_CallCoprocessor(state, CoprocessorKind_Describe, coprocessor,
                                         CoprocessorRequest_RegisterSize, reg, nullptr);
  return words >= 1 && uint32_t(words) <= MaximumRegisterWords ? uint32_t(words) : 0;
}

uint32_t register_count(SkivState *state, unsigned coprocessor) {
  const int count = Skiv_CallCoprocessor(state, CoprocessorKind_Describe, coprocessor,
                                         CoprocessorRequest_RegisterCount, 0, nullptr);
  if (count < 0) return 0;
  return uint32_t(count) < CoprocessorMaskBits ? uint32_t(count) : CoprocessorMaskBits;
}

bool selected(uint32_t mask, uint32_t reg) { return (mask & (1u << reg)) != 0; }

// The coprocessor-register log: per register its number and its words.
void log_coproc_registers(SkivState *state, const char *entry, unsigned coprocessor, uint32_t mask,
                          const uint32_t *values, uint32_t count) {
  Corvel_LogPrintf(state->Host, "%s: CPnum=%d mask=%.8lx", entry, int(coprocessor), (unsigned long)mask);
  unsigned shown = 0;
  const uint32_t *value = values;
  for (uint32_t reg = 0; reg < count; ++reg) {
    if (!selected(mask, reg)) continue;
    Corvel_LogPrintf(state->Host, "%c%2d", shown % 4 == 0 ? '\n' : ' ', int(reg));
    const uint32_t words = register_words(state, coprocessor, reg);
    for (uint32_t w = 0; w < words; ++w) Corvel_LogPrintf(state->Host, " %.8lx", (unsigned long)*value++);
    ++shown;
  }
  Corvel_LogPrintf(state->Host, "\n");
}

}  // namespace

int Corvel_CPRead(RDI_ModuleHandle module, unsigned coprocessor, uint32_t mask, uint32_t *values) {
  SkivState *state = coproc_state_of(module);
  if (!state) return RDIError_NotInitialised;
  if (coprocessor >= Skiv_CoprocessorCount) return RDIError_UnknownCoPro;
  if (!values) return RDIError_BadValue;
  const uint32_t count = register_count(state, coprocessor);
  uint32_t next = 0;
  for (uint32_t reg = 0; reg < count; ++reg) {
    if (!selected(mask, reg)) continue;
    const int result = Skiv_CallCoprocessor(state, CoprocessorKind_DebugRead, coprocessor,
                                            CoprocessorRequest_DebugRead, reg, &values[next]);
    if (result == CoprocessorResult_Cannot) return RDIError_UnknownCoPro;
    const uint32_t words = register_words(state, coprocessor, reg);
    if (!words) return RDIError_UnknownCoPro;
    next += words;
  }
  if (Skiv_Logging(state)) log_coproc_registers(state, "Corvel_CPRead", coprocessor, mask, values, count);
  return RDIError_NoError;
}

int Corvel_CPWrite(RDI_ModuleHandle module, unsigned coprocessor, uint32_t mask, const uint32_t *values) {
  SkivState *state = coproc_state_of(module);
  if (!state) return RDIError_NotInitialised;
  if (coprocessor >= Skiv_CoprocessorCount) return RDIError_UnknownCoPro;
  if (!values) return RDIError_BadValue;
  const uint32_t count = register_count(state, coprocessor);
  if (Skiv_Logging(state)) log_coproc_registers(state, "Corvel_CPWrite", coprocessor, mask, values, count);
  uint32_t next = 0;
  for (uint32_t reg = 0; reg < count; ++reg) {
    if (!selected(mask, reg)) continue;
    // Without a size the values of this register and of every later one
    // cannot be told apart: the write stops rather than read past them.
    const uint32_t size = register_words(state, coprocessor, reg);
    if (!size) return RDIError_UnknownCoPro;
    uint32_t words[MaximumRegisterWords];
    for (uint32_t w = 0; w < size; ++w) words[w] = values[next + w];
    Skiv_CallCoprocessor(state, CoprocessorKind_DebugWrite, coprocessor, CoprocessorRequest_DebugWrite, reg, words);
    next += size;
  }
  return RDIError_NoError;
}
