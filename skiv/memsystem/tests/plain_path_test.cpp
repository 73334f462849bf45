// The plain memory path (fetches, reads and writes of flat RAM served in line
// while the memory system is off, and the plain pass of the loops) against
// the full one: each program runs on each bus configuration, on the timed and
// on the fast loop, twice, once as it is and once with a watchpoint on an
// address it never touches, which sends every fetch and data access through
// the core's full memory entries and the bus access.  Both runs must end with
// the same registers, memory, core cycles and instruction count, and with the
// results worked out by hand.  Block transfers are served whole by the plain
// path only where every word is plain RAM of one page; the programs put
// blocks across page boundaries, into a page still on the fill page, beside
// and into a device's peripheral window, and on big-endian memory, and a
// chain of due callbacks on the memory bus checks that each word of a block
// sees what the callbacks before it did.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bare_state.h"
#include "flat_memory.h"
#include "loop_test_support.h"
#include "plain_access.h"
#include "processor_state.h"
#include "rdi.h"
#include "skiv_state.h"

namespace plain_path_test {
namespace {

using looptest::Machine;
using looptest::MemoryWord;
using looptest::RegisterValue;
using looptest::ScriptedRegion;

enum : uint32_t {
  Data = 0x9000,
  Unwatched = Data + 0xF0,
  DeviceLow = 0xC000,  // a device's registers: the peripheral window
  DeviceHigh = 0xC0FF,
  DeviceWord = 0x5A5A5A5A,  // what the device answers to a read
  FillEven = 0xE7FF0010,    // the fill pattern at offsets 0 and 4 mod 8
  FillOdd = 0xE800E800
};

struct Program {
  const char *name;
  const char *source;
  bool lisk;
  std::vector<RegisterValue> registers_in;
  std::vector<RegisterValue> expected;         // worked out by hand
  std::vector<MemoryWord> memory_in = {};      // besides kData
  std::vector<MemoryWord> memory_out = {};     // worked out by hand
  std::vector<RegisterValue> big_endian = {};  // what differs on big-endian memory
  bool device = false;                         // a device answers DeviceLow to DeviceHigh, one wait state per access
};

// Data: 0x9000 = 0x80FF7F01, 0x9004 = 0x11223344 (little-endian memory); the
// rest of the page reads as the fill pattern, 0xE7FF0010 at every even word.
const std::vector<MemoryWord> kData = {{Data, 0x80FF7F01}, {Data + 4, 0x11223344}};

// name, source, lisk, registers in, expected, memory in, memory out, big endian, device
// clang-format off
const Program kPrograms[] = {
    // Every width of load and store, a block transfer and a loop of 40 passes.
    // Big-endian (the last column): byte 1 of 0x80FF7F01 is 0xFF, its halfword at 2 is 0x7F01, its byte 3 is
    // 0x01; the stores put 0xFF into the top byte of 0xE7FF0010 and 0x7F01 into its low half.
    {"TransfersAndALoop", "LDR r2,[r1]\nLDRB r3,[r1,#1]\nLDRH r4,[r1,#2]\nLDRSB r5,[r1,#3]\nSTRB r3,[r1,#16]\nSTRH r4,[r1,#18]\nSTR r2,[r1,#20]\nLDMIA r1,{r6,r7}\nSTMIA r12,{r6,r7}\nMOV r0,#40\nloop: ADD r10,r10,r0\nSUBS r0,r0,#1\nBNE loop\nLDR r8,[r1,#16]\nLDR r9,[r1,#20]\nSWI 0\n", false, {{1, Data}, {10, 0}, {12, Data + 0x40}}, {{2, 0x80FF7F01}, {3, 0x7F}, {4, 0x80FF}, {5, 0xFFFFFF80}, {6, 0x80FF7F01}, {7, 0x11223344}, {8, 0x80FF007F}, {9, 0x80FF7F01}, {10, 820}}, {}, {}, {{3, 0xFF}, {4, 0x7F01}, {5, 0x01}, {8, 0xFFFF7F01}}},
    // Halfword fetches: a Lisk loop of 10 passes with loads and stores.
    {"LiskLoop", "MOV r0,#10\nMOV r2,#0\nloop: ADD r2,r2,r0\nLDRH r3,[r1,#6]\nSTRH r3,[r1,#8]\nSUB r0,#1\nBNE loop\nLDR r4,[r1,#8]\nSWI 0\n", true, {{1, Data}}, {{0, 0}, {2, 55}, {3, 0x1122}, {4, 0xE7FF1122}}},
    // Blocks with words on both sides of a page boundary, up and down, one
    // of them stored into a page still on the fill page.
    {"BlocksAcrossPageBoundaries", "LDMIA r1!,{r2-r5}\nSTMDB r6!,{r2-r5}\nLDMIA r6,{r7-r10}\nLDMDB r0,{r11,r12}\nSWI 0\n", false, {{0, 0x20004}, {1, 0x1FFF8}, {6, 0x30008}}, {{1, 0x20008}, {2, 0x01010101}, {3, 0x02020202}, {4, 0x03030303}, {5, 0x04040404}, {6, 0x2FFF8}, {7, 0x01010101}, {8, 0x02020202}, {9, 0x03030303}, {10, 0x04040404}, {11, 0x02020202}, {12, 0x03030303}}, {{0x1FFF8, 0x01010101}, {0x1FFFC, 0x02020202}, {0x20000, 0x03030303}, {0x20004, 0x04040404}}, {{0x2FFF8, 0x01010101}, {0x2FFFC, 0x02020202}, {0x30000, 0x03030303}, {0x30004, 0x04040404}, {0x30008, FillEven}, {0x3000C, FillOdd}}},
    // A block stored into a page never written: its chunk is made and
    // filled first, the rest of the page keeps the fill pattern, and so does
    // the same place in another page never written.
    {"StoreBlockToAnUnwrittenPage", "STMIA r1,{r2-r5}\nLDMIA r1,{r6-r9}\nLDMIA r10,{r11,r12}\nSWI 0\n", false, {{1, 0x50010}, {2, 0x12345678}, {3, 0x9ABCDEF0}, {4, 0x0F0F0F0F}, {5, 0xF0F0F0F0}, {10, 0x60010}}, {{6, 0x12345678}, {7, 0x9ABCDEF0}, {8, 0x0F0F0F0F}, {9, 0xF0F0F0F0}, {11, FillEven}, {12, FillOdd}}, {}, {{0x5000C, FillOdd}, {0x50010, 0x12345678}, {0x50014, 0x9ABCDEF0}, {0x50018, 0x0F0F0F0F}, {0x5001C, 0xF0F0F0F0}, {0x50020, FillEven}}},
    // LDM with the base in its list (without and with write-back: the loaded
    // value wins), its last register used at once (the timed loop waits for
    // that word), STM with write-back storing the new base for a base that
    // is not its lowest register and the old one for a base that is.
    {"BaseInTheListAndWriteBack", "LDMIA r1,{r0,r1,r2}\nADD r10,r2,#1\nLDMIA r3!,{r3,r4}\nSTMIA r5!,{r4-r7}\nSTMDB r8!,{r8,r9}\nSWI 0\n", false, {{1, Data}, {3, Data}, {5, Data + 0x40}, {6, 0x66}, {7, 0x77}, {8, Data + 0x60}, {9, 0x99}}, {{0, 0x80FF7F01}, {1, 0x11223344}, {2, FillEven}, {3, 0x80FF7F01}, {4, 0x11223344}, {5, Data + 0x50}, {8, Data + 0x58}, {10, FillEven + 1}}, {}, {{Data + 0x40, 0x11223344}, {Data + 0x44, Data + 0x50}, {Data + 0x48, 0x66}, {Data + 0x4C, 0x77}, {Data + 0x58, Data + 0x60}, {Data + 0x5C, 0x99}}},
    // Blocks just below the device's window, and running into it: the
    // device sees its words, RAM keeps the rest.
    {"BlocksBesideAndIntoADevice", "LDMIA r1,{r2-r5}\nSTMIA r6,{r2-r5}\nLDMIA r6,{r7-r9}\nSWI 0\n", false, {{1, 0xBFF0}, {6, 0xBFF8}}, {{2, 0xB0B0B0B0}, {3, 0xB4B4B4B4}, {4, 0xB8B8B8B8}, {5, 0xBCBCBCBC}, {7, 0xB0B0B0B0}, {8, 0xB4B4B4B4}, {9, DeviceWord}}, {{0xBFF0, 0xB0B0B0B0}, {0xBFF4, 0xB4B4B4B4}, {0xBFF8, 0xB8B8B8B8}, {0xBFFC, 0xBCBCBCBC}}, {{0xBFF0, 0xB0B0B0B0}, {0xBFF4, 0xB4B4B4B4}, {0xBFF8, 0xB0B0B0B0}, {0xBFFC, 0xB4B4B4B4}}, {}, true},
    // Blocks whose loaded register is used at once and whose stored
    // register is overwritten at once (the timed loop's load-use and
    // store-read interlocks after a block served whole), and one down.
    {"InterlocksAfterBlocks", "LDMIA r1!,{r2,r3}\nADD r4,r3,#1\nSTMIA r5!,{r2,r3}\nMOV r3,#0\nLDMDB r1,{r6,r7}\nSWI 0\n", false, {{1, Data}, {5, Data + 0x20}}, {{1, Data + 8}, {2, 0x80FF7F01}, {3, 0}, {4, 0x11223345}, {5, Data + 0x28}, {6, 0x80FF7F01}, {7, 0x11223344}}, {}, {{Data + 0x20, 0x80FF7F01}, {Data + 0x24, 0x11223344}}},
    // The copy loop of the benchmark over 64 bytes of data and fill pattern.
    {"CopyLoop", "MOV r2,#4\nloop: LDMIA r0!,{r3-r6}\nSTMIA r1!,{r3-r6}\nSUBS r2,r2,#1\nBNE loop\nSWI 0\n", false, {{0, Data}, {1, 0xA000}}, {{0, Data + 0x40}, {1, 0xA040}, {2, 0}, {3, FillEven}, {4, FillOdd}, {5, FillEven}, {6, FillOdd}}, {}, {{0xA000, 0x80FF7F01}, {0xA004, 0x11223344}, {0xA008, FillEven}, {0xA00C, FillOdd}, {0xA038, FillEven}, {0xA03C, FillOdd}, {0xA040, FillEven}}},
};
// clang-format on

// The program of the callback chain below.
const Program &copy_loop() { return kPrograms[std::size(kPrograms) - 1]; }

struct BusSetting {
  const char *name;
  std::vector<const char *> lines;
  bool wide_unit = false;   // a 64-bit load/store unit: aligned pairs of words go as one access
  bool big_endian = false;  // memory big-endian while the program runs (Qor programs only)
};

// name, lines, wide unit, big endian
const BusSetting kSettings[] = {
    {"ThirtyTwoBitBuses", {}},
    {"SixtyFourBitPrefetchBus", {"PFU_WIDTH=64"}},
    {"SixtyFourBitBuses", {"PFU_WIDTH=64", "LSU_WIDTH=64", "BUS_WIDTH=64"}, true},
    {"MemoryAtHalfTheCoreClock", {"MCCFG=2"}},
    {"BigEndianMemory", {}, false, true},
};

SkivState *core_of(Machine &machine) { return static_cast<SkivState *>(machine.simulator().processor_handle()); }

// A callback due at every cycle of the memory bus from 1 to ChainLength:
// each writes the bus's count into every word of a source block of RAM.
enum : uint32_t { ChainLength = 400, SourceWords = 16 };

void stamp_source(void *argument);

struct CallbackChain {
  SkivState *state = nullptr;
  uint32_t source = 0;
  int calls = 0;
  BusCallbackProc *stamp = stamp_source;
};

void stamp_source(void *argument) {
  CallbackChain *chain = static_cast<CallbackChain *>(argument);
  FlatMemoryModel &memory = chain->state->Memory;
  const uint32_t stamp = uint32_t(CoreBus_Cycles(memory.MemoryBus));
  for (uint32_t i = 0; i < SourceWords; ++i) {
    const uint32_t address = chain->source + 4 * i;
    memory.PageTable[address >> 16][(address & 0xFFFFu) >> 2] = stamp;
  }
  ++chain->calls;
}

// Links the chain onto the memory bus (earliest first); the bus frees each
// node as it retires.
void add_chain(CallbackChain *chain) {
  BusCallback **link = &chain->state->Memory.MemoryBus->callbacks;
  for (uint32_t due = 1; due <= ChainLength; ++due) {
    BusCallback *node = static_cast<BusCallback *>(calloc(1, sizeof(BusCallback)));
    node->function = chain->stamp;
    node->argument = chain;
    node->due_low = due;
    *link = node;
    link = &node->next;
  }
}

// Frees the nodes still waiting; answers how many there were.
uint32_t drop_chain(CallbackChain *chain) {
  uint32_t left = 0;
  BusCallback *&head = chain->state->Memory.MemoryBus->callbacks;
  while (BusCallback *node = head) {
    head = node->next;
    free(node);
    ++left;
  }
  return left;
}

struct Outcome {
  int stop = 0;
  std::vector<uint32_t> registers;
  std::vector<uint32_t> memory;
  std::vector<uint32_t> memory_out;  // at the program's memory_out addresses
  std::vector<ScriptedRegion::Access> device;
  uint64_t cycles = 0, instructions = 0;
  int callbacks = 0;
  uint32_t callbacks_left = 0;
};

// With `stamp`, a chain of that callback runs from memory cycle 1 over the
// words from `source`.
// The loops: ACCURACY 100 selects the timed loop, 49 the fast loop.
struct Loop {
  const char *name;
  const char *accuracy;
};
const Loop kLoops[] = {{"Timed", "100"}, {"Fast", "49"}};

struct LoopSetting {
  const BusSetting *setting;
  const Loop *loop;
};

Outcome run(const Program &program, const LoopSetting &on, bool watched, BusCallbackProc *stamp = nullptr,
            uint32_t source = Data) {
  const BusSetting &setting = *on.setting;
  const bool chained = stamp != nullptr;
  Outcome outcome;
  std::unique_ptr<Machine> machine;
  const std::initializer_list<std::pair<const char *, const char *>> accuracy = {{"ACCURACY", on.loop->accuracy}};
  switch (setting.lines.size()) {
    case 0: machine.reset(new Machine("Corvel-B", {}, accuracy)); break;
    case 1: machine.reset(new Machine("Corvel-B", {setting.lines[0]}, accuracy)); break;
    default:
      machine.reset(new Machine("Corvel-B", {setting.lines[0], setting.lines[1], setting.lines[2]}, accuracy));
      break;
  }
  EXPECT_TRUE(machine->opened()) << machine->host().text();
  if (!machine->opened()) return outcome;
  EXPECT_EQ(machine->load(program.source, looptest::ProgramOrigin, program.lisk), "");
  for (const MemoryWord &word : kData) machine->write_word(word.first, word.second);
  for (const MemoryWord &word : program.memory_in) machine->write_word(word.first, word.second);
  machine->set_registers(program.registers_in);
  std::unique_ptr<ScriptedRegion> device;
  if (program.device) {
    device.reset(new ScriptedRegion(*machine, DeviceLow, DeviceHigh));
    device->answer(1, 1, DeviceWord);
  }
  SkivState *state = core_of(*machine);
  // The byte order changes once the program and its data are in place, and
  // back before memory is read, so that words keep their values.
  if (setting.big_endian) {
    Skiv_SetBigEndian(state, 1);
    state->Memory.MemBigEndian = 1;
  }
  CallbackChain chain;
  if (chained) {
    chain.state = state;
    chain.source = source;
    chain.stamp = stamp;
    add_chain(&chain);
  }
  machine->catch_vectors(looptest::CatchProgramExceptions);
  if (watched) {
    EXPECT_EQ(machine->watch_writes(Unwatched), 0);
  }
  outcome.stop = machine->execute();
  if (chained) {
    outcome.callbacks = chain.calls;
    outcome.callbacks_left = drop_chain(&chain);
  }
  if (setting.big_endian) {
    Skiv_SetBigEndian(state, 0);
    state->Memory.MemBigEndian = 0;
  }
  for (unsigned reg = 0; reg <= 15; ++reg) outcome.registers.push_back(machine->get_register(reg));
  for (uint32_t offset = 0; offset < 0x60; offset += 4) outcome.memory.push_back(machine->read_word(Data + offset));
  for (const MemoryWord &word : program.memory_out) outcome.memory_out.push_back(machine->read_word(word.first));
  if (device) outcome.device = device->log();
  outcome.cycles = machine->cycles();
  outcome.instructions = machine->instructions();
  return outcome;
}

std::vector<uint32_t> values_of(const std::vector<MemoryWord> &words) {
  std::vector<uint32_t> values;
  for (const MemoryWord &word : words) values.push_back(word.second);
  return values;
}

struct PathCase {
  const Program *program;
  LoopSetting on;
};

std::vector<PathCase> all_cases() {
  std::vector<PathCase> cases;
  for (const Program &program : kPrograms)
    for (const BusSetting &setting : kSettings)
      for (const Loop &loop : kLoops)
        // A Lisk program's halfwords were laid out for little-endian fetches.
        if (!(setting.big_endian && program.lisk)) cases.push_back(PathCase{&program, {&setting, &loop}});
  return cases;
}

void PrintTo(const PathCase &test, std::ostream *out) {
  *out << test.program->name << "/" << test.on.setting->name << "/" << test.on.loop->name;
}
void PrintTo(const LoopSetting &on, std::ostream *out) { *out << on.setting->name << "/" << on.loop->name; }

class PlainAndFullPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PlainAndFullPath, EndAlike) {
  const PathCase &test = GetParam();
  const Outcome plain = run(*test.program, test.on, false);
  const Outcome full = run(*test.program, test.on, true);
  EXPECT_EQ(plain.stop, looptest::StopSoftwareInterrupt);
  EXPECT_EQ(full.stop, looptest::StopSoftwareInterrupt);
  EXPECT_EQ(plain.registers, full.registers);
  EXPECT_EQ(plain.memory, full.memory);
  EXPECT_EQ(plain.memory_out, full.memory_out);
  EXPECT_EQ(plain.cycles, full.cycles);
  EXPECT_EQ(plain.instructions, full.instructions);
  std::vector<RegisterValue> expected = test.program->expected;
  if (test.on.setting->big_endian) {
    for (const RegisterValue &value : test.program->big_endian) {
      for (RegisterValue &little : expected) {
        if (little.first == value.first) little.second = value.second;
      }
    }
  }
  for (const RegisterValue &value : expected)
    EXPECT_EQ(plain.registers.at(value.first), value.second) << "r" << value.first;
  EXPECT_EQ(plain.memory_out, values_of(test.program->memory_out));
  // The device saw the same accesses, in the same order, with the same data.
  EXPECT_EQ(plain.device, full.device);
  for (size_t i = 0; i < plain.device.size() && i < full.device.size(); ++i)
    EXPECT_EQ(plain.device[i].data, full.device[i].data) << "device access " << i;
  if (test.program->device) {
    EXPECT_FALSE(plain.device.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, PlainAndFullPath, ::testing::ValuesIn(all_cases()), [](const auto &info) {
  return std::string(info.param.program->name) + "On" + info.param.on.setting->name + info.param.on.loop->name;
});

// The copy loop under a callback due at every memory cycle, each writing its
// cycle into the source words: a word read at memory cycle m sees the stamp
// of the callback after the access before it.  The words of a block are read
// one memory cycle apart, so the second, third and fourth copied words of a
// block carry consecutive stamps, above the first's; on a 64-bit unit the
// block goes as two double words, each pair carrying one stamp.
class CallbacksMidBlock : public ::testing::TestWithParam<LoopSetting> {};

TEST_P(CallbacksMidBlock, EveryWordSeesTheCallbacksBeforeIt) {
  const BusSetting &setting = *GetParam().setting;
  const Outcome plain = run(copy_loop(), GetParam(), false, stamp_source);
  const Outcome full = run(copy_loop(), GetParam(), true, stamp_source);
  EXPECT_EQ(plain.stop, looptest::StopSoftwareInterrupt);
  EXPECT_EQ(plain.registers, full.registers);
  EXPECT_EQ(plain.memory_out, full.memory_out);
  EXPECT_EQ(plain.cycles, full.cycles);
  EXPECT_EQ(plain.callbacks, full.callbacks);
  // The chain outlasted the run: every access met callbacks.
  EXPECT_GT(plain.callbacks_left, 0u);
  EXPECT_GT(plain.callbacks, 0);
  ASSERT_GE(plain.memory_out.size(), 6u);
  // memory_out of the copy loop starts with the first block's four words.
  const std::vector<uint32_t> &block = plain.memory_out;
  if (setting.wide_unit) {
    EXPECT_EQ(block[0], block[1]);
    EXPECT_LT(block[1], block[2]);
    EXPECT_EQ(block[2], block[3]);
  } else {
    EXPECT_LT(block[0], block[1]);
    EXPECT_EQ(block[1] + 1, block[2]);
    EXPECT_EQ(block[2] + 1, block[3]);
  }
}

std::vector<LoopSetting> chain_settings() {
  std::vector<LoopSetting> settings;
  for (const BusSetting &setting : kSettings)
    for (const Loop &loop : kLoops) settings.push_back({&setting, &loop});
  return settings;
}

std::string setting_name(const ::testing::TestParamInfo<LoopSetting> &info) {
  return std::string(info.param.setting->name) + info.param.loop->name;
}

INSTANTIATE_TEST_SUITE_P(Buses, CallbacksMidBlock, ::testing::ValuesIn(chain_settings()), setting_name);

// The fetch side of the same: a callback due at every memory cycle writes
// MOV r5,#(its cycle, low byte) over the loop's first instruction, so a fetch
// there reads what the callback after the access before it wrote, on the
// plain path as on the full one (and the predecoded instruction follows).
const Program kRewrittenLoop = {"RewrittenLoop",
                                "MOV r0,#0\nMOV r1,#0\nloop: MOV r5,#0\nADD r1,r1,r5\nADD r0,r0,#1\nCMP r0,#20\n"
                                "BNE loop\nSWI 0\n",
                                false,
                                {},
                                {{0, 20}}};
enum : uint32_t { RewrittenInstruction = looptest::ProgramOrigin + 8, MovR5 = 0xE3A05000u };

void rewrite_instruction(void *argument) {
  CallbackChain *chain = static_cast<CallbackChain *>(argument);
  FlatMemoryModel &memory = chain->state->Memory;
  const uint32_t stamp = uint32_t(CoreBus_Cycles(memory.MemoryBus)) & 0xFFu;
  memory.PageTable[chain->source >> 16][(chain->source & 0xFFFFu) >> 2] = MovR5 | stamp;
  ++chain->calls;
}

class CallbacksRewriteCode : public ::testing::TestWithParam<LoopSetting> {};

TEST_P(CallbacksRewriteCode, EveryFetchSeesTheCallbacksBeforeIt) {
  const Outcome plain = run(kRewrittenLoop, GetParam(), false, rewrite_instruction, RewrittenInstruction);
  const Outcome full = run(kRewrittenLoop, GetParam(), true, rewrite_instruction, RewrittenInstruction);
  EXPECT_EQ(plain.stop, looptest::StopSoftwareInterrupt);
  ASSERT_EQ(plain.registers.size(), 16u);
  EXPECT_EQ(plain.registers[0], 20u);
  // Every pass added the immediate a callback had written, never the 0 of the program.
  EXPECT_GE(plain.registers[1], 20u);
  EXPECT_EQ(plain.registers, full.registers);
  EXPECT_EQ(plain.cycles, full.cycles);
  EXPECT_EQ(plain.callbacks, full.callbacks);
  EXPECT_GT(plain.callbacks_left, 0u);
}

INSTANTIATE_TEST_SUITE_P(Buses, CallbacksRewriteCode, ::testing::ValuesIn(chain_settings()), setting_name);

// ---- A run of words served whole, on a bare instance ----

// The timing of a run by hand: each word brings the memory bus up to the
// load/store unit and takes one memory cycle; a read moves the unit to the
// word's completion, a write leaves it.
struct RunCase {
  const char *name;
  bool write;
  uint32_t memory_ratio;
  uint64_t unit, memory;  // the two buses' counts before the run
  uint32_t count;
  std::vector<uint64_t> times;  // each word's completion in core cycles
  uint64_t unit_after, memory_after;
};

// name, write, memory ratio, unit, memory, count, times, unit after, memory after
const RunCase kRuns[] = {
    // From the later of 10 and 3, one cycle a word.
    {"ReadAtTheCoreClock", false, 1, 10, 3, 3, {11, 12, 13}, 13, 13},
    {"WriteAtTheCoreClock", true, 1, 10, 3, 3, {11, 12, 13}, 10, 13},
    // The memory bus ahead of the unit: from 20.
    {"ReadBehindTheMemory", false, 1, 2, 20, 2, {21, 22}, 22, 22},
    // Memory at half the core clock: count 3 is core cycle 6, behind 10, so
    // the bus catches up to count 5 (core 10); words end at counts 6, 7, 8.
    {"ReadAtHalfTheClock", false, 2, 10, 3, 3, {12, 14, 16}, 16, 8},
    {"WriteAtHalfTheClock", true, 2, 10, 3, 3, {12, 14, 16}, 10, 8},
    // Count 5 (core 10) is ahead of the unit at 4: the first word ends at
    // count 6 (core 12), which the unit then waits for.
    {"ReadAtHalfTheClockMemoryAhead", false, 2, 4, 5, 2, {12, 14}, 14, 7},
};

class PlainRun : public ::testing::Test {
 protected:
  PlainRun() {
    const FlatMemoryCore core{};
    Skiv_InitFlatMemory(&state->Memory, &state->Buses.ExternalBus, 1000000, &core);
    state->Memory.PeripheralLow = 0xFFFFFFFFu;  // no device
    state->Memory.PeripheralHigh = 0;
    state->ReadLine = 0xFFFFFFFFu;
    state->WriteTag = 0xFFFFFFFFu;
    state->WriteMask = ~31u;
    state->FlatDEntry = &entry;
    page = Skiv_AllocMemChunk(&state->Memory, Page);
  }
  ~PlainRun() override { Skiv_FreeFlatMemory(&state->Memory); }

  void set_counts(uint64_t unit, uint64_t memory) {
    CoreBus_SetCycles(&state->Buses.LoadStoreBus, unit);
    CoreBus_SetCycles(&state->Buses.ExternalBus, memory);
  }
  // A run that must go word by word: null, with the counts, tags and flat
  // entry as they were.
  void expect_refused(bool write, uint32_t address, uint32_t count) {
    set_counts(10, 3);
    state->ReadLine = 0x12345u;
    state->WriteTag = 0x54320u;
    entry.Physical = 0xABCD;
    uint64_t last = 0;
    EXPECT_EQ(write ? Skiv_PlainDataRun<true>(state.get(), address, count, nullptr, &last)
                    : Skiv_PlainDataRun<false>(state.get(), address, count, nullptr, &last),
              nullptr);
    EXPECT_EQ(CoreBus_Cycles(&state->Buses.LoadStoreBus), 10u);
    EXPECT_EQ(CoreBus_Cycles(&state->Buses.ExternalBus), 3u);
    EXPECT_EQ(state->ReadLine, 0x12345u);
    EXPECT_EQ(state->WriteTag, 0x54320u);
    EXPECT_EQ(entry.Physical, 0xABCDu);
  }

  enum : uint32_t { Page = 0x30000 };
  skivtest::BareState state;
  TLBEntry entry{};
  uint32_t *page = nullptr;
};

TEST_F(PlainRun, TimesWordByWord) {
  for (const RunCase &c : kRuns) {
    SCOPED_TRACE(c.name);
    state->Buses.ExternalBus.clock_ratio = c.memory_ratio;
    set_counts(c.unit, c.memory);
    state->ReadLine = 0x777u;
    std::vector<uint64_t> times(c.count);
    uint64_t last = 0;
    uint32_t *first = c.write ? Skiv_PlainDataRun<true>(state.get(), Page + 0x40, c.count, times.data(), &last)
                              : Skiv_PlainDataRun<false>(state.get(), Page + 0x40, c.count, times.data(), &last);
    EXPECT_EQ(first, page + 0x10);
    EXPECT_EQ(times, c.times);
    EXPECT_EQ(last, c.times.back());
    EXPECT_EQ(CoreBus_Cycles(&state->Buses.LoadStoreBus), c.unit_after);
    EXPECT_EQ(CoreBus_Cycles(&state->Buses.ExternalBus), c.memory_after);
    // The flat entry holds the last word's address; a read drops the read
    // line, a write keeps it; both drop the write line.
    EXPECT_EQ(entry.Physical, Page + 0x40 + 4 * (c.count - 1));
    EXPECT_EQ(state->ReadLine, c.write ? 0x777u : 0xFFFFFFFFu);
    EXPECT_EQ(state->WriteTag, 0xFFFFFFFFu);
  }
}

// The first 32 MB belong to the current process: a run at 0x9000 of process
// 1 is served from the page of 0x2009000.
TEST_F(PlainRun, RemapsTheProcessRegion) {
  state->ProcessID = 0x02000000u;
  uint32_t *remapped = Skiv_AllocMemChunk(&state->Memory, 0x2009000u);
  uint64_t last = 0;
  EXPECT_EQ(Skiv_PlainDataRun<false>(state.get(), 0x9000, 2, nullptr, &last), remapped + 0x9000 / 4);
  EXPECT_EQ(entry.Physical, 0x2009004u);
}

TEST_F(PlainRun, LeavesToTheWordByWordPath) {
  {
    SCOPED_TRACE("a run across a page boundary");
    expect_refused(false, Page - 8, 4);
  }
  {
    SCOPED_TRACE("a write to a page still on the fill page");
    expect_refused(true, 0x50000, 2);
  }
  {
    SCOPED_TRACE("a read starting on the read line");
    state->Memory.PeripheralLow = 0xFFFFFFFFu;
    set_counts(10, 3);
    uint64_t last = 0;
    state->ReadLine = (Page + 0x20) >> 5;
    EXPECT_EQ(Skiv_PlainDataRun<false>(state.get(), Page + 0x3C, 2, nullptr, &last), nullptr);
    state->WriteTag = Page + 0x20;
    EXPECT_EQ(Skiv_PlainDataRun<true>(state.get(), Page + 0x3C, 2, nullptr, &last), nullptr);
    EXPECT_EQ(CoreBus_Cycles(&state->Buses.ExternalBus), 3u);
  }
  {
    SCOPED_TRACE("the last word in the peripheral window");
    state->Memory.PeripheralLow = Page + 0x4C;
    state->Memory.PeripheralHigh = Page + 0x4F;
    expect_refused(false, Page + 0x40, 4);
    expect_refused(true, Page + 0x40, 4);
    state->Memory.PeripheralLow = 0xFFFFFFFFu;
    state->Memory.PeripheralHigh = 0;
  }
  {
    SCOPED_TRACE("a 64-bit load/store unit");
    state->Buses.LoadStoreBus.width_code = 6;
    expect_refused(false, Page, 4);
    state->Buses.LoadStoreBus.width_code = 5;
  }
  {
    SCOPED_TRACE("a callback waiting on the memory bus");
    BusCallback waiting{};
    waiting.due_low = 1000;
    state->Buses.ExternalBus.callbacks = &waiting;
    expect_refused(true, Page, 4);
    state->Buses.ExternalBus.callbacks = nullptr;
  }
}

}  // namespace
}  // namespace plain_path_test
