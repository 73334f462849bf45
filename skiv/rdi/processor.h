// The processor RDI vector of the simulator: open and close, memory and
// register access, run control and the processor-level Info requests.
#ifndef SKIV_RDI_PROCESSOR_H
#define SKIV_RDI_PROCESSOR_H

#include <stdint.h>

#include "rdi.h"
#include "skiv_state.h"

extern const RDI_ProcVec Skiv_ProcessorVector;

int Corvel_Open(RDI_ModuleHandle module, unsigned type, ToolConf *config, const HostIF *hostif, void *open_argument);
int Corvel_Close(RDI_ModuleHandle module);
int Corvel_Read(RDI_ModuleHandle module, uint32_t source, void *destination, uint32_t *byte_count, unsigned access);
int Corvel_Write(RDI_ModuleHandle module, const void *source, uint32_t destination, uint32_t *byte_count,
                 unsigned access);
int Corvel_CPURead(RDI_ModuleHandle module, unsigned mode, uint32_t mask, uint32_t *values);
int Corvel_CPUWrite(RDI_ModuleHandle module, unsigned mode, uint32_t mask, const uint32_t *values);
int Corvel_CPRead(RDI_ModuleHandle module, unsigned coprocessor, uint32_t mask, uint32_t *values);
int Corvel_CPWrite(RDI_ModuleHandle module, unsigned coprocessor, uint32_t mask, const uint32_t *values);
int Corvel_Execute(RDI_AgentHandle agent, RDI_ModuleHandle *module, unsigned stop_others, RDI_PointHandle *point);
int Corvel_Step(RDI_AgentHandle agent, RDI_ModuleHandle *module, unsigned stop_others, unsigned count,
                RDI_PointHandle *point);
int Corvel_Info(RDI_ModuleHandle module, unsigned code, void *argument1, void *argument2);

// The core reset every processor open performs (core_reset.cpp).
void Skiv_ResetCore(SkivState *state, unsigned open_type);

// Info 514: the counter names.
int Skiv_RequestCyclesDesc(SkivState *state, uint32_t *slot_count, uint8_t *slots);
// Info 512: the counters.
int Skiv_InfoCycles(SkivState *state, uint32_t *words, uint32_t *next_index);
// Info 1857.
int Skiv_DebuggerCall(SkivState *state, const SkivDebuggerCallRequest *request);

// Step 26 of the creation: the META_ instances of the processor configuration.
int Skiv_LoadModelInstance(ToolConf *table, const char *tag, const char *value, ToolConf *child, void *state);

#endif
