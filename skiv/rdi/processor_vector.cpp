// The processor RDI vector "SKIV": open and close of the processor, register
// and coprocessor-register access, and the run entries.
#include "rdi/processor.h"

#include "core/console.h"
#include "core/coprocessors.h"
#include "core/hook_lists.h"
#include "core/instance.h"
#include "core/point_lists.h"
#include "core/processor_state.h"
#include "core/run_control.h"
#include "rdi/agent.h"
#include "rdi_info.h"

const RDI_ProcVec Skiv_ProcessorVector = {
    "SKIV",
    nullptr,
    nullptr,
    Corvel_Open,
    Corvel_Close,
    Corvel_Read,
    Corvel_Write,
    Corvel_CPURead,
    Corvel_CPUWrite,
    Corvel_CPRead,
    Corvel_CPWrite,
    nullptr,  // breakpoints and watchpoints come with their own part of the simulator
    nullptr,
    nullptr,
    nullptr,
    Corvel_Execute,
    Corvel_Step,
    Corvel_Info,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

namespace {

enum { RegisterMaskBits = 19, CoprocessorMaskBits = 32 };

SkivState *state_of(RDI_ModuleHandle module) { return static_cast<SkivState *>(module); }

uint32_t read_register(SkivState *state, uint32_t mode, unsigned bit) {
  if (bit < 15) return Skiv_ReadBanked(state, mode, bit);
  if (bit == 15 || bit == 16) return Skiv_ReadPC(state);
  if (bit == 17) return Skiv_ReadCPSR(state);
  return Skiv_ReadSPSR(state, mode);
}

void write_register(SkivState *state, uint32_t mode, unsigned bit, uint32_t value) {
  if (bit < 15)
    Skiv_WriteBanked(state, mode, bit, value);
  else if (bit == 15 || bit == 16)
    Skiv_WritePC(state, value);
  else if (bit == 17)
    Skiv_WriteCPSR(state, value);
  else
    Skiv_WriteSPSR(state, mode, value);
}

uint32_t mode_argument(unsigned mode) { return mode == RDIMode_Current ? RDIMode_Current : (mode & 0x1Fu); }

// The register log: the values of the set mask bits, four to a line.
void log_registers(SkivState *state, const char *entry, unsigned mode, uint32_t mask, const uint32_t *values) {
  Corvel_LogPrintf(state->Host, "%s: mode=%.8x mask=%.8lx", entry, mode, (unsigned long)mask);
  unsigned shown = 0;
  for (unsigned bit = 0; bit < RegisterMaskBits; ++bit) {
    if (!(mask & (1u << bit))) continue;
    Corvel_LogPrintf(state->Host, "%c%.8lx", shown % 4 == 0 ? '\n' : ' ', (unsigned long)values[shown]);
    ++shown;
  }
  Corvel_LogPrintf(state->Host, "\n");
}

uint32_t register_words(SkivState *state, unsigned coprocessor, unsigned reg) {
  int words = Skiv_CallCoprocessor(state, CoprocessorKind_Describe, coprocessor, CoprocessorRequest_RegisterSize,
                                   reg, nullptr);
  return words > 0 ? uint32_t(words) : 1;
}

uint32_t register_count(SkivState *state, unsigned coprocessor) {
  int count = Skiv_CallCoprocessor(state, CoprocessorKind_Describe, coprocessor, CoprocessorRequest_RegisterCount,
                                   0, nullptr);
  if (count < 0) return 0;
  return uint32_t(count) < uint32_t(CoprocessorMaskBits) ? uint32_t(count) : uint32_t(CoprocessorMaskBits);
}

// The coprocessor-register log: per register its number and its words.
void log_coprocessor(SkivState *state, const char *entry, unsigned coprocessor, uint32_t mask, const uint32_t *values,
                     uint32_t count) {
  Corvel_LogPrintf(state->Host, "%s: CPnum=%d mask=%.8lx", entry, int(coprocessor), (unsigned long)mask);
  unsigned shown = 0;
  const uint32_t *value = values;
  for (uint32_t reg = 0; reg < count; ++reg) {
    if (!(mask & (1u << reg))) continue;
    Corvel_LogPrintf(state->Host, "%c%2d", shown % 4 == 0 ? '\n' : ' ', int(reg));
    const uint32_t words = register_words(state, coprocessor, reg);
    for (uint32_t w = 0; w < words; ++w) Corvel_LogPrintf(state->Host, " %.8lx", (unsigned long)*value++);
    ++shown;
  }
  Corvel_LogPrintf(state->Host, "\n");
}

SkivState *run_state(RDI_AgentHandle agent, RDI_ModuleHandle *module) {
  if (agent) return state_of(agent);
  return module ? state_of(*module) : nullptr;
}

int run(SkivState *state, void (*entry)(SkivState *), RDI_PointHandle *point) {
  state->StopReason = 0;
  state->LastPointHit = RDI_NoPointHandle;
  state->BreakGapLow = 0;
  state->BreakGapHigh = 0;
  Skiv_ClearStopRequest(state);
  entry(state);
  if (point) *point = state->LastPointHit;
  if (Skiv_Logging(state))
    Corvel_LogPrintf(state->Host, " => %d %#x\n", int(state->StopReason), unsigned(state->LastPointHit));
  return int(state->StopReason);
}

} // namespace

int Corvel_Open(RDI_ModuleHandle module, unsigned type, ToolConf *config, const HostIF *hostif, void *) {
  SkivState *state = state_of(module);
  if (!state) {
    Corvel_LogPrintf(hostif, "Corvel_Open: illegal virgin open\n");
    return RDIError_NotInitialised;
  }
  const bool cold = (type & 1u) == 0;
  if (cold) {
    state->Host = hostif;
    Skiv_InfoChain(state, RDIInfo_WriteCoreValue, reinterpret_cast<void *>(uintptr_t(RDIWriteCore_HostIF)),
                   &state->Host, RDIError_NoError);
  }
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "Corvel_Open: type = 0x%04x\n", type);
  uint32_t big_endian;
  if (type & 8u) {
    const char *byte_sex = ToolConf_Lookup(config, "BYTESEX");
    big_endian = byte_sex && byte_sex[0] == 'B';
  } else {
    big_endian = (type & 4u) != 0;
  }
  if (cold) {
    Skiv_ConsoleWrapPrintf(state->Host, state->WorkingConfig, "%s endian\f\n", big_endian ? "Big" : "Little");
    state->BigEndian = big_endian;
  }
  Skiv_ResetCore(state, type);
  return state->BigEndian ? RDIError_BigEndian : RDIError_LittleEndian;
}

int Corvel_Close(RDI_ModuleHandle module) {
  SkivState *state = state_of(module);
  if (!state) return RDIError_NotInitialised;
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "Corvel_Close\n");
  Skiv_FreePoints(state);
  return RDIError_NoError;
}

int Corvel_CPURead(RDI_ModuleHandle module, unsigned mode, uint32_t mask, uint32_t *values) {
  SkivState *state = state_of(module);
  if (!state) return RDIError_NotInitialised;
  if (!values) return RDIError_BadValue;
  const uint32_t asked = mode_argument(mode);
  unsigned count = 0;
  for (unsigned bit = 0; bit < RegisterMaskBits; ++bit)
    if (mask & (1u << bit)) values[count++] = read_register(state, asked, bit);
  if (Skiv_Logging(state)) log_registers(state, "Corvel_CPURead", mode, mask, values);
  return RDIError_NoError;
}

int Corvel_CPUWrite(RDI_ModuleHandle module, unsigned mode, uint32_t mask, const uint32_t *values) {
  SkivState *state = state_of(module);
  if (!state) return RDIError_NotInitialised;
  if (!values) return RDIError_BadValue;
  if (Skiv_Logging(state)) log_registers(state, "Corvel_CPUWrite", mode, mask, values);
  const uint32_t asked = mode_argument(mode);
  unsigned count = 0;
  for (unsigned bit = 0; bit < RegisterMaskBits; ++bit)
    if (mask & (1u << bit)) write_register(state, asked, bit, values[count++]);
  return RDIError_NoError;
}

int Corvel_CPRead(RDI_ModuleHandle module, unsigned coprocessor, uint32_t mask, uint32_t *values) {
  SkivState *state = state_of(module);
  if (!state) return RDIError_NotInitialised;
  if (coprocessor >= Skiv_CoprocessorCount) return RDIError_UnknownCoPro;
  if (!values) return RDIError_BadValue;
  const uint32_t count = register_count(state, coprocessor);
  uint32_t next = 0;
  for (uint32_t reg = 0; reg < count; ++reg) {
    if (!(mask & (1u << reg))) continue;
    int result = Skiv_CallCoprocessor(state, CoprocessorKind_DebugRead, coprocessor, CoprocessorRequest_DebugRead,
                                      reg, &values[next]);
    if (result == CoprocessorResult_Cannot) return RDIError_UnknownCoPro;
    next += register_words(state, coprocessor, reg);
  }
  if (Skiv_Logging(state)) log_coprocessor(state, "Corvel_CPRead", coprocessor, mask, values, count);
  return RDIError_NoError;
}

int Corvel_CPWrite(RDI_ModuleHandle module, unsigned coprocessor, uint32_t mask, const uint32_t *values) {
  SkivState *state = state_of(module);
  if (!state) return RDIError_NotInitialised;
  if (coprocessor >= Skiv_CoprocessorCount) return RDIError_UnknownCoPro;
  if (!values) return RDIError_BadValue;
  const uint32_t count = register_count(state, coprocessor);
  if (Skiv_Logging(state)) log_coprocessor(state, "Corvel_CPWrite", coprocessor, mask, values, count);
  uint32_t next = 0;
  for (uint32_t reg = 0; reg < count; ++reg) {
    if (!(mask & (1u << reg))) continue;
    uint32_t words[16];
    const uint32_t size = register_words(state, coprocessor, reg);
    for (uint32_t w = 0; w < size && w < 16; ++w) words[w] = values[next + w];
    Skiv_CallCoprocessor(state, CoprocessorKind_DebugWrite, coprocessor, CoprocessorRequest_DebugWrite, reg, words);
    next += size;
  }
  return RDIError_NoError;
}

int Corvel_Execute(RDI_AgentHandle agent, RDI_ModuleHandle *module, unsigned stop_others, RDI_PointHandle *point) {
  SkivState *state = run_state(agent, module);
  if (!state) return RDIError_NotInitialised;
  if (stop_others) return RDIError_UnimplementedMessage;
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "Corvel_Execute\n");
  return run(state, Skiv_RunExecute, point);
}

int Corvel_Step(RDI_AgentHandle agent, RDI_ModuleHandle *module, unsigned stop_others, unsigned count,
                RDI_PointHandle *point) {
  SkivState *state = run_state(agent, module);
  if (!state) return RDIError_NotInitialised;
  if (stop_others || count != 1) return RDIError_UnimplementedMessage;
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "Corvel_Step\n");
  return run(state, Skiv_RunStep, point);
}
