// The simulator instance: creation from the configuration tree, destruction,
// the processor variants and the run-loop table that gives each variant its
// loops.
#ifndef SKIV_INSTANCE_INSTANCE_H
#define SKIV_INSTANCE_INSTANCE_H

#include <stdint.h>

#include "skiv_state.h"

SkivState *Skiv_CreateInstance(unsigned open_type, ToolConf *config, const HostIF *hostif, void *open_record);
void Skiv_FreeInstance(SkivState *state);
// The number of instances alive in this process; the process-wide SORDI state
// is reset when the last one goes.
uint32_t Skiv_LiveInstances(void);
void Skiv_NoteInstanceCreated(void);

// ---- Processor variants and run loops ----
struct SkivVariant {
  const char *name;
  uint32_t cp15_id;  // default of CP15_IDREGVALUE
  uint32_t cpsr_write_mask;
};

extern const SkivVariant Skiv_Variants[SkivVariant_Count];
// The variant names as a NULL-ended list, in variant order.
extern const char *const Skiv_VariantNames[SkivVariant_Count + 1];
// Two entries per variant: ACCURACY 0-49, then 50-99.
extern const SkivRunLoopEntry Skiv_RunLoops[2 * SkivVariant_Count];
// Gives the instance its variant's two loops (SkivState::RunLoops), from
// which the run control selects by ACCURACY.
void Skiv_SetVariantLoops(SkivState *state);

#endif
