// The bus access every transfer leaving the core goes through: the memory
// bus catching up by idle cycles, wait states, the memory clock ratio, the
// abort signal, untimed accesses and the memory bus's due callbacks; and the
// counting hooks the memory path raises.
#include <gtest/gtest.h>

#include <vector>

#include "bare_state.h"
#include "bus_access.h"
#include "core_requests.h"

namespace {

using skivtest::BareState;

// A memory that records each call (address, kind and the memory bus's count
// at the call) and answers from a script: the listed answers in turn, then 1.
struct RecordingMemory {
  struct Call {
    uint32_t address;
    uint32_t kind;
    uint64_t bus_count;
  };
  CoreBus *bus = nullptr;
  std::vector<int> answers;
  size_t next = 0;
  std::vector<Call> calls;
  uint32_t read_value = 0x1234;

  static int access(void *self_pointer, uint32_t address, uint32_t *data, MemAccessKind kind) {
    RecordingMemory *self = static_cast<RecordingMemory *>(self_pointer);
    self->calls.push_back({address, kind, CoreBus_Cycles(self->bus)});
    if ((kind & MemAccess_NoTransfer) && !(kind & MemAccess_Sequential)) return MemAccess_Done;
    const int answer = self->next < self->answers.size() ? self->answers[self->next++] : MemAccess_Done;
    if (answer == MemAccess_Done && !(kind & MemAccess_Write)) *data = self->read_value;
    return answer;
  }
  size_t idle_calls() const {
    size_t count = 0;
    for (const Call &call : calls) count += call.kind == MemAccess_Idle;
    return count;
  }
};

class BusAccess : public ::testing::Test {
 protected:
  BusAccess() {
    memory.bus = &bus;
    bus.clock_ratio = 1;
    state->Memory.MemoryBus = &bus;
    state->Memory.FlatMemory.access = RecordingMemory::access;
    state->Memory.FlatMemory.state = &memory;
    state->Buses.PrefetchBus.clock_ratio = 1;
    CoreBus_SetCycles(&state->Buses.PrefetchBus, 0);
  }
  BareState state;
  CoreBus bus = {};
  RecordingMemory memory;
};

// The requester at core cycle 5, the memory bus at 2: idle cycles at 3, 4
// and 5, the access at 6.
TEST_F(BusAccess, MemoryBusCatchesUpByIdleCycles) {
  CoreBus_SetCycles(&state->Buses.PrefetchBus, 5);
  CoreBus_SetCycles(&bus, 2);
  uint32_t data = 0;
  EXPECT_EQ(Skiv_BusAccess(state.get(), &state->Buses.PrefetchBus, 0x100, &data, MemAccess_Word), 6u);
  ASSERT_EQ(memory.calls.size(), 4u);
  EXPECT_EQ(memory.idle_calls(), 3u);
  EXPECT_EQ(memory.calls[0].bus_count, 3u);
  EXPECT_EQ(memory.calls[2].bus_count, 5u);
  EXPECT_EQ(memory.calls[3].address, 0x100u);
  EXPECT_EQ(memory.calls[3].bus_count, 6u);
  EXPECT_EQ(CoreBus_Cycles(&bus), 6u);
  EXPECT_EQ(data, 0x1234u);
}

// Two core cycles per memory cycle: the requester at 5 needs the memory bus
// at 3 (6 >= 5) first; the access at 4 completes at core cycle 8.
TEST_F(BusAccess, RatioTurnsMemoryCyclesIntoCoreCycles) {
  bus.clock_ratio = 2;
  CoreBus_SetCycles(&state->Buses.PrefetchBus, 5);
  CoreBus_SetCycles(&bus, 1);
  uint32_t data = 0;
  EXPECT_EQ(Skiv_BusAccess(state.get(), &state->Buses.PrefetchBus, 0x100, &data, MemAccess_Word), 8u);
  EXPECT_EQ(memory.idle_calls(), 2u);
  EXPECT_EQ(CoreBus_Cycles(&bus), 4u);
}

// Each wait answer repeats the access one memory cycle later.
TEST_F(BusAccess, WaitAnswersRepeatTheAccess) {
  memory.answers = {MemAccess_Wait, MemAccess_Wait, MemAccess_Wait};
  uint32_t data = 0;
  EXPECT_EQ(Skiv_BusAccess(state.get(), &state->Buses.PrefetchBus, 0x100, &data, MemAccess_Word), 4u);
  ASSERT_EQ(memory.calls.size(), 4u);
  EXPECT_EQ(memory.calls[0].bus_count, 1u);
  EXPECT_EQ(memory.calls[3].bus_count, 4u);
}

TEST_F(BusAccess, AbortRaisesTheMemoryAbort) {
  memory.answers = {MemAccess_Abort};
  uint32_t data = 0;
  Skiv_BusAccess(state.get(), &state->Buses.PrefetchBus, 0x100, &data, MemAccess_Word);
  EXPECT_EQ(state->AbortFlag, 1u);
  EXPECT_EQ(data, 0xEFFFFFFFu);  // an instruction read gets the abort word
}

TEST_F(BusAccess, DataAbortLeavesTheData) {
  memory.answers = {MemAccess_Abort};
  uint32_t data = 7;
  Skiv_BusAccess(state.get(), &state->Buses.LoadStoreBus, 0x100, &data, MemAccess_Word | MemAccess_DataSide);
  EXPECT_EQ(state->AbortFlag, 1u);
  EXPECT_EQ(data, 7u);
}

// An untimed access is made once and answers the requester's own time.
TEST_F(BusAccess, UntimedAccessMovesNoClock) {
  CoreBus_SetCycles(&state->Buses.PrefetchBus, 9);
  uint32_t data = 0;
  EXPECT_EQ(Skiv_BusAccess(state.get(), &state->Buses.PrefetchBus, 0x100, &data, MemAccess_Word | MemAccess_Untimed),
            9u);
  EXPECT_EQ(memory.calls.size(), 1u);
  EXPECT_EQ(CoreBus_Cycles(&bus), 0u);
}

std::vector<uint64_t> callback_times;
CoreBus *callback_bus = nullptr;
void note_callback(void *) { callback_times.push_back(CoreBus_Cycles(callback_bus)); }

// A callback of the memory bus due at memory cycle 2 runs after the access
// that reaches it, and once.
TEST_F(BusAccess, DueCallbacksRunAfterTheAccess) {
  callback_times.clear();
  callback_bus = &bus;
  BusCallback *node = static_cast<BusCallback *>(calloc(1, sizeof(BusCallback)));
  node->function = note_callback;
  node->due_low = 2;
  bus.callbacks = node;
  uint32_t data = 0;
  Skiv_BusAccess(state.get(), &state->Buses.PrefetchBus, 0x100, &data, MemAccess_Word);
  EXPECT_TRUE(callback_times.empty());
  Skiv_BusAccess(state.get(), &state->Buses.PrefetchBus, 0x100, &data, MemAccess_Word);
  EXPECT_EQ(callback_times, (std::vector<uint64_t>{2}));
  EXPECT_EQ(bus.callbacks, nullptr);
}

// ---- counting hooks ----

std::vector<CountingHook *> carried;
void note_carry(CountingHook *hook) { carried.push_back(hook); }

TEST(CountingHooks, AddTheAmountAndCallBackOnCarry) {
  BareState state;
  carried.clear();
  CountingHook near_full = {nullptr, reinterpret_cast<void *>(note_carry), nullptr, 0xFFFFFFFEu, 0};
  CountingHook empty = {nullptr, reinterpret_cast<void *>(note_carry), nullptr, 0, 0};
  Skiv_AddKindHook(state.get(), SkivHookEvent_DataAccess, reinterpret_cast<CoreHookRecord *>(&near_full));
  Skiv_AddKindHook(state.get(), SkivHookEvent_DataAccess, reinterpret_cast<CoreHookRecord *>(&empty));
  Skiv_CountHookEvent(state.get(), SkivHookEvent_DataAccess, 3);
  EXPECT_EQ(near_full.count, 1u);
  EXPECT_EQ(empty.count, 3u);
  EXPECT_EQ(carried, (std::vector<CountingHook *>{&near_full}));
  Skiv_CountHookEvent(state.get(), SkivHookEvent_DataMiss, 3);  // another kind: untouched
  EXPECT_EQ(empty.count, 3u);
  Skiv_RemoveKindHook(state.get(), SkivHookEvent_DataAccess, reinterpret_cast<CoreHookRecord *>(&near_full));
  Skiv_RemoveKindHook(state.get(), SkivHookEvent_DataAccess, reinterpret_cast<CoreHookRecord *>(&empty));
}

}  // namespace
