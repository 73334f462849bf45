// Tasks and devices: copies of another task's processor states that own
// their own storage, deletion in either order, attaching and enumeration.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "fake_kind_services.h"
#include "memory_cache.h"
#include "target_session.h"
#include "test_module_kinds.h"

namespace {

// Each test starts a session with two devices, has Dbg_CreateTask build a second chain of
// processor states from the source's, and checks what the two have in common and what each owns.
// The fixture prepares the source chain with cache mappings, a known program counter and one known
// memory word. The tests of leftover state work in pairs of helpers: make_busy plants values in a
// state, and expect_fresh shows that a newly made chain has none of them.
void map_everything(DbgProcessorState *, uint32_t, DbgCacheMapping *out, void *) { *out = {1, 0, 0, 0, 0}; }

class Tasks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two modules give a chain of exactly two states. The tests that follow source->next or expect
    // copy->next->next to be null rely on that number.
    session.add_module("Qor");
    session.add_module("Qor", "second");
    ASSERT_EQ(0, session.start());
    source = session.state();
    for (DbgProcessorState *state = source; state; state = state->next) {
      memcache_set_mapping(state, map_everything, nullptr);
      state->cache.mode = 1;
    }
    // The program counter and the word at 0x8000 are the marks by which later tests recognise
    // copied registers and readable memory.
    test_core_data(source)->pc = 0x8040;
    session.agent.store_word(0x8000, 0x01020304);
  }
  uint32_t read_word(DbgProcessorState *state) {
    uint32_t word = 0;
    // A failed read is recorded but does not end the test. The word then normally stays 0, which
    // also fails the callers' comparison with 0x01020304.
    EXPECT_EQ(0, Dbg_ReadWords(state, &word, 0x8000, 1));
    return word;
  }
  TargetSession session;
  DbgProcessorState *source = nullptr;
};

TEST_F(Tasks, ACopyHasTheSameDevicesWithStorageOfItsOwn) {
  // Reading through the source first gives its cache something to hold, so the zero block count
  // expected of the copy at the end is a real difference.
  read_word(source);
  DbgProcessorState *copy = nullptr;
  ASSERT_EQ(0, Dbg_CreateTask(&copy, source, 0));
  ASSERT_NE(nullptr, copy);
  // A new task goes to the front of the controller's list; the deletion tests check that the
  // remaining task becomes the first again.
  EXPECT_EQ(copy->task, source->controller->first_task);
  DbgProcessorState *from = source;
  for (DbgProcessorState *each = copy; each; each = each->next, from = from->next) {
    // Both chains are walked in step, and this stops the test before a copy longer than its source
    // leads to a null dereference.
    ASSERT_NE(nullptr, from);
    EXPECT_STREQ(Dbg_DeviceName(from), Dbg_DeviceName(each));
    EXPECT_EQ(from->handle, each->handle);
    EXPECT_NE(from->kind_data, each->kind_data);
    EXPECT_NE(from->cache.buckets, each->cache.buckets);
    EXPECT_NE(from->points.temp_breaks, each->points.temp_breaks);
    EXPECT_EQ(DbgState_Stopped, each->program_state);
  }
  EXPECT_EQ(nullptr, copy->next->next);
  EXPECT_EQ(0x8040u, test_core_data(copy)->pc);
  EXPECT_EQ(0u, copy->cache.block_count);
}

TEST_F(Tasks, DeletingTheCopyLeavesTheSourceWorking) {
  DbgProcessorState *copy = nullptr;
  ASSERT_EQ(0, Dbg_CreateTask(&copy, source, 1));
  EXPECT_EQ(0x01020304u, read_word(copy));
  ASSERT_EQ(0, Dbg_DeleteTask(copy));
  EXPECT_EQ(0x01020304u, read_word(source));
  EXPECT_EQ(0x8040u, test_core_data(source)->pc);
  EXPECT_EQ(source->task, source->controller->first_task);
}

TEST_F(Tasks, DeletingTheSourceLeavesTheCopyWorking) {
  DbgProcessorState *copy = nullptr;
  ASSERT_EQ(0, Dbg_CreateTask(&copy, source, 0));
  ASSERT_EQ(0, Dbg_DeleteTask(source));
  // The source pointer must not be used after its task is deleted, so the session is given the
  // copy to shut down through.
  session.shut_down_through(copy);
  EXPECT_EQ(0x01020304u, read_word(copy));
  EXPECT_EQ(0x8040u, test_core_data(copy)->pc);
  EXPECT_EQ(copy->task, copy->controller->first_task);
  EXPECT_EQ(nullptr, copy->task->next);
}

// A processor state made by the start-up or by a task copy: no load, no stop
// request, the processor's own registers in its frame record, no frame cache
// and no address set; and its task has no image words.
void expect_fresh(DbgProcessorState *first) {
  // The symbol fields of the task are checked once through the first state, while the loop checks
  // the fields that each device has for itself.
  EXPECT_EQ(nullptr, first->task->symbols.last_image);
  EXPECT_EQ(0, first->task->symbols.stack_chunks);
  EXPECT_EQ(0u, first->task->symbols.image_ro_base);
  for (DbgProcessorState *state = first; state; state = state->next) {
    SCOPED_TRACE(Dbg_DeviceName(state));
    EXPECT_EQ(0, state->symbols.loading);
    EXPECT_EQ(0, state->long_operation);
    EXPECT_EQ(0, state->stop_requested);
    EXPECT_EQ(nullptr, state->frames.cache);
    EXPECT_EQ(1, state->frames.regs.live);
    EXPECT_EQ(0u, state->frames.regs.frame_address);
    for (uint32_t saved : state->frames.regs.saved) EXPECT_EQ(0u, saved);
    EXPECT_EQ(nullptr, state->frames.address_set.addresses);
    EXPECT_EQ(0, state->frames.address_set.active);
    EXPECT_EQ(0, state->frames.address_set.count);
  }
}

// Gives a state what a load, a stop request, a frame walk and a position
// search leave behind, with the frame records on the heap.
void make_busy(DbgProcessorState *state) {
  state->symbols.loading = 1;
  state->long_operation = 1;
  state->stop_requested = 1;
  state->frames.regs.live = 0;
  // The planted values are all different from what expect_fresh wants, so a single field carried
  // over is enough to fail it.
  state->frames.regs.frame_address = 0x7000;
  state->frames.regs.saved[14] = 0x6FF8;
  state->frames.cache = static_cast<Dbg_FrameCache *>(calloc(1, 64));
  state->frames.address_set.addresses = static_cast<uint32_t *>(calloc(4, sizeof(uint32_t)));
  // A fatal assertion leaves only this helper, and the calling test carries on after it.
  ASSERT_NE(nullptr, state->frames.address_set.addresses);
  state->frames.address_set.addresses[0] = 0x8040;
  // Capacity matches the four words allocated above, and count covers the single slot that was
  // filled.
  state->frames.address_set.capacity = 4;
  state->frames.address_set.count = 1;
  state->frames.address_set.active = 1;
  state->task->symbols.stack_chunks = 1;
  state->task->symbols.image_ro_base = 0x8000;
}

TEST_F(Tasks, ACopyStartsWithNoneOfTheSourcesLoadStopOrFrameState) {
  // Checking the source before it is made busy shows that start-up gives the same clean state as a
  // copy.
  expect_fresh(source);
  make_busy(source);
  // The source is made busy once, outside the loop, so the second pass also shows that deleting
  // the first copy left the source usable for another.
  for (int share : {0, 1}) {
    SCOPED_TRACE(share);
    DbgProcessorState *copy = nullptr;
    ASSERT_EQ(0, Dbg_CreateTask(&copy, source, share));
    expect_fresh(copy);
    ASSERT_EQ(0, Dbg_DeleteTask(copy));
    // The source's own records are untouched by the copy's going.
    ASSERT_NE(nullptr, source->frames.address_set.addresses);
    EXPECT_EQ(0x8040u, source->frames.address_set.addresses[0]);
    EXPECT_EQ(0x6FF8u, source->frames.regs.saved[14]);
    EXPECT_NE(nullptr, source->frames.cache);
  }
  source->long_operation = 0;
}

TEST_F(Tasks, ATaskMadeAfterADeletedOneKeepsNothingOfIt) {
  for (int share : {0, 1}) {
    SCOPED_TRACE(share);
    DbgProcessorState *copy = nullptr;
    ASSERT_EQ(0, Dbg_CreateTask(&copy, source, share));
    // The allocator may hand the freed blocks out again, so a field that creation failed to set
    // could still show what was planted here.
    make_busy(copy);
    ASSERT_EQ(0, Dbg_DeleteTask(copy));
    DbgProcessorState *next = nullptr;
    ASSERT_EQ(0, Dbg_CreateTask(&next, source, share));
    expect_fresh(next);
    ASSERT_EQ(0, Dbg_DeleteTask(next));
  }
}

TEST_F(Tasks, SharingImagesCopiesTheCommandLineAndVectorCatch) {
  // Eight bytes hold the seven characters of the text and its terminator.
  source->task->command_line = static_cast<char *>(malloc(8));
  memcpy(source->task->command_line, "prog -v", 8);
  source->task->vector_catch = 0x1F;
  for (int share : {0, 1}) {
    DbgProcessorState *copy = nullptr;
    ASSERT_EQ(0, Dbg_CreateTask(&copy, source, share));
    // With share set, the copy has equal text at a different address and the same vector catch.
    // Without it, the copy has a null command line and -1.
    if (share) {
      ASSERT_NE(nullptr, copy->task->command_line);
      EXPECT_STREQ("prog -v", copy->task->command_line);
      EXPECT_NE(source->task->command_line, copy->task->command_line);
      EXPECT_EQ(0x1F, copy->task->vector_catch);
    } else {
      EXPECT_EQ(nullptr, copy->task->command_line);
      EXPECT_EQ(-1, copy->task->vector_catch);
    }
    EXPECT_EQ(0x80000u, copy->task->top_of_memory);
    EXPECT_EQ(source->task->download_block_size, copy->task->download_block_size);
    ASSERT_EQ(0, Dbg_DeleteTask(copy));
  }
}

TEST_F(Tasks, AttachingRefreshesTheRegistersAndDetachingFlushesFloatingPoint) {
  DbgProcessorState *copy = nullptr;
  ASSERT_EQ(0, Dbg_CreateTask(&copy, source, 0));
  // The counters are read just before each operation and compared as differences, because making
  // the copy may already have refreshed the registers.
  int forced = test_core_data(copy)->forced_refreshes;
  FakeKindServices services;
  EXPECT_EQ(0, Dbg_AttachTask(copy));
  EXPECT_EQ(forced + 1, test_core_data(copy)->forced_refreshes);
  // The current environment is made at the attached task's program counter.
  EXPECT_EQ(std::vector<uint32_t>{0x8040}, services.environments_made);
  int flushes = test_core_data(copy)->fp_flushes;
  EXPECT_EQ(0, Dbg_DetachTask(copy));
  EXPECT_EQ(flushes + 1, test_core_data(copy)->fp_flushes);
}

TEST_F(Tasks, DevicesAreEnumeratedInOrderUntilOneAnswers) {
  std::vector<DbgProcessorState *> seen;
  EXPECT_EQ(0, Dbg_EnumerateDevices(
                   source,
                   [](DbgProcessorState *, DbgProcessorState *device, void *arg) {
                     static_cast<std::vector<DbgProcessorState *> *>(arg)->push_back(device);
                     // Zero lets the enumeration go on to the next device. The second callback
                     // returns 4, which ends the walk after one device and becomes the result of
                     // the whole call.
                     return 0;
                   },
                   &seen));
  EXPECT_EQ((std::vector<DbgProcessorState *>{source, source->next}), seen);
  seen.clear();
  EXPECT_EQ(4, Dbg_EnumerateDevices(
                   source,
                   [](DbgProcessorState *, DbgProcessorState *device, void *arg) {
                     static_cast<std::vector<DbgProcessorState *> *>(arg)->push_back(device);
                     return 4;
                   },
                   &seen));
  EXPECT_EQ(1u, seen.size());
  EXPECT_STREQ("second", Dbg_DeviceName(source->next));
  EXPECT_EQ(0u, Dbg_RDIGetCapability(nullptr));
}

}  // namespace
