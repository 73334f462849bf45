// Target variables: the built-in descriptions, registration by models, the
// group records and the callback calls.
#include "target_variables.h"

#include <stdio.h>
#include <string.h>

#include "rdi_info.h"

namespace {

// One row of the built-in table. The numbers lie far below RDICoreValue_TargetVariable, so
// Skiv_CallTargetVar turns these variables away at its first check.
struct BuiltinVariable {
  const char *name;
  const char *description;
  uint32_t number;
};

// These rows take list positions 0 to 2, so the first variable a model registers gets position 3.
const BuiltinVariable kBuiltinVariables[] = {
    {"accuracy", "Accuracy - 0 to 100 (%)", 110},
    {"irq", "Assert an IRQ", 206},
    {"fiq", "Assert a FIQ", 207},
};

// The record is copied out whole, so it is cleared first: no stale stack bytes remain behind the
// strings. snprintf cuts a long text and still terminates it.
void fill_group(SkivTargetVarGroup *record, uint32_t group, uint32_t variables, uint32_t subgroups) {
  memset(record, 0, sizeof *record);
  record->group = group;
  snprintf(record->name, sizeof record->name, "%s", "SKIV");
  snprintf(record->description, sizeof record->description, "%s", "SKIV Gear Levers");
  record->variable_count = variables;
  record->subgroup_count = subgroups;
}

}  // namespace

// Must run before any registration. The callback list stays empty here and is padded by the first
// Skiv_RegisterTargetVar.
int Skiv_InitTargetVariables(SkivState *state) {
  SkivVector_Init(&state->TargetVarDescs, Skiv_TargetVarDescriptionSize);
  SkivVector_Init(&state->TargetVarCallbacks, Skiv_TargetVarCallbackSize);
  for (const BuiltinVariable &builtin : kBuiltinVariables) {
    SkivTargetVarDescription description;
    memset(&description, 0, sizeof description);
    snprintf(description.name, sizeof description.name, "%s", builtin.name);
    snprintf(description.description, sizeof description.description, "%s", builtin.description);
    description.number = builtin.number;
    description.words[2] = 1;   // offset 200
    description.words[4] = 32;  // offset 208
    int result = SkivVector_Append(&state->TargetVarDescs, &description);
    if (result != RDIError_NoError) return result;
  }
  return RDIError_NoError;
}

void Skiv_FreeTargetVariables(SkivState *state) {
  SkivVector_Free(&state->TargetVarDescs);
  SkivVector_Free(&state->TargetVarCallbacks);
}

// The callback record must follow the 228 description bytes directly. Copying with memcpy means
// the caller's record needs no particular alignment.
int Skiv_RegisterTargetVar(SkivState *state, const void *record) {
  SkivTargetVarDescription description;
  SkivTargetVarCallback callback;
  memcpy(&description, record, sizeof description);
  memcpy(&callback, static_cast<const uint8_t *>(record) + sizeof description, sizeof callback);
  const uint32_t index = SkivVector_Count(&state->TargetVarDescs);
  // A number of 0 asks for one made from the position: position 3 gives 0xFFFF0003, which
  // Skiv_CallTargetVar turns back into 3. A model's own number is kept, but callbacks are still
  // found by position.
  if (description.number == 0) description.number = RDICoreValue_TargetVariable + index;
  int result = SkivVector_Append(&state->TargetVarDescs, &description);
  if (result != RDIError_NoError) return result;
  // The callback list runs parallel to the descriptions: variables without a
  // callback (the built-in ones) hold an empty record.
  const SkivTargetVarCallback empty = {nullptr, nullptr, 0};
  // For position 3 on an empty callback list this adds three empty records, so that the callback
  // lands beside its description.
  while (SkivVector_Count(&state->TargetVarCallbacks) < index) {
    result = SkivVector_Append(&state->TargetVarCallbacks, &empty);
    if (result != RDIError_NoError) return result;
  }
  return SkivVector_Put(&state->TargetVarCallbacks, index, &callback);
}

// Group 0 reports every variable and no subgroups; group 1 reports no variables and one subgroup.
int Skiv_TargetVarGroup(SkivState *state, uint32_t group, void *out) {
  if (group > 1) return RDIError_NoSuchHandle;
  SkivTargetVarGroup record;
  if (group == 0)
    fill_group(&record, 0, SkivVector_Count(&state->TargetVarDescs), 0);
  else
    fill_group(&record, 1, 0, 1);
  memcpy(out, &record, sizeof record);
  return RDIError_NoError;
}

// The caller must provide 228 bytes per variable, 684 for the built-in ones alone; variable_count
// of group 0 gives the number. Group 1 succeeds and writes nothing.
int Skiv_TargetVarDescriptions(SkivState *state, uint32_t group, void *out) {
  if (group > 1) return RDIError_NoSuchHandle;
  if (group == 0 && state->TargetVarDescs.count)
    memcpy(out, state->TargetVarDescs.elements, state->TargetVarDescs.count * size_t(Skiv_TargetVarDescriptionSize));
  return RDIError_NoError;
}

bool Skiv_CallTargetVar(SkivState *state, uint32_t sub_code, unsigned request, void *argument) {
  // Without this check the unsigned subtraction would wrap for small sub-codes.
  if (sub_code < RDICoreValue_TargetVariable) return false;
  const uint32_t n = sub_code - RDICoreValue_TargetVariable;
  const SkivTargetVarCallback *callback =
      static_cast<const SkivTargetVarCallback *>(SkivVector_At(&state->TargetVarCallbacks, n));
  // The padding records have no function, so 0xFFFF0001 returns false even after a model has
  // registered.
  if (!callback || !callback->function) return false;
  callback->function(callback->context, request, n, argument);
  return true;
}
