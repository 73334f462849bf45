// Watchpoints on the data-access path: the hook that is there while a
// watchpoint exists, the hit it leaves pending and how a loop pass takes it,
// the accesses that never fire, and the log lines of the watch entries.
#include <gtest/gtest.h>

#include "bare_state.h"
#include "point_lists.h"
#include "points.h"
#include "processor_state.h"
#include "run_control.h"

namespace watch_hook_test {
namespace {

using skivtest::BareState;

// Reads and writes differ by 0x10, and bytes and words by their low bits, 3 against 5. These four
// carry 0x100, which the instruction fetch 0x005 of the case table lacks, and leave out the 0x80
// that the untimed read 0x185 has.
enum : uint32_t { ByteRead = 0x103, WordRead = 0x105, ByteWrite = 0x113, WordWrite = 0x115 };

class WatchHook : public ::testing::Test {
 protected:
  // The tests rely on these values: with WatchSupport at 0 Corvel_SetWatch refuses, and 0x8000 is
  // the PC a recorded hit is expected to carry.
  WatchHook() {
    state_->WatchSupport = 1;
    state_->RunState = SkivRun_Running;
    Skiv_WritePC(state_.get(), 0x8000);
  }
  // The body runs before state_ is destroyed, and also after tests that have freed the points
  // themselves, so Skiv_FreePoints has to accept lists that are already empty.
  ~WatchHook() override { Skiv_FreePoints(state_.get()); }

  // A failure is reported with EXPECT_EQ because ASSERT_EQ needs a function that returns void; the
  // test then goes on with whatever handle it got.
  RDI_PointHandle set_watch(uint32_t address, unsigned type, unsigned data_type, uint32_t bound = 0) {
    RDI_PointHandle handle = RDI_NoPointHandle;
    EXPECT_EQ(Corvel_SetWatch(state_.get(), address, type, data_type, bound, nullptr, &handle), 0);
    return handle;
  }
  // The result is that of the hook chain, which is 0 when the watch hook stands alone on it.
  int access(uint32_t address, uint32_t kind) {
    uint32_t data = 0;
    return Skiv_CallDataAccessHooks(state_.get(), address, &data, kind);
  }
  // A handle is the address of the point's record as an integer, so the pending pointer can be
  // compared directly with what set_watch returned.
  RDI_PointHandle pending() const {
    return state_->PendingWatchHit.point
               ? RDI_PointHandle(reinterpret_cast<uintptr_t>(state_->PendingWatchHit.point))
               : RDI_NoPointHandle;
  }

  BareState state_;
};

TEST_F(WatchHook, WithoutWatchSupportSetWatchAnswers254) {
  state_->WatchSupport = 0;
  state_->RdiLogFlags = 1;
  RDI_PointHandle handle = RDI_NoPointHandle;
  EXPECT_EQ(Corvel_SetWatch(state_.get(), 0x1000, 0, 4, 0, nullptr, &handle), RDIError_UnimplementedMessage);
  EXPECT_EQ(handle, RDI_NoPointHandle);
  EXPECT_EQ(state_->WatchList, nullptr);
  EXPECT_EQ(state_->DataAccessHooks, nullptr);
  // A refused call is logged too, but its line ends after the bound, without the returned handle
  // and the newline that a successful call adds.
  EXPECT_EQ(state_.host().text(), "Corvel_SetWatch: address=00001000 type=0 datatype=4 bound=00000000");
}

TEST_F(WatchHook, HookIsThereWhileAWatchpointExists) {
  ASSERT_EQ(state_->DataAccessHooks, nullptr);
  const RDI_PointHandle first = set_watch(0x1000, 0, 4);
  CoreHookRecord *hook = state_->DataAccessHooks;
  ASSERT_NE(hook, nullptr);
  EXPECT_EQ(hook->function, reinterpret_cast<void *>(Skiv_WatchHook));
  EXPECT_EQ(hook->data, state_.get());
  EXPECT_EQ(hook->next, nullptr);
  const RDI_PointHandle second = set_watch(0x2000, 0, 4);
  // The same pointer as before shows that the second watchpoint neither replaced the hook record
  // nor added another in front of it.
  EXPECT_EQ(state_->DataAccessHooks, hook);
  EXPECT_EQ(hook->next, nullptr) << "one hook serves every watchpoint";
  EXPECT_EQ(Corvel_ClearWatch(state_.get(), first), 0);
  EXPECT_EQ(state_->DataAccessHooks, hook);
  EXPECT_EQ(Corvel_ClearWatch(state_.get(), second), 0);
  EXPECT_EQ(state_->DataAccessHooks, nullptr);
  // Removal must leave the state ready for a new hook, so a watchpoint set after the last one was
  // cleared installs it again.
  set_watch(0x3000, 0, 4);
  EXPECT_NE(state_->DataAccessHooks, nullptr);
}

// Address, type and bound are equal here and the data type differs, so the data type does not make
// a watchpoint a separate one. The old handle is no longer found afterwards, and a caller has to
// go on with the new one.
TEST_F(WatchHook, SettingTheSameWatchpointReplacesIt) {
  const RDI_PointHandle first = set_watch(0x1000, 0, 4);
  const RDI_PointHandle second = set_watch(0x1000, 0, 0x3F);
  EXPECT_NE(first, second);
  EXPECT_EQ(Skiv_FindWatchpoint(state_.get(), first), nullptr);
  ASSERT_NE(Skiv_FindWatchpoint(state_.get(), second), nullptr);
  EXPECT_EQ(state_->WatchList->next, nullptr);
  EXPECT_EQ(state_->WatchList->data_type, 0x3Fu);
}

TEST_F(WatchHook, AccessLeavesAHitForTheNextPass) {
  const RDI_PointHandle handle = set_watch(0x1000, 0, 4);
  // A watchpoint by itself adds nothing to PointCount. The pending hit adds one, which raises
  // CheckLevel to SkivCheck_Points so that the loop looks at the points on its next pass; taking
  // the hit undoes both.
  EXPECT_EQ(state_->PointCount, 0u);
  EXPECT_EQ(access(0x1000, WordRead), 0);
  EXPECT_EQ(pending(), handle);
  EXPECT_EQ(state_->PendingWatchHit.address, 0x1000u);
  EXPECT_EQ(state_->PendingWatchHit.pc, 0x8000u);
  EXPECT_EQ(state_->PointCount, 1u);
  EXPECT_EQ(state_->CheckLevel, uint32_t(SkivCheck_Points));

  state_->LastPointHit = RDI_NoPointHandle;
  // The check is given 0x8004, the PC after the access at 0x8000, and still reports the hit: what
  // counts is the pending record, not the PC of the pass.
  EXPECT_EQ(Skiv_CheckPoints(state_.get(), 0x8004), RDIError_WatchpointAccessed);
  EXPECT_EQ(state_->LastPointHit, handle);
  EXPECT_EQ(pending(), RDI_NoPointHandle);
  EXPECT_EQ(state_->PointCount, 0u);
  EXPECT_EQ(state_->CheckLevel, uint32_t(SkivCheck_None));
  EXPECT_EQ(Skiv_TakeWatchHit(state_.get()), 0) << "the hit is taken once";
}

// The first hit stays until it is taken. The second access matches its own watchpoint, yet it
// changes neither the record nor the count, which would otherwise reach 2.
TEST_F(WatchHook, APendingHitIsNotReplaced) {
  const RDI_PointHandle low = set_watch(0x1000, 0, 4);
  set_watch(0x2000, 0, 4);
  access(0x1000, WordRead);
  access(0x2000, WordRead);
  EXPECT_EQ(pending(), low);
  EXPECT_EQ(state_->PendingWatchHit.address, 0x1000u);
  EXPECT_EQ(state_->PointCount, 1u);
}

TEST_F(WatchHook, OneAccessRecordsTheNewestOfTwoWatchpoints) {
  set_watch(0x1000, 0, 4);
  // Type and bound differ from the first watchpoint, so this one is added beside it instead of
  // replacing it.
  const RDI_PointHandle newer = set_watch(0x1000, 5, 4, 0x10);
  access(0x1000, WordRead);
  EXPECT_EQ(pending(), newer);
}

struct AccessCase {
  const char *name;
  // As the cases show, bit 0 admits byte reads, bit 2 word reads and bit 3 byte writes; 5
  // therefore admits both kinds of read.
  unsigned data_type;
  uint32_t address;
  uint32_t kind;
  bool fires;
};

// A word watchpoint on 0x1000 of the given data-type mask.
const AccessCase kAccessCases[] = {
    {"WordRead", 4, 0x1000, WordRead, true},           {"ByteReadWithoutBit0", 4, 0x1001, ByteRead, false},
    {"ByteReadWithBit0", 5, 0x1001, ByteRead, true},   {"ByteWriteWithoutBit3", 4, 0x1000, ByteWrite, false},
    {"ByteWriteWithBit3", 8, 0x1000, ByteWrite, true}, {"OtherWord", 0x3F, 0x1004, WordWrite, false},
    {"DebuggerRead", 0x3F, 0x1000, 0x80185, false},    {"UntimedRead", 0x3F, 0x1000, 0x185, false},
    {"InstructionFetch", 0x3F, 0x1000, 0x005, false},
};

class WatchAccess : public WatchHook, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(WatchAccess, DataTypeAndAddressDecide) {
  const AccessCase &c = GetParam();
  state_->RdiLogFlags = 1;
  const RDI_PointHandle handle = set_watch(0x1000, 0, c.data_type);
  state_.host().clear();
  state_->LastPointHit = RDI_NoPointHandle;
  access(c.address, c.kind);
  EXPECT_EQ(pending(), c.fires ? handle : RDI_NoPointHandle);
  // Skiv_WatchMatch is called directly while the hit of the access is still pending. It matches
  // and logs again, which is why the expected text holds the line twice.
  EXPECT_EQ(Skiv_WatchMatch(state_.get(), c.address, c.kind), c.fires ? RDIError_WatchpointAccessed : 0);
  if (c.fires) {
    char line[64];
    // The logged address is that of the access, not of the watchpoint: the byte read at 0x1001
    // gives 00001001.
    snprintf(line, sizeof line, "Watchpoint at %.8lx accessed\n", (unsigned long)c.address);
    EXPECT_EQ(state_.host().text(), std::string(line) + line);
  } else {
    EXPECT_EQ(state_.host().text(), "");
  }
}

// The case names become part of the test names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, WatchAccess, ::testing::ValuesIn(kAccessCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A hook of another part that sits behind the watch hook on the chain.
struct ChainRecord {
  uint32_t calls;
  uint32_t address;
  uint32_t *data;
  uint32_t kind;
};

// The chain calls this through a void pointer, so the signature must stay that of a data-access
// hook. The result 42 can be told apart from the watch hook's own 0.
int later_hook(CoreHookRecord *hook, uint32_t address, uint32_t *data, uint32_t kind) {
  ChainRecord *record = static_cast<ChainRecord *>(hook->data);
  record->calls++;
  record->address = address;
  record->data = data;
  record->kind = kind;
  return 42;
}

TEST_F(WatchHook, AccessIsPassedOnToTheNextHook) {
  ChainRecord seen = {0, 0, nullptr, 0};
  CoreHookRecord later = {nullptr, reinterpret_cast<void *>(later_hook), &seen};
  // The other hook is put on the chain first, so that set_watch places the watch hook in front of
  // it.
  state_->DataAccessHooks = &later;
  set_watch(0x1000, 0, 4);
  ASSERT_EQ(state_->DataAccessHooks->next, &later);
  uint32_t data = 0x55;
  EXPECT_EQ(Skiv_CallDataAccessHooks(state_.get(), 0x1000, &data, WordRead), 42);
  EXPECT_EQ(seen.calls, 1u);
  EXPECT_EQ(seen.address, 0x1000u);
  EXPECT_EQ(seen.data, &data);
  EXPECT_EQ(seen.kind, uint32_t(WordRead));
  Skiv_FreePoints(state_.get());
  EXPECT_EQ(state_->DataAccessHooks, &later) << "only the watch hook goes";
  // The record lives on this function's stack, and the fixture's destructor still works on the
  // state after it is gone.
  state_->DataAccessHooks = nullptr;
}

// The pending hit points at the watchpoint's record, so clearing the watchpoint has to drop the
// hit and its share of PointCount as well.
TEST_F(WatchHook, ClearingTheWatchpointOfAPendingHitDropsTheHit) {
  const RDI_PointHandle handle = set_watch(0x1000, 0, 4);
  access(0x1000, WordRead);
  ASSERT_EQ(state_->PointCount, 1u);
  EXPECT_EQ(Corvel_ClearWatch(state_.get(), handle), 0);
  EXPECT_EQ(pending(), RDI_NoPointHandle);
  EXPECT_EQ(state_->PointCount, 0u);
  EXPECT_EQ(Skiv_CheckPoints(state_.get(), 0x8004), 0);
}

TEST_F(WatchHook, HitOfAWatchpointOfAnotherKindDoesNotStop) {
  set_watch(0x1000, 0, 4);
  // The kind is changed by hand after setting. Nothing is reported for such a hit, and the count
  // must still be back at 0, or the loop would keep checking for it.
  state_->WatchList->kind = 1;
  access(0x1000, WordRead);
  EXPECT_EQ(Skiv_TakeWatchHit(state_.get()), 0);
  EXPECT_EQ(state_->PointCount, 0u);
}

TEST_F(WatchHook, FreeingThePointsRemovesTheHookAndTheCount) {
  set_watch(0x1000, 0, 4);
  RDI_PointHandle handle = RDI_NoPointHandle;
  ASSERT_EQ(Corvel_SetBreak(state_.get(), 0x3000, 0, 0, nullptr, &handle), 0);
  access(0x1000, WordRead);
  // The two are the breakpoint, which counts while it is set, and the pending hit.
  ASSERT_EQ(state_->PointCount, 2u);
  Skiv_FreePoints(state_.get());
  EXPECT_EQ(state_->BreakList, nullptr);
  EXPECT_EQ(state_->WatchList, nullptr);
  EXPECT_EQ(state_->DataAccessHooks, nullptr);
  EXPECT_EQ(state_->WatchHook, nullptr);
  EXPECT_EQ(pending(), RDI_NoPointHandle);
  EXPECT_EQ(state_->PointCount, 0u);
  EXPECT_EQ(state_->CheckLevel, uint32_t(SkivCheck_None));
}

TEST_F(WatchHook, LogLinesOfTheWatchEntries) {
  state_->RdiLogFlags = 1;
  // The data type is logged in decimal, so 0x38 appears as 56, while address and bound are in hex.
  const RDI_PointHandle handle = set_watch(0x1000, 7, 0x38, 0xFFFFFFFCu);
  ASSERT_EQ(Corvel_ClearWatch(state_.get(), handle), 0);
  char expected[200];
  // The handle is shown whole, in eight hex digits or more.
  snprintf(expected, sizeof expected,
           "Corvel_SetWatch: address=00001000 type=7 datatype=56 bound=fffffffc returns %.8llx\n"
           "Corvel_ClearWatch: address=%.8llx\n",
           (unsigned long long)handle, (unsigned long long)handle);
  EXPECT_EQ(state_.host().text(), expected);
}

}  // namespace
}  // namespace watch_hook_test
