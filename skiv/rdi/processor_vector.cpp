// The processor RDI vector "SKIV": open and close of the processor, register
// access and the run entries; the point and coprocessor-register entries have
// files of their own.
#include "processor.h"

#include <inttypes.h>

#include "agent.h"
#include "console.h"
#include "hook_lists.h"
#include "point_lists.h"
#include "points.h"
#include "processor_state.h"
#include "rdi_info.h"
#include "run_control.h"

// The initialiser is positional, so an entry must stay in its slot, and the null slots hold the
// places of entries this vector does not provide.
const RDI_ProcVec Skiv_ProcessorVector = {
    "SKIV",         nullptr,         nullptr,           Corvel_Open,     Corvel_Close,
    Corvel_Read,    Corvel_Write,    Corvel_CPURead,    Corvel_CPUWrite, Corvel_CPRead,
    Corvel_CPWrite, Corvel_SetBreak, Corvel_ClearBreak, Corvel_SetWatch, Corvel_ClearWatch,
    Corvel_Execute, Corvel_Step,     Corvel_Info,       nullptr,         nullptr,
    nullptr,        nullptr,         nullptr,           nullptr,         nullptr,
    nullptr,        nullptr,
};

namespace {

// Bits 0 to 14 are the banked registers, 15 and 16 both the PC, 17 the CPSR and 18 the SPSR. Mask
// bits from 19 up are ignored.
enum { RegisterMaskBits = 19 };

SkivState *state_of(RDI_ModuleHandle module) { return static_cast<SkivState *>(module); }

// The mode matters only for the banked registers and the SPSR; the PC and CPSR are read the same
// way whatever mode was asked for.
uint32_t read_register(SkivState *state, uint32_t mode, unsigned bit) {
  if (bit < 15) return Skiv_ReadBanked(state, mode, bit);
  if (bit == 15 || bit == 16) return Skiv_ReadPC(state);
  if (bit == 17) return Skiv_ReadCPSR(state);
  return Skiv_ReadSPSR(state, mode);
}

// Corvel_CPUWrite calls this in ascending bit order, so with both bits 15 and 16 in the mask the
// PC is written twice and the value for bit 16 is the one that stays.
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

// The value for the current mode is passed on unmasked, so that the register access can still
// recognise it; any other value is cut to its low five bits, for example 0x93 to 0x13.
uint32_t mode_argument(unsigned mode) { return mode == RDIMode_Current ? RDIMode_Current : (mode & 0x1Fu); }

// The register log: the values of the set mask bits, four to a line.
void log_registers(SkivState *state, const char *entry, unsigned mode, uint32_t mask, const uint32_t *values) {
  Corvel_LogPrintf(state->Host, "%s: mode=%.8x mask=%.8lx", entry, mode, (unsigned long)mask);
  unsigned shown = 0;
  for (unsigned bit = 0; bit < RegisterMaskBits; ++bit) {
    if (!(mask & (1u << bit))) continue;
    // The values are packed, so they are indexed by the number shown so far and not by the bit:
    // with mask 0x8001, values[0] is register 0 and values[1] is the PC.
    Corvel_LogPrintf(state->Host, "%c%.8lx", shown % 4 == 0 ? '\n' : ' ', (unsigned long)values[shown]);
    ++shown;
  }
  Corvel_LogPrintf(state->Host, "\n");
}

// The agent handle, when given, is itself taken as the processor state; the module pointer is used
// only without one. Null means that neither gave a state.
SkivState *run_state(RDI_AgentHandle agent, RDI_ModuleHandle *module) {
  if (agent) return state_of(agent);
  return module ? state_of(*module) : nullptr;
}

int run(SkivState *state, void (*entry)(SkivState *), RDI_PointHandle *point) {
  // The results of the previous run are cleared first, so that what is returned below comes from
  // this run. If the entry sets neither field, the caller gets 0 and RDI_NoPointHandle.
  state->StopReason = 0;
  state->LastPointHit = RDI_NoPointHandle;
  state->BreakGapLow = 0;
  state->BreakGapHigh = 0;
  // A stop request that came in after the controller started the request but
  // before the run began is kept, so that the run honours it at its first
  // yield point instead of losing it; what is left pending when the run ends
  // belonged to this run and is dropped.
  entry(state);
  Skiv_ClearStopRequest(state);
  if (point) *point = state->LastPointHit;
  if (Skiv_Logging(state))
    Corvel_LogPrintf(state->Host, " => %d %#" PRIxPTR "\n", int(state->StopReason), state->LastPointHit);
  return int(state->StopReason);
}

}  // namespace

// Bit 0 of type clear means a cold open, which takes over the host interface and the byte order; a
// warm open keeps both. Bit 3 takes the byte order from BYTESEX, otherwise bit 2 set means
// big-endian: type 4 is a cold big-endian open.
int Corvel_Open(RDI_ModuleHandle module, unsigned type, ToolConf *config, const HostIF *hostif, void *) {
  SkivState *state = state_of(module);
  if (!state) {
    // There is no state to take a host from yet, so this message goes through the interface passed
    // in.
    Corvel_LogPrintf(hostif, "Corvel_Open: illegal virgin open\n");
    return RDIError_NotInitialised;
  }
  const bool cold = (type & 1u) == 0;
  if (cold) {
    // The host has to be stored before the info chain is given its address and before the logging
    // below, which prints through state->Host.
    state->Host = hostif;
    Skiv_InfoChain(state, RDIInfo_WriteCoreValue, reinterpret_cast<void *>(uintptr_t(RDIWriteCore_HostIF)),
                   &state->Host, RDIError_NoError);
  }
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "Corvel_Open: type = 0x%04x\n", type);
  uint32_t big_endian;
  if (type & 8u) {
    const char *byte_sex = ToolConf_Lookup(config, "BYTESEX");
    // Only a capital B as the first character selects big-endian; a missing entry or any other
    // text gives little-endian.
    big_endian = byte_sex && byte_sex[0] == 'B';
  } else {
    big_endian = (type & 4u) != 0;
  }
  if (cold) {
    Skiv_ConsoleWrapPrintf(state->Host, state->WorkingConfig, "%s endian\f\n", big_endian ? "Big" : "Little");
    state->BigEndian = big_endian;
  }
  Skiv_ResetCore(state, type);
  // The answer comes from the stored order and not the local one, because on a warm open the order
  // worked out from type is not taken over.
  return state->BigEndian ? RDIError_BigEndian : RDIError_LittleEndian;
}

// Only the points are freed here; the state itself is left in place.
int Corvel_Close(RDI_ModuleHandle module) {
  SkivState *state = state_of(module);
  if (!state) return RDIError_NotInitialised;
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "Corvel_Close\n");
  Skiv_FreePoints(state);
  return RDIError_NoError;
}

// The values are stored without gaps in ascending bit order, so the caller's array needs one word
// for each set bit among the low 19.
int Corvel_CPURead(RDI_ModuleHandle module, unsigned mode, uint32_t mask, uint32_t *values) {
  SkivState *state = state_of(module);
  if (!state) return RDIError_NotInitialised;
  if (!values) return RDIError_BadValue;
  const uint32_t asked = mode_argument(mode);
  unsigned count = 0;
  for (unsigned bit = 0; bit < RegisterMaskBits; ++bit)
    if (mask & (1u << bit)) values[count++] = read_register(state, asked, bit);
  // The log comes after the loop because the values exist only then; Corvel_CPUWrite can log
  // before it changes anything.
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
  // Just a single step is supported: a count of 0 is refused like one above 1, before any run
  // state is touched.
  if (stop_others || count != 1) return RDIError_UnimplementedMessage;
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "Corvel_Step\n");
  return run(state, Skiv_RunStep, point);
}
