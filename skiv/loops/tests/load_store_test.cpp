// Loads and stores on the timed loop: every width, the unaligned rules, the
// double-word, swap and block transfers with their write-back rules, the
// load-use interlock, the 64-bit load/store unit, wait states and aborts.
//
// Timing (MCCFG 1, 32-bit buses unless a case says otherwise): a load adds one
// cycle, brings the core and load/store-unit counters together and reads on
// the memory bus; the core does not wait for the data, so a load costs 1 and
// its memory cycle makes the next fetch start one later (2 in all).  A store
// waits for its write less one cycle: also 2.  A block transfer makes one
// memory access per word (every access of a run starts at the unit's count,
// a read moves the unit's count on, a write does not).  See
// data_processing_test.cpp for the fetch and idle rules.
#include <gtest/gtest.h>

#include "loop_test_support.h"

namespace load_store_test {
namespace {

using looptest::Machine;
using looptest::ProgramCase;
using looptest::run_program_case;
using looptest::run_program_case_on;
using looptest::ScriptedRegion;

enum : uint32_t {
  PC = looptest::RegisterPC,
  CPSR = looptest::RegisterCPSR,
  SPSR = looptest::RegisterSPSR,
  Svc = looptest::CpsrSupervisor,
  Usr = looptest::CpsrUser,
  Fiq = looptest::CpsrFIQ,
  Abt = looptest::CpsrAbort,
  T = looptest::CpsrLisk,
  Data = 0x9000
};

class LoadsAndStores : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(LoadsAndStores, RegistersMemoryAndCycles) { run_program_case(GetParam()); }

// name, source, registers in, memory in, registers out, memory out, cycles
// clang-format off
const ProgramCase kSingleCases[] = {
    // LDR (2), ADD waits for nothing: the fetch already came after the data (1), SWI (1).
    {"LoadWordThenUse", "LDR r0,[r1]\nADD r2,r0,r0\nSWI 0\n", {{1, Data}}, {{Data, 21}}, {{0, 21}, {2, 42}}, {}, 4},
    {"StoreWordPreIndexWriteBack", "STR r0,[r1,#4]!\nSWI 0\n", {{0, 0xCAFE}, {1, Data}}, {}, {{1, Data + 4}}, {{Data + 4, 0xCAFE}}, 3},
    {"LoadPostIndexRegisterOffset", "LDR r0,[r1],r2\nSWI 0\n", {{1, Data}, {2, 8}}, {{Data, 5}}, {{0, 5}, {1, Data + 8}}, {}, 3},
    // A scaled register offset adds its cycle: LDR 2 cycles, cost 3.
    {"LoadScaledRegisterOffset", "LDR r0,[r1,r2,LSL #2]\nSWI 0\n", {{1, Data}, {2, 3}}, {{Data + 12, 9}}, {{0, 9}}, {}, 4},
    // The loaded register overrides the written-back base.
    {"LoadIntoBaseWinsOverWriteBack", "LDR r1,[r1],#4\nSWI 0\n", {{1, Data}}, {{Data, 0x77}}, {{1, 0x77}}, {}, 3},
    // Unaligned word: the aligned word rotated right by 8 x (address AND 3).
    {"UnalignedLoadRotates", "LDR r0,[r1]\nSWI 0\n", {{1, Data + 1}}, {{Data, 0x44332211}}, {{0, 0x11443322}}, {}, 3},
    // Unaligned store: the whole word, unrotated, at the aligned address.
    {"UnalignedStoreWritesAlignedWord", "STR r0,[r1]\nSWI 0\n", {{0, 0xAABBCCDD}, {1, Data + 2}}, {}, {}, {{Data, 0xAABBCCDD}}, 3},
    {"ByteLoadZeroExtends", "LDRB r0,[r1,#3]\nSWI 0\n", {{1, Data}}, {{Data, 0x80223344}}, {{0, 0x80}}, {}, 3},
    {"ByteStorePostIndex", "STRB r0,[r1],#1\nSWI 0\n", {{0, 0x1234}, {1, Data}}, {{Data, 0x11111111}}, {{1, Data + 1}}, {{Data, 0x11111134}}, 3},
    {"SignedByteLoad", "LDRSB r0,[r1,#1]\nSWI 0\n", {{1, Data}}, {{Data, 0x00008000}}, {{0, 0xFFFFFF80}}, {}, 3},
    {"HalfwordLoad", "LDRH r0,[r1,#2]\nSWI 0\n", {{1, Data}}, {{Data, 0xBEEF1234}}, {{0, 0xBEEF}}, {}, 3},
    // An odd halfword address reads the aligned halfword with its bytes exchanged.
    {"HalfwordOddAddressSwapsBytes", "LDRH r0,[r1]\nSWI 0\n", {{1, Data + 1}}, {{Data, 0x44332211}}, {{0, 0x1122}}, {}, 3},
    {"SignedHalfwordOddAddress", "LDRSH r0,[r1]\nSWI 0\n", {{1, Data + 1}}, {{Data, 0x000080FF}}, {{0, 0xFFFFFF80}}, {}, 3},
    // An odd halfword store writes the halfword unchanged at the address below.
    {"HalfwordStoreOddAddress", "STRH r0,[r1]\nSWI 0\n", {{0, 0x1234ABCD}, {1, Data + 3}}, {{Data, 0x11111111}}, {}, {{Data, 0xABCD1111}}, 3},
    // LDRD: two reads, the second starting when the first has moved the unit on (2, cost 3).
    {"DoubleWordLoad", "LDRD r2,[r1,#8]\nSWI 0\n", {{1, Data}}, {{Data + 8, 1}, {Data + 12, 2}}, {{2, 1}, {3, 2}, {1, Data}}, {}, 4},
    {"DoubleWordStoreWriteBack", "STRD r2,[r1,#-8]!\nSWI 0\n", {{1, Data + 16}, {2, 0xA}, {3, 0xB}}, {}, {{1, Data + 8}}, {{Data + 8, 0xA}, {Data + 12, 0xB}}, 4},
    // Swap: 1 + 1 + 2 + 2 cycles, the two accesses from the unit's count; the
    // core ends at 4 (never back at the write's completion less one): cost 5.
    {"WordSwap", "SWP r0,r1,[r2]\nSWI 0\n", {{1, 0x22}, {2, Data}}, {{Data, 0x11}}, {{0, 0x11}}, {{Data, 0x22}}, 6},
    {"ByteSwap", "SWPB r0,r1,[r2]\nSWI 0\n", {{1, 0x1122}, {2, Data + 1}}, {{Data, 0xAABBCCDD}}, {{0, 0xCC}}, {{Data, 0xAABB22DD}}, 4},
    // A word swap at an unaligned address rotates the word it read.
    {"UnalignedWordSwapRotates", "SWP r0,r1,[r2]\nSWI 0\n", {{1, 5}, {2, Data + 2}}, {{Data, 0x44332211}}, {{0, 0x22114433}}, {{Data, 5}}, 6},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Single, LoadsAndStores, ::testing::ValuesIn(kSingleCases),
                         [](const auto &info) { return std::string(info.param.name); });

// name, source, registers in, memory in, registers out, memory out, cycles
// clang-format off
const ProgramCase kBlockCases[] = {
    // LDM of three words: three reads (2 + cost of the memory bus: 3 in all), SWI.
    {"LoadMultipleWriteBack", "LDMIA r0!,{r1-r3}\nSWI 0\n", {{0, Data}}, {{Data, 1}, {Data + 4, 2}, {Data + 8, 3}}, {{0, Data + 12}, {1, 1}, {2, 2}, {3, 3}}, {}, 5},
    {"StoreMultipleDecrementBefore", "STMDB r0!,{r1,r2}\nSWI 0\n", {{0, Data + 16}, {1, 7}, {2, 8}}, {}, {{0, Data + 8}}, {{Data + 8, 7}, {Data + 12, 8}}, 4},
    {"LoadMultipleDecrementAfter", "LDMDA r0,{r1,r2}\nSWI 0\n", {{0, Data + 4}}, {{Data, 1}, {Data + 4, 2}}, {{0, Data + 4}, {1, 1}, {2, 2}}, {}, 4},
    {"StoreMultipleIncrementBefore", "STMIB r0,{r1,r2}\nSWI 0\n", {{0, Data}, {1, 7}, {2, 8}}, {}, {}, {{Data + 4, 7}, {Data + 8, 8}}, 4},
    // The base listed but not first is stored as the new base (early write-back).
    {"StoreMultipleBaseNotFirstStoresNewBase", "STMIA r1!,{r0,r1}\nSWI 0\n", {{0, 3}, {1, Data}}, {}, {{1, Data + 8}}, {{Data, 3}, {Data + 4, Data + 8}}, 4},
    {"StoreMultipleBaseFirstStoresOldValue", "STMIA r0!,{r0,r1}\nSWI 0\n", {{0, Data}, {1, 3}}, {}, {{0, Data + 8}}, {{Data, Data}, {Data + 4, 3}}, 4},
    // An empty list moves nothing: one cycle.
    {"LoadMultipleEmptyList", ".word 0xE8B00000\nSWI 0\n", {{0, Data}}, {}, {{0, Data}}, {}, 2},
    {"StoreMultipleEmptyList", ".word 0xE8A00000\nSWI 0\n", {{0, Data}}, {{Data, 0x5A}}, {{0, Data}}, {{Data, 0x5A}}, 2},
    // The PC loaded by LDM: 1 more cycle and the PC write (4); bit 0 selects
    // the Lisk state, where the SWI at 0x8010 runs.
    {"LoadMultiplePCEntersLisk", "LDMIA r0,{r1,pc}\nSWI 1\nSWI 1\nSWI 1\n.lisk\nSWI 0\n", {{0, Data}}, {{Data, 5}, {Data + 4, 0x8011}}, {{1, 5}, {SPSR, T | Svc}, {14, 0x8012}}, {}, 8},
    // With S and the PC the SPSR becomes the status register: the SWI runs in User mode.
    {"LoadMultipleWithSRestoresStatus", "LDMIA r0,{r1,pc}^\nSWI 1\nSWI 0\n", {{SPSR, Usr}, {0, Data}}, {{Data, 5}, {Data + 4, 0x8008}}, {{1, 5}, {SPSR, Usr}}, {}, 8},
    // With S and no PC the User bank is loaded: in FIQ mode R8 and R9 of the
    // User bank change (the SWI's Supervisor mode sees them), FIQ's do not.
    {"LoadMultipleUserBank", "LDMIA r0,{r8,r9}^\nSWI 0\n", {{CPSR, Fiq}, {8, 0xF8}, {9, 0xF9}, {0, Data}}, {{Data, 0x18}, {Data + 4, 0x19}}, {{8, 0x18}, {9, 0x19}}, {}, 4},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Block, LoadsAndStores, ::testing::ValuesIn(kBlockCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LoadsAndStoresUserBank, FiqRegistersKeepTheirValues) {
  Machine machine;
  run_program_case_on(machine, {"LoadMultipleUserBank",
                                "LDMIA r0,{r8,r9}^\nSWI 0\n",
                                {{CPSR, Fiq}, {8, 0xF8}, {9, 0xF9}, {0, Data}},
                                {{Data, 0x18}, {Data + 4, 0x19}},
                                {},
                                {},
                                4});
  EXPECT_EQ(machine.get_register_in(Fiq, 8), 0xF8u);
  EXPECT_EQ(machine.get_register_in(Fiq, 9), 0xF9u);
}

TEST(LoadsAndStoresEarlyWriteBack, OffStoresTheBaseBeforeTheInstruction) {
  run_program_case({"StoreMultipleBaseNotFirstLateWriteBack",
                    "STMIA r1!,{r0,r1}\nSWI 0\n",
                    {{0, 3}, {1, Data}},
                    {},
                    {{1, Data + 8}},
                    {{Data, 3}, {Data + 4, Data}},
                    4},
                   "Corvel-B", {"EARLY_STM_WRITEBACK=0"});
}

// Encodings that take the undefined-instruction exception (1 cycle); the
// registers they name are left alone.
// name, source, registers in, memory in, registers out, memory out, cycles
// clang-format off
const ProgramCase kUndefinedCases[] = {
    {"DoubleWordOddFirstRegister", ".word 0xE1C210D0 ; LDRD r1,[r2]\n", {{1, 0x11}, {2, Data}}, {{Data, 7}}, {{1, 0x11}, {14, 0x8004}, {PC, 0x4}}, {}, 1, false, looptest::StopUndefined},
    {"DoubleWordStoreOddFirstRegister", ".word 0xE1C230F0 ; STRD r3,[r2]\n", {{2, Data}}, {{Data, 7}}, {{14, 0x8004}}, {{Data, 7}}, 1, false, looptest::StopUndefined},
    {"RegisterOffsetWithBit4", ".word 0xE7910012\n", {}, {}, {{14, 0x8004}}, {}, 1, false, looptest::StopUndefined},
    {"HalfwordPostIndexWithWriteBack", ".word 0xE0A100B2\n", {}, {}, {{14, 0x8004}}, {}, 1, false, looptest::StopUndefined},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Undefined, LoadsAndStores, ::testing::ValuesIn(kUndefinedCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LoadsAndStoresCorvelA, DoubleWordTransfersAreUndefined) {
  run_program_case({"DoubleWordLoadOnCorvelA",
                    "LDRD r2,[r1]\n",
                    {{1, Data}},
                    {},
                    {{14, 0x8004}},
                    {},
                    1,
                    false,
                    looptest::StopUndefined},
                   "Corvel-A");
}

// With a 64-bit prefetch unit the instruction at an address with bit 2 set
// comes from the fetch buffer without the memory bus, so a load's data
// arriving later than the next instruction shows: ADD uses r0 and waits for
// it (LDR fetch 0, load at 1, data at 2; ADD starts at 1, waits to 2, ends at
// 3, the idle access puts the memory bus at 4; SWI at 4, ends 5); an ADD of
// other registers ends at 2 and the SWI at 3.
TEST(LoadUseInterlock, StallsOnlyTheInstructionThatUsesTheRegister) {
  run_program_case(
      {"UsesLoadedRegister", "LDR r0,[r1]\nADD r2,r0,r0\nSWI 0\n", {{1, Data}}, {{Data, 4}}, {{2, 8}}, {}, 5},
      "Corvel-B", {"PFU_WIDTH=64"});
  run_program_case({"UsesOtherRegisters",
                    "LDR r0,[r1]\nADD r2,r3,r3\nSWI 0\n",
                    {{1, Data}, {3, 1}},
                    {{Data, 4}},
                    {{2, 2}, {0, 4}},
                    {},
                    3},
                   "Corvel-B", {"PFU_WIDTH=64"});
}

// A skipped BL costs nothing; any other skipped instruction one: visible
// when the next instruction comes from the 64-bit fetch buffer.
TEST(SkippedInstructions, BranchWithLinkCostsNothing) {
  run_program_case({"SkippedBranchWithLink", "BLNE 0x9000\nSWI 0\n", {{CPSR, looptest::CpsrZ | Svc}}, {}, {}, {}, 1},
                   "Corvel-B", {"PFU_WIDTH=64"});
  run_program_case({"SkippedMove", "MOVNE r0,#1\nSWI 0\n", {{CPSR, looptest::CpsrZ | Svc}}, {}, {}, {}, 2},
                   "Corvel-B", {"PFU_WIDTH=64"});
}

// A 64-bit load/store unit pairs aligned words: four words from an address
// with bit 2 set go as a word, a pair and a word (3 memory cycles), on a
// 32-bit unit as four.
TEST(WideLoadStoreUnit, PairsAlignedWords) {
  const ProgramCase test = {"LoadFourWords",
                            "LDMIA r0,{r1-r4}\nSWI 0\n",
                            {{0, Data + 4}},
                            {{Data + 4, 1}, {Data + 8, 2}, {Data + 12, 3}, {Data + 16, 4}},
                            {{1, 1}, {2, 2}, {3, 3}, {4, 4}},
                            {},
                            5};
  run_program_case(test, "Corvel-B", {"LSU_WIDTH=64"});
  ProgramCase narrow = test;
  narrow.cycles = 6;
  run_program_case(narrow);
}

// A slower memory clock: MCCFG 2 makes every memory cycle two core cycles.
// MOV: fetch at memory cycle 1 (core 2), start 1, end 2; SWI: fetch at memory
// cycle 2 (core 4), start 3, end 4.
TEST(MemoryClock, RatioScalesEveryAccess) {
  run_program_case({"TwoInstructions", "MOV r0,#1\nSWI 0\n", {}, {}, {{0, 1}}, {}, 4}, "Corvel-B", {"MCCFG=2"});
}

// ---- peripheral memory: wait states and aborts ----

const uint32_t kPeripheral = 0x40000000u;

class PeripheralAccess : public ::testing::Test {
 protected:
  PeripheralAccess() : region(machine, kPeripheral, kPeripheral + 0xFFFF) {}
  Machine machine;
  ScriptedRegion region;
};

// Three wait answers make the read three memory cycles longer: the data at 5,
// the SWI's fetch after it (start 5, end 6) instead of 3.
TEST_F(PeripheralAccess, WaitStatesDelayTheAccess) {
  region.answer(3, 1, 0x55);
  run_program_case_on(machine, {"WaitStates", "LDR r0,[r1]\nSWI 0\n", {{1, kPeripheral}}, {}, {{0, 0x55}}, {}, 6});
  EXPECT_EQ(region.accesses(), 1);
}

// An aborted read takes the data abort (the entry's cycle: 2 in all), writes
// no register and leaves the base.
TEST_F(PeripheralAccess, AbortedLoadTakesTheDataAbort) {
  region.answer(0, -1);
  run_program_case_on(machine,
                      {"AbortedLoad",
                       "LDR r0,[r1],#4\n",
                       {{0, 0x99}, {1, kPeripheral}},
                       {},
                       {{0, 0x99}, {1, kPeripheral}, {14, 0x8008}, {SPSR, Svc}, {CPSR, Abt | 0x80}, {PC, 0x10}},
                       {},
                       2,
                       false,
                       looptest::StopDataAbort});
}

TEST_F(PeripheralAccess, AbortedLoadMultipleRestoresTheBase) {
  region.answer(0, -1);
  run_program_case_on(machine, {"AbortedLoadMultiple",
                                "LDMIA r1!,{r2,r3}\n",
                                {{1, kPeripheral}, {2, 2}, {3, 3}},
                                {},
                                {{1, kPeripheral}, {2, 2}, {3, 3}},
                                {},
                                2,
                                false,
                                looptest::StopDataAbort});
}

TEST_F(PeripheralAccess, AbortedDoubleWordLoadRestoresTheSavedBase) {
  region.answer(0, -1);
  run_program_case_on(machine, {"AbortedDoubleWordLoad",
                                "LDRD r2,[r1],#8\n",
                                {{1, kPeripheral}, {2, 2}, {3, 3}},
                                {},
                                {{1, kPeripheral}, {2, 2}, {3, 3}},
                                {},
                                2,
                                false,
                                looptest::StopDataAbort});
}

TEST_F(PeripheralAccess, AbortedStoreMultipleSkipsTheWriteBack) {
  region.answer(0, -1);
  run_program_case_on(machine, {"AbortedStoreMultiple",
                                "STMIA r1!,{r2,r3}\n",
                                {{1, kPeripheral}},
                                {},
                                {{1, kPeripheral}},
                                {},
                                2,
                                false,
                                looptest::StopDataAbort});
}

// Swap: read and write abort; Rd keeps its value.  2 + 2 cycles, the
// entry's cycle: 5.
TEST_F(PeripheralAccess, AbortedSwapWritesNoRegister) {
  region.answer(0, -1);
  run_program_case_on(machine, {"AbortedSwap",
                                "SWP r0,r1,[r2]\n",
                                {{0, 0x77}, {2, kPeripheral}},
                                {},
                                {{0, 0x77}},
                                {},
                                5,
                                false,
                                looptest::StopDataAbort});
}

// An aborted fetch becomes the prefetch abort and is not counted as an
// instruction: the fetch (memory cycle 1, start 0) and the entry's cycle.
TEST_F(PeripheralAccess, AbortedFetchTakesThePrefetchAbort) {
  region.answer(0, -1);
  machine.set_register(CPSR, Svc);
  machine.set_register(PC, kPeripheral);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), int(looptest::StopPrefetchAbort));
  EXPECT_EQ(machine.get_register(14), kPeripheral + 4);
  EXPECT_EQ(machine.get_register(PC), 0xCu);
  EXPECT_EQ(machine.instructions(), 0u);
  EXPECT_EQ(machine.cycles(), 1u);
}

// A preload never waits for its data: one cycle, and the memory bus's cycle
// shows on the next fetch.  PLD is not part of Corvel-A.
TEST(Preload, ReadsTheLineWithoutWaiting) {
  run_program_case({"Preload", "PLD [r0,#4]\nSWI 0\n", {{0, Data}}, {}, {{0, Data}}, {}, 3});
  run_program_case(
      {"PreloadOnCorvelA", "PLD [r0,#4]\n", {{0, Data}}, {}, {{14, 0x8004}}, {}, 1, false, looptest::StopUndefined},
      "Corvel-A");
}

// The core goes on after the preload (1 cycle) while its read waits two
// memory cycles; the next fetch comes after that read: start 4, end 5.
TEST_F(PeripheralAccess, PreloadLeavesTheCoreButOccupiesTheMemoryBus) {
  region.answer(2, 1, 0);
  run_program_case_on(machine, {"PreloadWithWaits", "PLD [r0]\nSWI 0\n", {{0, kPeripheral}}, {}, {}, {}, 5});
}

// A memory abort raised all the same during a preload is taken.
TEST_F(PeripheralAccess, PreloadTakesAnAbortTheMemoryRaised) {
  region.answer(0, -1);
  run_program_case_on(machine, {"PreloadAborted",
                                "PLD [r0]\n",
                                {{0, kPeripheral}},
                                {},
                                {{14, 0x8008}},
                                {},
                                2,
                                false,
                                looptest::StopDataAbort});
}

}  // namespace
}  // namespace load_store_test
