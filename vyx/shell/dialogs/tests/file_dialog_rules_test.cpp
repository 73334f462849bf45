// The file dialogs' processor lists and confirmations, without windows,
// over a recording set of actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_dialog_rules.h"
#include "vyx_dialogs.h"
#include "vyx_strings.h"

namespace file_dialog_rules_test {

using namespace vyx_dialogs;

// Four processors: P1 holds app.zof, P2 holds nothing, P3 has a parent, P4
// has no default thread.
const int kEngine[4] = {1, 2, 3, 4};
// Only the addresses count: four distinct pointers that are not null stand for engine processors,
// and the tests compare them without reading through them.
const void *const P1 = &kEngine[0];
const void *const P2 = &kEngine[1];
const void *const P3 = &kEngine[2];
const void *const P4 = &kEngine[3];

// P3 and P4 must both be left out, each for a single reason: P3 has a parent, P4 lacks a default
// thread. A list builder that skipped either check would return three lines.
std::vector<ProcessorCandidate> FourProcessors() {
  return {{"P1", P1, false, true, "app.zof"},
          {"P2", P2, false, true, ""},
          {"P3", P3, true, true, ""},
          {"P4", P4, false, false, ""}};
}

// Reduces a list to its texts so that one comparison covers their number, wording and order.
std::vector<std::string> Texts(const ProcessorList &list) {
  std::vector<std::string> texts;
  for (const ProcessorLine &line : list.lines) texts.push_back(line.text);
  return texts;
}

// Runs the same four candidates through each kind of list. An image list names the loaded image in
// the line and, with nothing preselected, starts on P2 because P1 already has one; the memory
// lists show bare names and start on the first line. A preselected processor overrides both
// defaults.
TEST(ProcessorListTest, LinesAndSelection) {
  struct Case {
    ProcessorListKind kind;
    const void *preselected;
    std::vector<std::string> lines;
    int selected;
  };
  const std::vector<std::string> image_lines = {"P1 - has image <app.zof> loaded.", "P2"};
  const std::vector<std::string> plain_lines = {"P1", "P2"};
  const Case cases[] = {
      {ProcessorListKind::kImage, nullptr, image_lines, 1},  // the first without an image
      {ProcessorListKind::kImage, P1, image_lines, 0},
      {ProcessorListKind::kLoadMemory, nullptr, plain_lines, 0},
      {ProcessorListKind::kLoadMemory, P2, plain_lines, 1},
      {ProcessorListKind::kSaveMemory, nullptr, plain_lines, 0},
  };
  for (const Case &c : cases) {
    ProcessorList list = BuildProcessorList(FourProcessors(), c.kind, c.preselected);
    EXPECT_EQ(c.lines, Texts(list));
    EXPECT_EQ(c.selected, list.selected);
    // Stops the test before the two lines are indexed below.
    ASSERT_EQ(2u, list.lines.size());
    EXPECT_EQ(P1, list.lines[0].engine);
    EXPECT_EQ(P2, list.lines[1].engine);
  }
}

// Stands in for the real actions: it notes each call in order and returns an answer the test sets
// beforehand. Image, symbol and save calls return answer; LoadMemory decides by processor, so that
// one of several can fail.
class RecordingActions : public IFileDialogActions {
 public:
  struct Call {
    std::string what, path;
    std::vector<const void *> processors;
    // Two numbers whose meaning follows the call: flags and interval for the image and symbol
    // loads, address and 0 for LoadMemory, start and length for SaveMemory.
    unsigned long a, b;
  };
  unsigned long LoadImageFile(const std::string &path, const std::vector<const void *> &processors,
                              unsigned long flags, unsigned long interval) override {
    calls.push_back({"LoadImage", path, processors, flags, interval});
    return answer;
  }
  unsigned long LoadSymbols(const std::string &path, const std::vector<const void *> &processors,
                            unsigned long flags, unsigned long interval) override {
    calls.push_back({"LoadSymbols", path, processors, flags, interval});
    return answer;
  }
  unsigned long LoadMemory(const std::string &path, const void *processor, uint32_t address) override {
    calls.push_back({"LoadMemory", path, {processor}, address, 0});
    // failing is null by default and matches none of the tests' processors, so each load then
    // answers 4; the processor named in failing answers 6.
    return processor == failing ? 6 : 4;
  }
  unsigned long SaveMemory(const std::string &path, const void *processor, uint32_t start,
                           uint32_t length) override {
    calls.push_back({"SaveMemory", path, {processor}, start, length});
    return answer;
  }
  std::vector<Call> calls;
  unsigned long answer = 4;
  const void *failing = nullptr;
};

TEST(LoadImageConfirmTest, ProfilingFlagsAndInterval) {
  struct Case {
    bool profile, call_graph;
    unsigned long interval;
    unsigned long flags;
  };
  // Profile adds 2 and the call graph adds 1, so both give 3 and neither gives 0. The interval is
  // passed on unchanged even when no flag is set.
  const Case cases[] = {
      {true, true, 250, 3},
      {true, false, 100, 2},
      {false, false, 100, 0},
      {false, true, 100, 1},  // the call-graph radio left chosen without Profile
  };
  for (const Case &c : cases) {
    // A new recorder for each case, so that exactly one call can be expected.
    RecordingActions actions;
    Confirmation answer =
        ConfirmLoadImage(actions, "C:\\a.zof", {P1, P2}, true, c.profile, c.call_graph, c.interval);
    EXPECT_FALSE(answer.stay_open);
    ASSERT_EQ(1u, actions.calls.size());
    EXPECT_EQ("LoadImage", actions.calls[0].what);
    EXPECT_EQ("C:\\a.zof", actions.calls[0].path);
    EXPECT_EQ((std::vector<const void *>{P1, P2}), actions.calls[0].processors);
    EXPECT_EQ(c.flags, actions.calls[0].a);
    EXPECT_EQ(c.interval, actions.calls[0].b);
  }
}

TEST(LoadImageConfirmTest, AnswersNoProcessorAndSymbolsMode) {
  struct Case {
    unsigned long answer;
    bool stay_open;
  };
  // 5, 6 and 7 keep the dialog open; 4 and 8 close it and mark the two ends of that range.
  for (Case c : {Case{4, false}, Case{5, true}, Case{6, true}, Case{7, true}, Case{8, false}}) {
    RecordingActions actions;
    actions.answer = c.answer;
    EXPECT_EQ(c.stay_open, ConfirmLoadImage(actions, "a", {P2}, true, false, false, 100).stay_open) << c.answer;
  }
  // With no processor chosen the refusal comes before any action, so the recorder stays empty.
  RecordingActions none;
  Confirmation refused = ConfirmLoadImage(none, "a", {}, true, true, true, 100);
  EXPECT_TRUE(refused.stay_open);
  EXPECT_EQ(unsigned(IDS_SELECT_PROCESSOR), refused.check.message);
  EXPECT_TRUE(none.calls.empty());

  // The fourth argument, false here, loads symbols instead of the image. Profile, call graph and
  // 250 are given all the same, and LoadSymbols must still receive 0 for both flags and interval.
  RecordingActions symbols;
  EXPECT_FALSE(ConfirmLoadImage(symbols, "s.zof", {P1}, false, true, true, 250).stay_open);
  ASSERT_EQ(1u, symbols.calls.size());
  EXPECT_EQ("LoadSymbols", symbols.calls[0].what);
  EXPECT_EQ(0ul, symbols.calls[0].a);
  EXPECT_EQ(0ul, symbols.calls[0].b);

  // ConfirmLoadSymbols does pass profiling on: true gives flag 2 with the interval of 50, and
  // false, below, gives flag 0.
  RecordingActions flat;
  EXPECT_FALSE(ConfirmLoadSymbols(flat, "s.zof", {P1}, true, 50).stay_open);
  ASSERT_EQ(1u, flat.calls.size());
  EXPECT_EQ("LoadSymbols", flat.calls[0].what);
  EXPECT_EQ(2ul, flat.calls[0].a);
  EXPECT_EQ(50ul, flat.calls[0].b);
  RecordingActions plain;
  ConfirmLoadSymbols(plain, "s.zof", {P1}, false, 50);
  EXPECT_EQ(0ul, plain.calls[0].a);
}

// Processors are asked in order and the first failure ends the round. The dialog stays open only
// if nothing was loaded: when B fails, A has been loaded already, so the dialog closes and C is
// not asked; when A fails, it stays.
TEST(LoadMemoryConfirmTest, StopsAtTheFirstFailure) {
  const void *A = P1, *B = P2, *C = P4;
  struct Case {
    const void *failing;
    std::vector<const void *> asked;
    bool stay_open;
  };
  const Case cases[] = {
      {nullptr, {A, B, C}, false},
      {B, {A, B}, false},
      {A, {A}, true},
  };
  for (const Case &c : cases) {
    RecordingActions actions;
    actions.failing = c.failing;
    Confirmation answer = ConfirmLoadMemory(actions, "m.bin", "0x8000", {A, B, C});
    EXPECT_EQ(c.stay_open, answer.stay_open);
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(c.asked.size(), actions.calls.size());
    for (size_t i = 0; i < c.asked.size(); ++i) {
      EXPECT_EQ(c.asked[i], actions.calls[i].processors[0]);
      // The text "0x8000" has to arrive as a number, the same for each processor asked.
      EXPECT_EQ(0x8000ul, actions.calls[i].a);
    }
  }
}

TEST(LoadMemoryConfirmTest, RefusedFields) {
  struct Case {
    const char *address;
    std::vector<const void *> selected;
    unsigned message;
    int field;
  };
  // The bad addresses are an empty text, a prefix without digits, a stray letter and a value wider
  // than 32 bits. The last row has a good address, so only the missing processor can refuse it.
  const Case cases[] = {
      {"", {P1}, IDS_BAD_ADDRESS, IDC_LOADMEMORY_ADDRESS},
      {"0x", {P1}, IDS_BAD_ADDRESS, IDC_LOADMEMORY_ADDRESS},
      {"12z", {P1}, IDS_BAD_ADDRESS, IDC_LOADMEMORY_ADDRESS},
      {"0x100008000", {P1}, IDS_BAD_ADDRESS, IDC_LOADMEMORY_ADDRESS},  // never cut to 0x8000
      {"0x8000", {}, IDS_SELECT_PROCESSOR, IDC_LOADMEMORY_PROCESSORS},
  };
  for (const Case &c : cases) {
    RecordingActions actions;
    Confirmation answer = ConfirmLoadMemory(actions, "m.bin", c.address, c.selected);
    EXPECT_TRUE(answer.stay_open) << c.address;
    EXPECT_EQ(c.message, answer.check.message) << c.address;
    EXPECT_EQ(c.field, answer.check.field) << c.address;
    // A refused field must stop the load before any processor is asked.
    EXPECT_TRUE(actions.calls.empty()) << c.address;
  }
}

TEST(SaveMemoryConfirmTest, Fields) {
  struct Case {
    const char *start, *length;
    const void *processor;
    unsigned message;  // 0: saved and closed
    int field;
    bool formatted;
  };
  // 0x1000000 is the largest length accepted, and one more is refused with a message that carries
  // the limit. A length of 0 is a bad length, and so is 0x100000010: cut to 32 bits it would be
  // 0x10 and pass.
  const Case cases[] = {
      {"0x1000", "0x1000000", P1, 0, 0, false},
      {"0x1000", "0x1000001", P1, IDS_LENGTH_TOO_LARGE, IDC_SAVEMEMORY_LENGTH, true},
      {"0x1000", "", P1, IDS_BAD_LENGTH, IDC_SAVEMEMORY_LENGTH, false},
      {"0x1000", "0", P1, IDS_BAD_LENGTH, IDC_SAVEMEMORY_LENGTH, false},
      {"0x1000", "zz", P1, IDS_BAD_LENGTH, IDC_SAVEMEMORY_LENGTH, false},
      {"0x1000", "0x100000010", P1, IDS_BAD_LENGTH, IDC_SAVEMEMORY_LENGTH, false},
      {"", "zz", P1, IDS_BAD_ADDRESS, IDC_SAVEMEMORY_ADDRESS, false},  // the start before the length
      {"0x100001000", "0x10", P1, IDS_BAD_ADDRESS, IDC_SAVEMEMORY_ADDRESS, false},
      {"0x1000", "0x10", nullptr, IDS_SELECT_PROCESSOR, IDC_SAVEMEMORY_PROCESSOR, false},
  };
  for (const Case &c : cases) {
    RecordingActions actions;
    Confirmation answer = ConfirmSaveMemory(actions, "out.bin", c.start, c.length, c.processor);
    // Message 0 marks the accepted row: the dialog closes, no field is named and one call is
    // recorded. Any other message expects the dialog open and no call.
    EXPECT_EQ(c.message != 0, answer.stay_open) << c.start << " " << c.length;
    EXPECT_EQ(c.message, answer.check.message) << c.start << " " << c.length;
    EXPECT_EQ(c.field, answer.check.field) << c.start << " " << c.length;
    EXPECT_EQ(c.formatted, answer.check.formatted);
    // The argument is checked only for the message that has a place for it.
    if (c.formatted) {
      EXPECT_EQ(0x1000000ul, answer.check.argument);
    }
    EXPECT_EQ(c.message == 0 ? 1u : 0u, actions.calls.size());
  }
  // The table counts calls only; this one checks what is passed on: the processor, and start and
  // length as numbers.
  RecordingActions saved;
  ConfirmSaveMemory(saved, "out.bin", "0x1000", "0x1000000", P2);
  ASSERT_EQ(1u, saved.calls.size());
  EXPECT_EQ(P2, saved.calls[0].processors[0]);
  EXPECT_EQ(0x1000ul, saved.calls[0].a);
  EXPECT_EQ(0x1000000ul, saved.calls[0].b);
  // A failed save still closes: the router has reported it.
  RecordingActions failed;
  // The same answer, 6, keeps the dialog open after an image load.
  failed.answer = 6;
  EXPECT_FALSE(ConfirmSaveMemory(failed, "out.bin", "0x1000", "0x10", P1).stay_open);
}

}  // namespace file_dialog_rules_test
