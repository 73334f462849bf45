// The hook requests of the core (RDIInfo_AddCoreHook and RDIInfo_RemoveCoreHook
// by sub-code), the instruction-listener relay, and coprocessor installation
// from a model's handler table.
#include <gtest/gtest.h>

#include <vector>

#include "bare_state.h"
#include "coprocessors.h"
#include "core_info.h"

namespace {

using skivtest::BareState;

// Drives the core's hook requests and its coprocessor slots on a bare state, without running a
// program. A request's first word selects the kind of hook: some kinds queue a copy of the
// caller's record, others link the record itself, and the rest are found by a key made of the
// request's words. Removal takes the address that was queued, so for copied records the handle
// returned in the record's next field has to be kept. The coprocessor tests start from default
// handlers and then replace some of them, through a hook request or directly.
int hook_function(CoreHookRecord *, uint32_t, uint32_t *, uint32_t) { return 0; }

struct CopyCase {
  const char *name;
  uint32_t sub_code;
  // A pointer to member, so one test body can look at a different list head of the state for each
  // case.
  CoreHookRecord *SkivState::*list;
  bool removable;
};

const CopyCase kCopyCases[] = {
    {"ExceptionHook", CoreHook_ExceptionHook, &SkivState::ExceptionHooks, false},
    {"EventListener", CoreHook_EventListener, &SkivState::EventListeners, false},
    {"InstructionSupplier", CoreHook_InstructionSupplier, &SkivState::DebuggerCallHook, true},
    {"DataAccess", CoreHook_DataAccess, &SkivState::DataAccessHooks, true},
    {"InstructionHook", CoreHook_InstructionHook, &SkivState::TraceHook, true},
    {"FurtherChain", CoreHook_FurtherChain, &SkivState::SpareHooks, true},
};

class CopiedHooks : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopiedHooks, CopyIsQueuedAndItsAddressIsTheHandle) {
  const CopyCase &c = GetParam();
  BareState state;
  uint32_t request[2] = {c.sub_code, 0};
  int data = 0;
  CoreHookRecord record = {nullptr, reinterpret_cast<void *>(hook_function), &data};
  ASSERT_EQ(Skiv_AddCoreHook(state.get(), request, &record), 0);
  CoreHookRecord *copy = state.get()->*c.list;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &record);
  // The caller's next field is an output here: it receives the address of the copy, which is what
  // a later removal must be given.
  EXPECT_EQ(record.next, copy);
  EXPECT_EQ(copy->function, record.function);
  EXPECT_EQ(copy->data, &data);
  if (c.removable) {
    EXPECT_EQ(Skiv_RemoveCoreHook(state.get(), request, copy), 0);
    EXPECT_EQ(state.get()->*c.list, nullptr);
    // The second removal finds the list empty and answers 164, so a handle works once.
    EXPECT_EQ(Skiv_RemoveCoreHook(state.get(), request, copy), 164);
  } else {
    // These sub-codes have no removal of their own: the request goes to the
    // keyed lists, which hold nothing under its key.
    EXPECT_EQ(Skiv_RemoveCoreHook(state.get(), request, copy), 165);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CopiedHooks, ::testing::ValuesIn(kCopyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CoreHooks, InstructionSupplierRaisesTheCheckLevelToSeven) {
  BareState state;
  // The run state is set before the level is computed, which gives the baseline of 0 that the last
  // check returns to.
  state->RunState = SkivRun_Running;
  Skiv_UpdateCheckLevel(state.get());
  ASSERT_EQ(state->CheckLevel, 0u);
  uint32_t request[2] = {CoreHook_InstructionSupplier, 0};
  CoreHookRecord record = {nullptr, reinterpret_cast<void *>(hook_function), nullptr};
  ASSERT_EQ(Skiv_AddCoreHook(state.get(), request, &record), 0);
  // Adding the hook must refresh the level by itself; the test does not call the update again,
  // either here or after the removal.
  EXPECT_EQ(state->CheckLevel, 7u);
  ASSERT_EQ(Skiv_RemoveCoreHook(state.get(), request, record.next), 0);
  EXPECT_EQ(state->CheckLevel, 0u);
}

// These lists link the caller's own records instead of copies, so a record must stay alive until
// it is removed, and its next field belongs to the list.
TEST(CoreHooks, KindListsHoldTheCallersRecordOnce) {
  BareState state;
  // The second word picks the list: 12 selects HookLists[12] and bit 12 of the mask, 0x1000.
  uint32_t request[2] = {CoreHook_KindList, 12};
  CoreHookRecord first = {nullptr, reinterpret_cast<void *>(hook_function), nullptr};
  CoreHookRecord second = first;
  ASSERT_EQ(Skiv_AddCoreHook(state.get(), request, &first), 0);
  ASSERT_EQ(Skiv_AddCoreHook(state.get(), request, &second), 0);
  ASSERT_EQ(Skiv_AddCoreHook(state.get(), request, &first), 0);
  // New records go in at the head, so the order is second, then first. Adding first again must
  // leave that order unchanged.
  EXPECT_EQ(state->HookLists[12], &second);
  EXPECT_EQ(second.next, &first);
  EXPECT_EQ(first.next, nullptr) << "adding a record twice must not close the list into a loop";
  EXPECT_EQ(state->HookKindMask, 1u << 12);
  EXPECT_EQ(Skiv_RemoveCoreHook(state.get(), request, &second), 0);
  // The bit stays set while the list still holds a record and clears only when the last one goes.
  EXPECT_EQ(state->HookKindMask, 1u << 12);
  EXPECT_EQ(Skiv_RemoveCoreHook(state.get(), request, &first), 0);
  EXPECT_EQ(state->HookKindMask, 0u);
  EXPECT_EQ(Skiv_RemoveCoreHook(state.get(), request, &first), 164);
  // Bits 0 to 31 are all that a 32-bit mask can hold, so kind 32 must be refused before it is used
  // as a shift or an index.
  uint32_t bad_kind[2] = {CoreHook_KindList, 32};
  EXPECT_EQ(Skiv_AddCoreHook(state.get(), bad_kind, &first), 164);
}

TEST(CoreHooks, KeyedListsByOneWordOrByAnOddCountOfWords) {
  BareState state;
  CoreHookRecord *one = static_cast<CoreHookRecord *>(calloc(1, sizeof(CoreHookRecord)));
  CoreHookRecord *three = static_cast<CoreHookRecord *>(calloc(1, sizeof(CoreHookRecord)));
  uint32_t short_key[3] = {0x4000, 1, 2};
  // With this first word the following words belong to the key too: changing the last one from 2
  // to 3 must select another list.
  uint32_t long_key[3] = {0xFFFF0003u, 1, 2};
  uint32_t other_long_key[3] = {0xFFFF0003u, 1, 3};
  ASSERT_EQ(Skiv_AddCoreHook(state.get(), short_key, one), 0);
  ASSERT_EQ(Skiv_AddCoreHook(state.get(), long_key, three), 0);
  // The lookup hands back the address of the list's head pointer, so an existing but empty list
  // shows as a null *head, not a null head.
  CoreHookRecord **head = nullptr;
  uint32_t differs_after_first_word[3] = {0x4000, 9, 9};
  ASSERT_EQ(Skiv_FindCoreHook(state.get(), differs_after_first_word, &head), 0);
  EXPECT_EQ(*head, one) << "a one-word key ignores the words after it";
  ASSERT_EQ(Skiv_FindCoreHook(state.get(), other_long_key, &head), 0);
  EXPECT_EQ(*head, nullptr) << "a new, empty list for a new key";
  ASSERT_EQ(Skiv_FindCoreHook(state.get(), long_key, &head), 0);
  EXPECT_EQ(*head, three);
  EXPECT_EQ(Skiv_RemoveCoreHook(state.get(), long_key, three), 0);
  // The two error codes differ in meaning. Once its only record is gone, the long key has no list
  // and the answer is 165; the short key still has a list, but not this record, so the next call
  // answers 164.
  EXPECT_EQ(Skiv_RemoveCoreHook(state.get(), long_key, one), 165);
  EXPECT_EQ(Skiv_RemoveCoreHook(state.get(), short_key, three), 164);
  EXPECT_EQ(Skiv_RemoveCoreHook(state.get(), short_key, one), 0);
}

struct Seen {
  uint32_t address, instruction, cpsr, executed;
  int calls;
};

void listener(void *data, uint32_t address, uint32_t instruction, uint32_t cpsr, uint32_t executed) {
  // The new value is built in full before it is assigned, so seen->calls on the right is still the
  // old count.
  Seen *seen = static_cast<Seen *>(data);
  *seen = {address, instruction, cpsr, executed, seen->calls + 1};
}

TEST(CoreHooks, InstructionListenersHearThroughOneRelayOnTheInstructionHooks) {
  BareState state;
  Seen first = {}, second = {};
  uint32_t request[2] = {CoreHook_InstructionListener, 0};
  CoreHookRecord a = {nullptr, reinterpret_cast<void *>(listener), &first};
  CoreHookRecord b = {nullptr, reinterpret_cast<void *>(listener), &second};
  ASSERT_EQ(Skiv_AddCoreHook(state.get(), request, &a), 0);
  ASSERT_EQ(Skiv_AddCoreHook(state.get(), request, &b), 0);
  ASSERT_NE(state->TraceHook, nullptr);
  // Both listeners are reached through this one record. A relay for each listener would report
  // every instruction to each of them twice.
  EXPECT_EQ(state->TraceHook->next, nullptr) << "one relay for every listener";
  uint32_t instruction = 0xE1A00000u;
  // Calls the relay directly, as the core would for one instruction. The hook gets a pointer to
  // the instruction word, while the listeners get its value.
  reinterpret_cast<SkivInstructionHookProc *>(state->TraceHook->function)(state->TraceHook, 0x8000, &instruction, 1);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(first.address, 0x8000u);
  EXPECT_EQ(first.instruction, 0xE1A00000u);
  // The call above passes no status value, so the relay has to supply this one itself.
  EXPECT_EQ(first.cpsr, 0x1D3u);
  EXPECT_EQ(first.executed, 1u);
  // Listener records are copied as well, so the handle is b.next and not the address of b.
  EXPECT_EQ(Skiv_RemoveCoreHook(state.get(), request, b.next), 0);
}

// ---- coprocessor installation ----

int mrc_handler(void *, unsigned, uint32_t, uint32_t *data) {
  *data = 0x1234;
  // The result reaches the caller unchanged; the tests below see it as 6, against 7 from a default
  // handler.
  return CoprocessorResult_Done;
}

TEST(Coprocessors, DefaultsAnswerCannotAndNoDescription) {
  BareState state;
  Skiv_InitCoprocessors(state.get());
  for (unsigned number = 0; number < 16; ++number) {
    // Relies on the enumeration order: the kinds numbered below Describe share the answer 7, while
    // Describe itself answers 135.
    for (unsigned kind = 0; kind < CoprocessorKind_Describe; ++kind)
      EXPECT_EQ(Skiv_CallCoprocessor(state.get(), CoprocessorKind(kind), number, 0, 0, nullptr), 7);
    EXPECT_EQ(Skiv_CallCoprocessor(state.get(), CoprocessorKind_Describe, number, 13, 0, nullptr), 135);
    EXPECT_EQ(Skiv_CallCoprocessor(state.get(), CoprocessorKind_DebugRead, number, 10, 0, nullptr), 7);
    EXPECT_EQ(Skiv_CallCoprocessor(state.get(), CoprocessorKind_DebugWrite, number, 11, 0, nullptr), 7);
  }
}

TEST(Coprocessors, TableFillsOnlyTheKindsItNames) {
  BareState state;
  Skiv_InitCoprocessors(state.get());
  int context = 0;
  // The tag may carry the coprocessor number in bits 8-11.
  const CoprocessorHandlerPair table[] = {{CoprocessorTag_MRC | 0xA00u, mrc_handler}, {0, nullptr}};
  uint32_t request[2] = {CoreHook_InstallCoprocessor, 0};
  // Installs for coprocessor 10, matching the 0xA00 in the tag (10 shifted left by 8). The pair
  // with tag 0 ends the table.
  CoprocessorInstallRecord record = {0, 10, &context, table};
  ASSERT_EQ(Skiv_AddCoreHook(state.get(), request, &record), 0);
  uint32_t data = 0;
  EXPECT_EQ(Skiv_CallCoprocessor(state.get(), CoprocessorKind_MRC, 10, 0, 0xEE100A10u, &data), 6);
  EXPECT_EQ(data, 0x1234u);
  // The table names no CDP handler, so the default must still be in place for that kind.
  EXPECT_EQ(Skiv_CallCoprocessor(state.get(), CoprocessorKind_CDP, 10, 0, 0, nullptr), 7);
  EXPECT_EQ(state->CoproContext[10], &context);
  EXPECT_EQ(state.host().text(), "");
  // Coprocessor numbers run from 0 to 15, so 16 is the first one refused.
  CoprocessorInstallRecord bad = {0, 16, &context, table};
  EXPECT_EQ(Skiv_AddCoreHook(state.get(), request, &bad), 135);
}

TEST(Coprocessors, BuiltinAttachKeepsTheSlotsWithoutAHandler) {
  BareState state;
  Skiv_InitCoprocessors(state.get());
  // Indexed by kind, with MRC at index 2. The language fills the remaining elements with null
  // pointers.
  CoprocessorHandler *handlers[10] = {nullptr, nullptr, mrc_handler};
  int context = 0;
  Skiv_AttachBuiltinCoprocessor(state.get(), 15, handlers, &context);
  uint32_t data = 0;
  EXPECT_EQ(Skiv_CallCoprocessor(state.get(), CoprocessorKind_MRC, 15, 0, 0, &data), 6);
  // A null element means "keep what is there": copying it into the slot would lose the default
  // that answers 7.
  EXPECT_EQ(Skiv_CallCoprocessor(state.get(), CoprocessorKind_MCR, 15, 0, 0, &data), 7);
  EXPECT_EQ(state->CoproContext[15], &context);
}

}  // namespace
