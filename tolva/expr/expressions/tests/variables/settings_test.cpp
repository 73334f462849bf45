// The variables that are toolbox settings or special requests: vector catch
// and its flag letters, command line, floating-point kind, memory-cache mode,
// clock, top of memory and system reset.
#include <gtest/gtest.h>

#include <string>

#include "dbg_errors.h"
#include "rdi_info.h"
#include "variables_session.h"

namespace variables_test {
namespace {

// All 32 bits are set at the start, but only bits 0 to 8 have letters, so nine capitals are
// printed.
TEST(VectorCatch, ReadsTheTasksWordWhichStartsWithEveryVectorCaught) {
  VariablesSession v;
  ASSERT_TRUE(v.start());
  uint32_t word = 0;
  EXPECT_EQ(0, v.read("$vector_catch", &word));
  EXPECT_EQ(word, 0xFFFFFFFFu);
  EXPECT_EQ(v.print("$vector_catch"), "%RUSPDAIFE");
}

// The flag letters: "%", then r u s p d a i f e for bits 0 to 8, a caught
// vector's letter in upper case.
struct CatchText {
  uint32_t word;
  const char *text;
};

// 0x011 has bits 0 and 4 set and gives R and D; 0x200 sets only bit 9, which has no letter, and
// prints like 0.
const CatchText kCatchTexts[] = {
    {0x000, "%ruspdaife"}, {0x005, "%RuSpdaife"}, {0x011, "%RuspDaife"}, {0x004, "%ruSpdaife"},
    {0x100, "%ruspdaifE"}, {0x0C0, "%ruspdaIFe"}, {0x1FF, "%RUSPDAIFE"}, {0x200, "%ruspdaife"},
};

// The agent refuses every store with 0x99, yet the write returns 0 and the task keeps the word.
// Clearing in each round keeps the count of requests at one per store.
TEST(VectorCatch, AStoreGoesToTheTaskAndTheAgentAndPrintsAsFlagLetters) {
  VariablesSession v;
  v.watch(RDIVector_Catch, 0x99);
  ASSERT_TRUE(v.start());
  for (const CatchText &c : kCatchTexts) {
    SCOPED_TRACE(c.text);
    v.clear();
    EXPECT_EQ(0, v.write("$vector_catch", c.word)) << "the agent's answer is not passed on";
    ASSERT_EQ(v.seen_of(RDIVector_Catch).size(), 1u);
    EXPECT_EQ(v.seen_of(RDIVector_Catch)[0].arg1_word, c.word);
    EXPECT_EQ(uint32_t(v.state()->task->vector_catch), c.word);
    EXPECT_EQ(v.print("$vector_catch"), c.text);
  }
}

// The notice's first word tells the kind of store, and its fourth is the address of the processor
// state the store was made on.
TEST(VectorCatch, AStoreIsNoticedAsAStoreThroughAnAccessor) {
  VariablesSession v;
  ASSERT_TRUE(v.start());
  v.clear();
  ASSERT_EQ(0, v.write("$vector_catch", 4));
  ASSERT_EQ(v.notices.size(), 1u);
  EXPECT_EQ(v.notices[0].words[0], uintptr_t(DbgWritten_Accessor));
  EXPECT_EQ(v.notices[0].words[3], reinterpret_cast<uintptr_t>(v.state()));
}

TEST(CommandLine, AStoreKeepsACopyAndAReadGivesIt) {
  VariablesSession v;
  ASSERT_TRUE(v.start());
  std::string text;
  EXPECT_EQ(0, v.read_text("$cmdline", &text));
  EXPECT_EQ(text, "<null>") << "no command line yet";
  char given[] = "-v input.dat";
  ASSERT_EQ(0, v.write_text("$cmdline", given));
  // Changing the caller's buffer after the store tells a copy from a kept pointer: with a kept
  // pointer the read would give "Xv input.dat".
  given[0] = 'X';
  EXPECT_EQ(0, v.read_text("$cmdline", &text));
  EXPECT_EQ(text, "-v input.dat");
  EXPECT_STREQ(v.state()->task->command_line, "-v input.dat");
}

// A kind outside 1 to 5 becomes 1; kinds 2, 4 and 5 store doubles high word
// first.
struct FpuCase {
  uint32_t written;
  int32_t stored;
  int32_t mixed_doubles;
};

// 0xFFFFFFFF would be -1 as a signed number and 7 is above the range; both end as kind 1, as 0
// does.
const FpuCase kFpuCases[] = {{7, 1, 0}, {0, 1, 0}, {5, 5, 1}, {2, 2, 1},
                             {3, 3, 0}, {4, 4, 1}, {1, 1, 0}, {0xFFFFFFFF, 1, 0}};

// All cases run in one session, so the flag has to be set anew by each store: kind 3 follows kind
// 2 and must turn mixed_doubles from 1 back to 0. A read gives the corrected kind, so after
// writing 7 it gives 1.
TEST(TargetFpu, AKindOutsideTheKnownOnesBecomesTheFirst) {
  VariablesSession v;
  ASSERT_TRUE(v.start());
  for (const FpuCase &c : kFpuCases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(0, v.write("$target_fpu", c.written));
    EXPECT_EQ(v.controller()->fp_kind, c.stored);
    EXPECT_EQ(v.controller()->mixed_doubles, c.mixed_doubles);
    uint32_t word = 0;
    EXPECT_EQ(0, v.read("$target_fpu", &word));
    EXPECT_EQ(word, uint32_t(c.stored));
  }
}

struct CacheCase {
  uint32_t written;
  uint32_t stored;
};

// Writing 3 comes right after 1, so the stored 0 shows that a mode above two switches the cache
// off and does not leave the previous mode in force.
const CacheCase kCacheCases[] = {{2, 2}, {1, 1}, {3, 0}, {0xFFFFFFFF, 0}, {0, 0}};

TEST(ImageCacheEnable, ModesAboveTwoTurnTheCacheOff) {
  VariablesSession v;
  ASSERT_TRUE(v.start());
  for (const CacheCase &c : kCacheCases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(0, v.write("$image_cache_enable", c.written));
    EXPECT_EQ(v.state()->cache.mode, c.stored);
    // The odd starting value makes a read that leaves the word untouched fail, even where 0 is
    // expected.
    uint32_t word = 99;
    EXPECT_EQ(0, v.read("$image_cache_enable", &word));
    EXPECT_EQ(word, c.stored);
  }
}

// Microseconds from the agent's nanosecond part (first word) and seconds
// part (second word), wrapping at 32 bits.
struct ClockCase {
  uint32_t nanoseconds;
  uint32_t seconds;
  uint32_t microseconds;
};

// 2500 ns and 3 s give 3000000 + 2 microseconds. 4295 s are 4295000000 microseconds, which is
// 32704 past 2 to the power 32, so the result wraps; 4294 s still fit.
const ClockCase kClockCases[] = {
    {999, 0, 0}, {1000, 0, 1}, {2500, 3, 3000002}, {999999, 7, 7000999}, {0, 4295, 32704}, {5000, 4294, 4294000005u},
};

TEST(Clock, IsTheSecondsInMicrosecondsPlusTheNanosecondsRoundedDown) {
  VariablesSession v;
  v.answer({RDIInfo_HasClock});
  v.watch(RDIRead_Clock, 0);
  ASSERT_TRUE(v.start());
  for (const ClockCase &c : kClockCases) {
    SCOPED_TRACE(std::to_string(c.seconds) + " s " + std::to_string(c.nanoseconds) + " ns");
    // The handler is replaced for each case, so the variable must ask the agent at each read; a
    // value kept from the previous case would fail.
    v.agent().on_info(RDIRead_Clock, [c](const testkit::InfoRequest &request) {
      *static_cast<uint32_t *>(request.arg1) = c.nanoseconds;
      *static_cast<uint32_t *>(request.arg2) = c.seconds;
      return 0;
    });
    uint32_t word = 0;
    EXPECT_EQ(0, v.read("$clock", &word));
    EXPECT_EQ(word, c.microseconds);
  }
}

// The feature bit is taken away after the table was made, so the variable is still found but
// refuses access. The same write first gives ErrMess_VarReadOnly and then ErrMess_NotAvailable,
// which fixes the order of the two checks.
TEST(Clock, IsReadOnlyAndNeedsTheClockFeatureAtEveryAccess) {
  VariablesSession v;
  v.answer({RDIInfo_HasClock, RDIRead_Clock});
  ASSERT_TRUE(v.start());
  EXPECT_EQ(ErrMess_VarReadOnly, v.write("$clock", 1));
  v.state()->capabilities.features &= ~uint32_t(DbgFeature_Clock);
  uint32_t word = 0;
  EXPECT_EQ(ErrMess_NotAvailable, v.read("$clock", &word));
  EXPECT_EQ(ErrMess_NotAvailable, v.write("$clock", 1)) << "the feature is checked before the write is refused";
}

// The count of requests stays at zero through the read and the store of 0, and the store of 2
// makes it one. The agent's 0x44 must not reach the caller.
TEST(SystemReset, ReadsAsZeroAndOnlyANonZeroStoreResets) {
  VariablesSession v;
  v.answer({RDIInfo_HasSystemReset});
  v.watch(RDIInfo_SystemReset, 0x44);
  ASSERT_TRUE(v.start());
  uint32_t word = 99;
  EXPECT_EQ(0, v.read("$system_reset", &word));
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(0, v.write("$system_reset", 0));
  EXPECT_TRUE(v.seen_of(RDIInfo_SystemReset).empty()) << "neither a read nor storing 0 resets";
  EXPECT_EQ(0, v.write("$system_reset", 2)) << "the agent's answer is not passed on";
  EXPECT_EQ(v.seen_of(RDIInfo_SystemReset).size(), 1u);
}

TEST(TopOfMemory, AStoreGoesToTheTaskAndTheAgent) {
  VariablesSession v;
  v.watch(RDIInfo_TopOfMemory, 0);
  ASSERT_TRUE(v.start());
  // Making the table has already sent one such request as its probe; unless it is cleared, the
  // counts below would be one too high.
  v.clear();
  EXPECT_EQ(0, v.write("$top_of_memory", 0x120000));
  EXPECT_EQ(v.state()->task->top_of_memory, 0x120000u);
  ASSERT_EQ(v.seen_of(RDIInfo_TopOfMemory).size(), 1u);
  EXPECT_EQ(v.seen_of(RDIInfo_TopOfMemory)[0].arg1_word, 0x120000u);
  uint32_t word = 0;
  EXPECT_EQ(0, v.read("$top_of_memory", &word));
  EXPECT_EQ(word, 0x120000u);
  EXPECT_EQ(v.seen_of(RDIInfo_TopOfMemory).size(), 1u) << "a read asks nothing";
}

}  // namespace
}  // namespace variables_test
