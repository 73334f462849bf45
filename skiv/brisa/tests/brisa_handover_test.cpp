// The hand-over between the fetch and the Brisa stage, driven by a fake
// source of bytecode words (some of them aborted) the way the fetch drives
// it: the entry checks, bubbles while operand bytes are missing, an aborted
// word, the entry for aborted operands, the stack-cache state carried over a
// branch, leaving and the stage's bounded messages.
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "brisa_stage.h"
#include "capturing_hostif.h"
#include "gtest/gtest.h"

namespace brisa_handover_test {

enum : uint32_t {
  Supervisor = 0x13,
  Reload = 0xE5974000u,  // LDR R4, [R7]
  Bubble = 0xE0000000u,
  Aborted = 0xEFFFFFFFu,
  CallR12 = 0xE12FFF3Cu,  // BLX R12
  Origin = 0x1000
};

// LDR R12, [R5, #4 x entry] for a stage entry 256-261.
uint32_t load_entry(uint32_t entry) { return 0xE595C400u + 4 * (entry - 256); }

// What one hand-over gave the core.
struct Fetched {
  uint32_t instruction;
  uint32_t words;  // bytecode words fed
  uint32_t next_ip;
  uint32_t extension;
  bool operator==(const Fetched &other) const {
    return instruction == other.instruction && words == other.words && next_ip == other.next_ip &&
           extension == other.extension;
  }
};

std::ostream &operator<<(std::ostream &out, const Fetched &f) {
  return out << std::hex << "{0x" << f.instruction << ", " << f.words << " words, ip 0x" << f.next_ip << ", ext 0x"
             << f.extension << "}";
}

class Handover {
 public:
  Handover() : stage_(Brisa_Create(&mode_, &big_endian_, &host_)) {}
  ~Handover() { Brisa_Free(stage_); }
  BrisaStage *stage() { return stage_; }

  // Bytecode bytes from an address on, packed into words in memory order.
  void bytes(uint32_t address, const std::vector<uint8_t> &values) {
    for (size_t i = 0; i < values.size(); ++i) {
      const uint32_t at = address + uint32_t(i);
      uint32_t &word = words_[at & ~3u];
      const uint32_t shift = big_endian_ ? 24 - 8 * (at & 3u) : 8 * (at & 3u);
      word = (word & ~(0xFFu << shift)) | uint32_t(values[i]) << shift;
    }
  }
  void abort_word(uint32_t address) { aborted_[address & ~3u] = true; }
  void big_endian() { big_endian_ = 1; }

  // Enabled, and valid unless told otherwise.
  void configure(bool enabled = true, bool valid = true) {
    uint32_t enable = 0, shift = 0;
    while (Brisa_WriteControl(stage_, 2u << 16, enabled ? 1u : 0u, &enable, &shift) == BrisaControl_Again) {
    }
    Brisa_WriteControl(stage_, 1u << 16, valid ? 2u : 0u, &enable, &shift);
  }

  void enter(uint32_t ip, uint32_t r5 = 0x00020000u) {
    r5_ = r5;
    Brisa_Enter(stage_, ip, &r5_);
  }
  uint32_t leave() {
    Brisa_Leave(stage_, &r5_);
    return r5_;
  }
  uint32_t r5() const { return r5_; }

  // One fetch as the core's fetch makes it, for the instruction at `ip`; the
  // instruction is then taken as executed (its stack-cache state committed).
  Fetched fetch(uint32_t ip, bool commit = true) {
    uint32_t address = 0;
    uint32_t fed = 0;
    if (Brisa_NextInstruction(stage_, &address, ip)) {
      int more = 1;
      while (more && fed < 4) {
        const bool aborted = aborted_.count(address) != 0;
        more = Brisa_Feed(stage_, aborted ? 0xDEADDEADu : words_[address], address, aborted ? 1u : 0u);
        address += 4;
        ++fed;
      }
    }
    uint32_t packed = 0, next_ip = 0, extension = 0;
    const uint32_t instruction = Brisa_TakeInstruction(stage_, &packed, &next_ip, &extension);
    EXPECT_EQ(packed, 262u);
    if (commit) Brisa_CommitStackState(stage_, 0);
    return Fetched{instruction, fed, next_ip, extension};
  }

  // Fetches following the sequential flow from `ip` (each next IP is the one
  // the stage reported), `count` times.
  std::vector<Fetched> run(uint32_t ip, int count) {
    std::vector<Fetched> out;
    for (int i = 0; i < count; ++i) {
      out.push_back(fetch(ip));
      ip = out.back().next_ip;
    }
    return out;
  }

  testkit::CapturingHostIF capture;

 private:
  uint32_t mode_ = Supervisor;
  uint32_t big_endian_ = 0;
  const HostIF *host_ = capture.hostif();
  uint32_t r5_ = 0;
  std::map<uint32_t, uint32_t> words_;
  std::map<uint32_t, bool> aborted_;
  BrisaStage *stage_;
};

TEST(BrisaHandover, ValidEntryReloadsLocal0ThenTranslatesFromTheQueue) {
  Handover h;
  // iconst_1, iconst_2, iadd, nop | iconst_3
  h.bytes(Origin, {0x04, 0x05, 0x60, 0x00, 0x06});
  h.configure();
  h.enter(Origin);
  const std::vector<Fetched> expected = {
      {Reload, 0, Origin, 0},           // the entry output, no word fetched
      {0xE3A00001u, 1, Origin + 1, 0},  // MOV R0, #1: state 0 to 4
      {0xE3A01002u, 1, Origin + 2, 0},  // MOV R1, #2: N0 of state 4 is R1
      {0xE0800001u, 0, Origin + 3, 0},  // ADD R0, R0, R1 (state 9), from the queue
      {0xE1A08008u, 0, Origin + 4, 0},  // nop
      {0xE3A01003u, 1, Origin + 5, 0},  // MOV R1, #3 in state 4
  };
  EXPECT_EQ(h.run(Origin, 6), expected);
}

TEST(BrisaHandover, OperandsInTheNextWordAreWaitedForWithBubbles) {
  Handover h;
  // sipush 0x0102 at 0x1003: its operand bytes lie in the next word.
  h.bytes(Origin, {0x00, 0x00, 0x00, 0x11, 0x01, 0x02, 0x00});
  h.configure();
  h.enter(Origin + 3);
  EXPECT_EQ(h.fetch(Origin + 3), (Fetched{Reload, 0, Origin + 3, 0}));
  // The first word gives a bubble, so the stage asks for the second.
  EXPECT_EQ(h.fetch(Origin + 3), (Fetched{0xE3A00002u, 2, Origin + 6, 0xC0000100u}));
  // The first word's slot was emptied: the next fetch is of the word at 0x1008.
  EXPECT_EQ(h.stage()->slot[0], 0);
  EXPECT_EQ(h.stage()->fetch_address, Origin + 8u);
}

TEST(BrisaHandover, AbortedWordOfTheBytecodeBecomesThePrefetchAbortInstruction) {
  Handover h;
  h.abort_word(Origin);
  h.configure();
  h.enter(Origin);
  h.fetch(Origin);
  const Fetched f = h.fetch(Origin);
  EXPECT_EQ(f.instruction, Aborted);
  EXPECT_EQ(f.words, 1u);
  EXPECT_EQ(f.next_ip, uint32_t(Origin));
}

TEST(BrisaHandover, OperandsInAnAbortedWordRunEntry261) {
  Handover h;
  h.bytes(Origin, {0x00, 0x00, 0x00, 0x11});
  h.abort_word(Origin + 4);
  h.configure();
  h.enter(Origin + 3);
  h.fetch(Origin + 3);
  const std::vector<Fetched> expected = {
      {load_entry(261), 2, Origin + 3, 0},  // LDR R12, [R5, #0x14]
      {CallR12, 0, Origin + 3, 0},          // BLX R12: the IP stays at the bytecode
  };
  EXPECT_EQ(h.run(Origin + 3, 2), expected);
  EXPECT_EQ(load_entry(261), 0xE595C414u);
}

struct EntryCase {
  const char *name;
  bool enabled, valid;
  uint32_t entry;
  uint32_t call_extension;  // the BLX's extension
};

const EntryCase kEntryCases[] = {
    {"Disabled", false, true, 259, 0},
    {"DisabledAndInvalid", false, false, 259, 0},
    {"ConfigurationInvalid", true, false, 260, 0x04000000u},
};

class BrisaEntryCheck : public ::testing::TestWithParam<EntryCase> {};

TEST_P(BrisaEntryCheck, EntryRunsItsHandlerAfterOneBubble) {
  const EntryCase &c = GetParam();
  Handover h;
  h.bytes(Origin, {0x04});
  h.configure(c.enabled, c.valid);
  h.enter(Origin);
  const std::vector<Fetched> expected = {
      {Bubble, 0, Origin, 0},
      {load_entry(c.entry), 1, Origin, 0},
      // The stage goes on fetching the next word while it runs the entry.
      {CallR12, 1, Origin, c.call_extension},
  };
  EXPECT_EQ(h.run(Origin, 3), expected);
  // Taking entry 260's call made the configuration valid.
  uint32_t os = 0;
  Brisa_ReadControl(h.stage(), 1u << 16, &os);
  EXPECT_EQ(os & 2u, c.valid || c.entry == 260 ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrisaEntryCheck, ::testing::ValuesIn(kEntryCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BrisaHandover, BranchKeepsThePendingStateAndRestartsWithTheReload) {
  Handover h;
  h.bytes(Origin, {0x04});
  h.bytes(0x2001, {0x05});
  h.configure();
  h.enter(Origin);
  h.fetch(Origin);
  // iconst_1 is produced but not committed (the core branched away first).
  EXPECT_EQ(h.fetch(Origin, false).instruction, 0xE3A00001u);
  // The core is now at 0x2001: the stage takes the pending state (4) with it.
  EXPECT_EQ(h.fetch(0x2001), (Fetched{Reload, 0, 0x2001, 0}));
  EXPECT_EQ(h.stage()->fetch_address, 0x2000u);
  EXPECT_EQ(h.stage()->slot[0], 0);
  EXPECT_EQ(h.fetch(0x2001), (Fetched{0xE3A01002u, 1, 0x2002, 0}));  // MOV R1, #2
  // Leaving writes the committed state into R5 bits 0-4 (state 9 now).
  EXPECT_EQ(h.leave(), 0x00020000u | 9u);
}

TEST(BrisaHandover, DataAbortedInstructionKeepsTheEarlierState) {
  Handover h;
  h.bytes(Origin, {0x04, 0x05});
  h.configure();
  h.enter(Origin);
  h.fetch(Origin);
  h.fetch(Origin);  // state 4 committed
  EXPECT_EQ(h.fetch(Origin + 1, false).instruction, 0xE3A01002u);
  Brisa_CommitStackState(h.stage(), 1);  // a data abort: state 9 is not kept
  EXPECT_EQ(h.leave(), 0x00020000u | 4u);
}

TEST(BrisaHandover, InvalidatedStateIsNotCommitted) {
  Handover h;
  h.bytes(Origin, {0x04});
  h.configure();
  h.enter(Origin, 0x00020000u | 4u);
  h.fetch(Origin);
  h.fetch(Origin, false);
  Brisa_InvalidateStackState(h.stage());
  Brisa_CommitStackState(h.stage(), 0);
  EXPECT_EQ(h.leave(), 0x00020000u | 4u);
}

TEST(BrisaHandover, EnteringTakesTheStateFromR5AndLeavingRightAwayGivesItBack) {
  Handover h;
  h.bytes(Origin, {0x04});
  h.configure();
  // Bits 0-4 = 0x0D (state 13), bits 5-9 set as well.
  h.enter(Origin, 0x00012BEDu);
  EXPECT_EQ(h.r5(), 0x00012800u);
  EXPECT_EQ(h.stage()->saved_state, 13u);
  EXPECT_EQ(h.leave(), 0x0001280Du);
}

TEST(BrisaHandover, EnteredStateChoosesTheRegisters) {
  Handover h;
  h.bytes(Origin, {0x05});
  h.configure();
  // State 13: three entries, top in R1, so iconst_2 writes R2.
  h.enter(Origin, 0x00020000u | 13u);
  h.fetch(Origin);
  EXPECT_EQ(h.fetch(Origin).instruction, 0xE3A02002u);
}

TEST(BrisaHandover, BigEndianCoreReadsBytesFromTheTopOfTheWord) {
  Handover h;
  h.big_endian();
  // bipush 0x85 at 0x1002 in the big-endian word 0x00001085.
  h.bytes(Origin, {0x00, 0x00, 0x10, 0x85});
  h.configure();
  h.enter(Origin + 2);
  h.fetch(Origin + 2);
  EXPECT_EQ(h.fetch(Origin + 2), (Fetched{0xE3A00085u, 1, Origin + 4, 0xC000FF00u}));
}

TEST(BrisaMessage, LongMessageIsCutAtTheBufferWithoutOverrunningIt) {
  Handover h;
  const std::string long_text(5000, 'x');
  Brisa_Message(h.stage(), "JavaCycle > %d for opcode 0x%x %s\n", 3, 0x2e, long_text.c_str());
  const std::string text = h.capture.text();
  EXPECT_EQ(text.size(), 2047u);
  EXPECT_EQ(text.substr(0, 29), "JavaCycle > 3 for opcode 0x2e");
  h.capture.clear();
  Brisa_Message(h.stage(), "ERROR, stack state %d,action %d\n", 4, 7);
  EXPECT_EQ(h.capture.text(), "ERROR, stack state 4,action 7\n");
}

}  // namespace brisa_handover_test
