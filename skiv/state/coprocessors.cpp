// The coprocessor handler slots: defaults, installation from a handler table
// by tag, built-in attachment and the call through a slot.
#include "coprocessors.h"

#include "console.h"

namespace {

// Ties a handler tag, with its coprocessor number bits cleared, to the row of CoproHandlers that
// the handler belongs in.
struct TagKind {
  uint32_t tag;
  CoprocessorKind kind;
};

const TagKind kTagKinds[] = {
    {CoprocessorTag_CDP, CoprocessorKind_CDP},
    {CoprocessorTag_MCR, CoprocessorKind_MCR},
    {CoprocessorTag_MRC, CoprocessorKind_MRC},
    {CoprocessorTag_MCRR, CoprocessorKind_MCRR},
    {CoprocessorTag_MRRC, CoprocessorKind_MRRC},
    {CoprocessorTag_LDC, CoprocessorKind_LDC},
    {CoprocessorTag_STC, CoprocessorKind_STC},
    {CoprocessorTag_Describe, CoprocessorKind_Describe},
    {CoprocessorTag_DebugRead, CoprocessorKind_DebugRead},
    {CoprocessorTag_DebugWrite, CoprocessorKind_DebugWrite},
};

// Default for every kind but the description; it leaves the data word untouched.
int cannot(void *, unsigned, uint32_t, uint32_t *) { return CoprocessorResult_Cannot; }

int no_description(void *, unsigned, uint32_t, uint32_t *) { return RDIError_UnknownCoPro; }

}  // namespace

// Puts a callable function in every slot, which lets Skiv_CallCoprocessor call through a slot
// without a null test. It has to run before any handler is installed, since it overwrites all
// slots and contexts.
void Skiv_InitCoprocessors(SkivState *state) {
  for (unsigned number = 0; number < Skiv_CoprocessorCount; ++number) {
    for (unsigned kind = 0; kind < CoprocessorKind_Count; ++kind)
      state->CoproHandlers[kind][number] = kind == CoprocessorKind_Describe ? no_description : cannot;
    state->CoproContext[number] = nullptr;
  }
}

// The context is replaced even when the table is null or empty. Kinds that the table does not name
// keep their earlier handler, which from then on receives the new context.
int Skiv_InstallCoprocessor(SkivState *state, const CoprocessorInstallRecord *record) {
  if (!record || record->coprocessor >= Skiv_CoprocessorCount) return RDIError_UnknownCoPro;
  const uint32_t number = record->coprocessor;
  state->CoproContext[number] = record->context;
  // The table has no count: the first pair with a null handler ends it.
  for (const CoprocessorHandlerPair *pair = record->table; pair && pair->handler; ++pair) {
    // The number bits inside a tag are dropped, so record->coprocessor alone decides which
    // coprocessor is filled.
    const uint32_t tag = pair->tag & ~CoprocessorTag_NumberMask;
    bool known = false;
    for (const TagKind &entry : kTagKinds) {
      if (entry.tag != tag) continue;
      state->CoproHandlers[entry.kind][number] = pair->handler;
      known = true;
      break;
    }
    // An unknown tag costs only a warning; the pairs after it are still installed and the result
    // stays RDIError_NoError.
    if (!known)
      Skiv_HostPrintf(state->Host, "Warning:Core doesn't understand coprocessor-function-tag %08lx\n",
                      (unsigned long)pair->tag);
  }
  return RDIError_NoError;
}

void Skiv_AttachBuiltinCoprocessor(SkivState *state, uint32_t number, CoprocessorHandler *const handlers[10],
                                   void *context) {
  if (number >= Skiv_CoprocessorCount) return;
  // The array is indexed by CoprocessorKind, and a null entry leaves that slot as it was.
  for (unsigned kind = 0; kind < CoprocessorKind_Count; ++kind)
    if (handlers[kind]) state->CoproHandlers[kind][number] = handlers[kind];
  state->CoproContext[number] = context;
}

int Skiv_CallCoprocessor(SkivState *state, CoprocessorKind kind, uint32_t number, unsigned request, uint32_t value,
                         uint32_t *data) {
  // Only the number is checked here; the kind must be below CoprocessorKind_Count.
  if (number >= Skiv_CoprocessorCount) return RDIError_UnknownCoPro;
  return state->CoproHandlers[kind][number](state->CoproContext[number], request, value, data);
}
