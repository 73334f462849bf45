// Target variables: the variables the core describes to the debugger (its
// three built-in ones and those models register), their group records, and
// the calls to a registered variable's callback.
#ifndef SKIV_STATE_TARGET_VARIABLES_H
#define SKIV_STATE_TARGET_VARIABLES_H

#include <stdint.h>

#include "rdi_info.h"
#include "skiv_state.h"

// One description: 228 bytes.
struct SkivTargetVarDescription {
  char name[60];
  char description[128];
  uint32_t number;    // the core-value sub-code that reads and writes it
  uint32_t words[9];  // offsets 192-227: 200 holds 1 and 208 holds 32 in the built-in ones
};
static_assert(sizeof(SkivTargetVarDescription) == Skiv_TargetVarDescriptionSize, "a description is 228 bytes");

// One group record of Info 1793: the record the toolbox passes for it.
typedef RDITargetVarGroup SkivTargetVarGroup;

// Requests passed to a variable's callback.
enum {
  SkivTargetVar_Read = 5,
  SkivTargetVar_ReadString = 15,
  SkivTargetVar_Write = 21,
  SkivTargetVar_WriteString = 31
};

// Sets up both lists with the three built-in descriptions; 0 or 154.
int Skiv_InitTargetVariables(SkivState *state);
void Skiv_FreeTargetVariables(SkivState *state);
// Info 1898 with argument 2 = a description followed by its callback record.
int Skiv_RegisterTargetVar(SkivState *state, const void *record);
// Info 1793 and 1794; 160 for a group other than 0 and 1.
int Skiv_TargetVarGroup(SkivState *state, uint32_t group, void *out);
int Skiv_TargetVarDescriptions(SkivState *state, uint32_t group, void *out);
// Calls variable n's callback when sub-code is 0xFFFF0000 + n of a registered
// variable; true when it did.
bool Skiv_CallTargetVar(SkivState *state, uint32_t sub_code, unsigned request, void *argument);

#endif
