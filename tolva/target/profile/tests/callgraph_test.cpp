// Call-graph loads of images assembled by the test kit, checked word for
// word in the scripted agent's memory: the rewritten calls, the veneers of
// every call form, the caller slots, the entry counters of procedures
// reached through pointers, the redirected pointer words and the moved heap
// limit.  The expected words are worked out by hand from the instruction
// encodings (offsets in the comments).
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "assembler.h"
#include "assembly_image.h"
#include "dbg_errors.h"
#include "elf_writer.h"
#include "image_file.h"
#include "llsym.h"
#include "profile.h"
#include "symtab.h"
#include "target_session.h"
#include "tolva/execution.h"
#include "tolva/symbols.h"

namespace callgraph_test {
namespace {

namespace image = testkit::image;

// A symbol added to the assembled image: at a label (or an address when the
// label is empty), with a size.
struct Extra {
  std::string name;
  std::string label;
  uint32_t address;
  uint32_t size;
  std::string section;
  image::SymbolType type;
};

uint32_t label_value(const testkit::asm_::Result &assembled, const std::string &label) {
  for (const testkit::asm_::Symbol &symbol : assembled.symbols)
    if (symbol.name == label) return symbol.value;
  ADD_FAILURE() << "no label " << label;
  return 0;
}

// The ELF bytes of the source with the extra symbols.
std::vector<uint8_t> build_image(const std::string &source, const std::vector<Extra> &extras) {
  testkit::asm_::Result assembled = testkit::asm_::assemble(source);
  if (!assembled.ok()) {
    ADD_FAILURE() << "line " << assembled.errors.front().line << ": " << assembled.errors.front().message;
    return {};
  }
  image::AssembledImage converted =
      image::convert_assembly(assembled, image::ByteOrder::little, assembled.sections.front().address);
  if (!converted.ok()) {
    ADD_FAILURE() << converted.error;
    return {};
  }
  for (const Extra &extra : extras) {
    image::Symbol symbol;
    symbol.name = extra.name;
    symbol.value = extra.label.empty() ? extra.address : label_value(assembled, extra.label);
    symbol.size = extra.size;
    symbol.section = extra.section;
    symbol.global = !extra.section.empty();
    symbol.type = extra.type;
    converted.image.symbols.push_back(symbol);
  }
  image::WriteResult elf = image::write_elf(converted.image);
  if (!elf.ok()) ADD_FAILURE() << elf.error;
  return elf.bytes;
}

Extra absolute(const char *name, uint32_t address) {
  return Extra{name, "", address, 0, "", image::SymbolType::none};
}
Extra pointer_word(const char *label) { return Extra{"$f", label, 0, 0, ".data", image::SymbolType::object}; }

class CallGraphLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    session.add_module();
    ASSERT_EQ(0, session.start());
    state = session.state();
  }
  void TearDown() override { session.finish(); }

  int load(const std::string &source, const std::vector<Extra> &extras, uint32_t block_size = 0) {
    testkit::ImageFile file("callgraph.elf", build_image(source, extras));
    if (block_size) state->task->download_block_size = block_size;
    return Dbg_CallGLoadFile(state, file.path(), &table);
  }

  // The words at an address of the agent's memory.
  std::vector<uint32_t> words(uint32_t address, int count) const {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(session.agent.load_word(address + 4 * uint32_t(i)));
    return out;
  }
  std::vector<uint16_t> halves(uint32_t address, int count) const {
    std::vector<uint16_t> out;
    for (int i = 0; i < count; ++i) out.push_back(session.agent.load_half(address + 2 * uint32_t(i)));
    return out;
  }

  TargetSession session;
  DbgProcessorState *state = nullptr;
  Dbg_SymTable *table = nullptr;
};

// Qor procedures main (region 0, 0x8000) and fill (region 1, 0x8028).
const char kQorForms[] = R"(
        .section .text, 0x8000, x
        .type   main, function
main:
        BL      fill                ; 0x8000 a counted call
        BL      fill                ; 0x8004 the same callee: the same veneer
        B       main_inner          ; 0x8008 a jump inside main: untouched
main_inner:
        BLX     r3                  ; 0x800C
        MOV     pc, r2              ; 0x8010
        BX      r12                 ; 0x8014
        LDR     pc, [r4, #8]        ; 0x8018
        ADD     pc, r12, #4         ; 0x801C
        BX      lr                  ; 0x8020 a return: untouched
        B       fill                ; 0x8024 a jump to another procedure: counted
main_end:
        .size   main, main_end - main
        .type   fill, function
fill:
        BLEQ    main                ; 0x8028 the condition stays
        BL      main_inner          ; 0x802C no procedure start: untouched
        MOV     pc, lr              ; 0x8030
fill_end:
        .size   fill, fill_end - fill
        .section .data, 0x9000, w
        .type   _RW_Limit, object
_RW_Limit:
        .word   0                   ; 0x9000
handler:
        .word   fill                ; 0x9004 a procedure pointer
plain:
        .word   fill                ; 0x9008 a word that only looks like one
)";

TEST_F(CallGraphLoad, QorCallFormsGoThroughTheirVeneers) {
  // The limit is not a multiple of 4: the veneers start at 0x9104.
  for (uint32_t block : {0u, 6u}) {
    SCOPED_TRACE(block);
    ASSERT_EQ(0, load(kQorForms, {absolute("Image$$RW$$Limit", 0x9102), pointer_word("handler")}, block));
    // The calls: BL/B to veneer v from a is cond | 0x0B/0x0A | (v - a - 8) / 4.
    EXPECT_EQ((std::vector<uint32_t>{
                  0xEB00043F,  // 0x8000 BL 0x9104 (kind 0, main -> fill)
                  0xEB00043E,  // 0x8004 BL 0x9104, shared
                  0xEAFFFFFF,  // 0x8008 untouched
                  0xEB000441,  // 0x800C BLX r3 -> BL 0x9118 (kind 1, slot 0)
                  0xEA000442,  // 0x8010 MOV pc, r2 -> B 0x9120 (kind 1)
                  0xEA000443,  // 0x8014 BX ip -> B 0x9128 (kind 2, 28 bytes)
                  0xEA000449,  // 0x8018 LDR pc, [r4, #8] -> B 0x9144 (kind 1)
                  0xEA00044A,  // 0x801C ADD pc, ip, #4 -> B 0x914C (kind 2, 20 bytes)
                  0xE12FFF1E,  // 0x8020 BX lr
                  0xEA000436,  // 0x8024 B 0x9104: main -> fill again
                  0x0B00044C,  // 0x8028 BLEQ 0x9160 (kind 0, fill -> main)
                  0xEBFFFFF6,  // 0x802C untouched
                  0xE1A0F00E,  // 0x8030
              }),
              words(0x8000, 13));
    EXPECT_EQ((std::vector<uint32_t>{
                  // 0x9104 kind 0 to fill: B at 0x9110 to 0x8028 is -0x43C words.
                  0xE59FC008,
                  0xE28CC001,
                  0xE58FC000,
                  0xEAFFFBC4,
                  0,
                  // 0x9118 kind 1: slot 0, BX r3.
                  0xE3A0C000,
                  0xE12FFF13,
                  // 0x9120 kind 1: slot 0, MOV pc, r2.
                  0xE3A0C000,
                  0xE1A0F002,
                  // 0x9128 kind 2 through BX ip.
                  0xE92D1001,
                  0xE31C0001,
                  0xE3A0C000,
                  0x08BD8001,
                  0xE38F0001,
                  0xE12FFF10,
                  0xBD01BD01,
                  // 0x9144 kind 1: slot 0, LDR pc, [r4, #8].
                  0xE3A0C000,
                  0xE594F008,
                  // 0x914C kind 2: ADD ip, ip, #4; STR ip to 0x915C; slot 0; LDR pc, [pc, #-4]; the word.
                  0xE28CC004,
                  0xE58FC004,
                  0xE3A0C000,
                  0xE51FF004,
                  0,
                  // 0x9160 kind 0 to main: B at 0x916C to 0x8000 is -0x45D words.
                  0xE59FC008,
                  0xE28CC001,
                  0xE58FC000,
                  0xEAFFFBA3,
                  0,
                  // 0x9174 the entry counter of fill, one Qor slot: B at 0x9198 to
                  // 0x8028 is -0x45E words; saved r0, the slot count, counter 0.
                  0xE58F0020,
                  0xE59F0020,
                  0xE15C0000,
                  0x2A000003,
                  0xE08F010C,
                  0xE590C018,
                  0xE28CC001,
                  0xE580C018,
                  0xE59F0000,
                  0xEAFFFBA2,
                  0,
                  1,
                  0,
              }),
              words(0x9104, 41));
    // The procedure pointer reaches the entry counter; the look-alike stays;
    // the heap limit lies after the entry counter.
    EXPECT_EQ((std::vector<uint32_t>{0x91A8, 0x9174, 0x8028}), words(0x9000, 3));
    EXPECT_EQ(0x91A8u, table->areas.rw_limit);
    // The image's symbols tell the veneers' code from their words.
    struct Mark {
      uint32_t address;
      int data;
    };
    for (const Mark &m : {Mark{0x9104, 0}, Mark{0x9114, 1}, Mark{0x9118, 0}, Mark{0x915C, 1}, Mark{0x9160, 0},
                          Mark{0x9174, 0}, Mark{0x919C, 1}}) {
      SCOPED_TRACE(m.address);
      EXPECT_EQ(m.data, llsym_is_data_at(table, m.address));
    }

    DbgProfile *profile = state->task->profile;
    ASSERT_NE(nullptr, profile);
    ASSERT_EQ(1, profile->qor_slot_count);
    EXPECT_EQ(0, profile->qor_slots[0]);
    EXPECT_EQ(0, profile->lisk_slot_count);
    ASSERT_EQ(2, profile->node_count);
    const DbgCallNode *to_main = profile->nodes;
    const DbgCallNode *to_fill = to_main->next;
    EXPECT_EQ(0, to_main->callee);
    ASSERT_EQ(1, to_main->site_count);
    EXPECT_EQ(1, to_main->sites->caller);
    EXPECT_EQ(0x9170u, to_main->sites->counter);
    EXPECT_EQ(nullptr, to_main->address_taken);
    EXPECT_EQ(1, to_fill->callee);
    ASSERT_EQ(1, to_fill->site_count);
    EXPECT_EQ(0, to_fill->sites->caller);
    EXPECT_EQ(0x9114u, to_fill->sites->counter);
    ASSERT_NE(nullptr, to_fill->address_taken);
    EXPECT_EQ(0x91A4u, to_fill->address_taken->counters);
  }
}

TEST_F(CallGraphLoad, CountersInTargetMemoryBecomeTheArcsOfTheProfile) {
  ASSERT_EQ(0, load(kQorForms, {absolute("Image$$RW$$Limit", 0x9102), pointer_word("handler")}));
  // As if the program had run: main called fill 3 times directly and 5 times
  // through the pointer, fill called main twice.
  session.agent.store_word(0x9114, 3);
  session.agent.store_word(0x9170, 2);
  session.agent.store_word(0x91A4, 5);
  ASSERT_EQ(0, Dbg_WriteProfile(state, "callgraph.prf", nullptr, nullptr));
  FILE *file = fopen("callgraph.prf", "rb");
  ASSERT_NE(nullptr, file);
  std::vector<uint32_t> file_words(64, 0xEEEEEEEE);
  size_t count = fread(file_words.data(), 4, file_words.size(), file);
  fclose(file);
  remove("callgraph.prf");
  // Header and four chunks (no samples: the target does not sample): the
  // directory ends at 12 + 4 * 16 = 76; PR_HEAD 24 bytes, PR_STRT "main",
  // "fill" 16, PR_SYMT 3 entries 24, PR_CNT at 140: two nodes of 16 bytes
  // (fill's direct and pointer calls from main make one arc).
  ASSERT_EQ(43u, count);
  EXPECT_EQ(0xC3CBC6C5u, file_words[0]);
  EXPECT_EQ(4u, file_words[1]);
  EXPECT_EQ((std::vector<uint32_t>{140, 32}),
            std::vector<uint32_t>(file_words.begin() + 17, file_words.begin() + 19));
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 1, 2, 1, 1, 0, 8}),
            std::vector<uint32_t>(file_words.begin() + 35, file_words.begin() + 43));
  EXPECT_EQ(2u, file_words[(76 + 12) / 4]);  // PR_HEAD: the nodes written
}

TEST_F(CallGraphLoad, ASamplingTargetGetsTheMapOfTheInstrumentedImage) {
  state->capabilities.target |= DbgCapability_Profiling;
  std::vector<uint32_t> map;
  session.agent.on_info(0x502, [&map](const testkit::InfoRequest &request) {
    const uint32_t *words = static_cast<const uint32_t *>(request.arg1);
    map.assign(words, words + words[0] + 1);
    return 0;
  });
  ASSERT_EQ(0, load(kQorForms, {absolute("Image$$RW$$Limit", 0x9102), pointer_word("handler")}));
  // main, fill and the end of the code (fill's MOV pc, lr at 0x8030 is the
  // last instruction).
  EXPECT_EQ((std::vector<uint32_t>{3, 0x8000, 0x8028, 0x8034}), map);
  EXPECT_EQ(1, state->task->profile->map_sent);
}

// Lisk procedures lmain (0), lsub (1), __call_via_r3 (2), __call_via_r10 (3)
// and the Qor procedure qsub (4).
const char kLiskForms[] = R"(
        .section .text, 0x8000, x
        .lisk
        .type   lmain, function
lmain:
        BL      lsub                ; 0x8000 kind 3
        BL      __call_via_r3       ; 0x8004 kind 4, BX r3
        BL      __call_via_r10      ; 0x8008 an ordinary Lisk call: kind 3
        BLX     qsub                ; 0x800C kind 0
lmain_end:
        .size   lmain, lmain_end - lmain
        .type   lsub, function
lsub:
        BX      lr                  ; 0x8010
lsub_end:
        .size   lsub, lsub_end - lsub
        .type   __call_via_r3, function
__call_via_r3:
        BX      r3                  ; 0x8012
via3_end:
        .size   __call_via_r3, via3_end - __call_via_r3
        .type   __call_via_r10, function
__call_via_r10:
        MOV     pc, r10             ; 0x8014
via10_end:
        .size   __call_via_r10, via10_end - __call_via_r10
        NOP                         ; 0x8016
        .qor
        .type   qsub, function
qsub:
        MOV     pc, lr              ; 0x8018
qsub_end:
        .size   qsub, qsub_end - qsub
        .section .data, 0x9000, w
        .type   _RW_Limit, object
_RW_Limit:
        .word   0                   ; 0x9000
handler:
        .word   lsub + 1            ; 0x9004
)";

TEST_F(CallGraphLoad, LiskCallFormsGoThroughTheirVeneers) {
  // A block of 6 bytes makes every pair straddle a piece once.
  for (uint32_t block : {0u, 6u}) {
    SCOPED_TRACE(block);
    ASSERT_EQ(0, load(kLiskForms, {absolute("Image$$ZI$$Limit", 0x9010), pointer_word("handler")}, block));
    // Pair offsets (v - a - 4) / 2: 0x806, 0x812, 0x816, 0x822; prefix
    // 0xF000 | high 11 bits, suffix keeps BL or BLX.
    EXPECT_EQ((std::vector<uint16_t>{0xF001, 0xF806, 0xF001, 0xF812, 0xF001, 0xF816, 0xF001, 0xE822}),
              halves(0x8000, 8));
    EXPECT_EQ((std::vector<uint32_t>{
                  // 0x9010 kind 3 to lsub: counter at 0x9024, callee at 0x9028.
                  0xA104B403,
                  0x30016808,
                  0x48036008,
                  0xBC034684,
                  0x000046E7,
                  0,
                  0x8010,
                  // 0x902C kind 4, Lisk slot 0, BX r3.
                  0x2000B401,
                  0xBC014684,
                  0x00004718,
                  // 0x9038 kind 3 to __call_via_r10.
                  0xA104B403,
                  0x30016808,
                  0x48036008,
                  0xBC034684,
                  0x000046E7,
                  0,
                  0x8014,
                  // 0x9054 kind 0 to qsub: B at 0x9060 to 0x8018 is -0x414 words.
                  0xE59FC008,
                  0xE28CC001,
                  0xE58FC000,
                  0xEAFFFBEC,
                  0,
                  // 0x9068 the Lisk entry counter of lsub: the procedure, one
                  // slot, its counter.
                  0x4660B403,
                  0x42884907,
                  0x0080D205,
                  0x1809A106,
                  0x30016808,
                  0x48026008,
                  0xBC034684,
                  0x000046E7,
                  0x8010,
                  1,
                  0,
              }),
              words(0x9010, 33));
    int lisk = 0;
    ASSERT_EQ(1, llsym_code_state_at(state, 0x902C, &lisk));
    EXPECT_EQ(1, lisk);
    ASSERT_EQ(1, llsym_code_state_at(state, 0x9054, &lisk));
    EXPECT_EQ(0, lisk);
    EXPECT_EQ(1, llsym_is_data_at(table, 0x9024));
    // The pointer reaches the counter in the Lisk state.
    EXPECT_EQ((std::vector<uint32_t>{0x9094, 0x9069}), words(0x9000, 2));
    DbgProfile *profile = state->task->profile;
    ASSERT_EQ(1, profile->lisk_slot_count);
    EXPECT_EQ(0, profile->lisk_slots[0]);
    EXPECT_EQ(0, profile->qor_slot_count);
  }
}

// n procedures p0, p1, ... that each make one indirect call, then the data.
std::string indirect_callers(int n, bool lisk) {
  std::string source = "        .section .text, 0x8000, x\n";
  if (lisk) source += "        .lisk\n";
  for (int i = 0; i < n; ++i) {
    std::string name = "proc" + std::to_string(i);
    source += "        .type " + name + ", function\n" + name + ":\n";
    source += lisk ? "        BL __call_via_r3\n" : "        BX r1\n";
    source += name + "_end:\n        .size " + name + ", " + name + "_end - " + name + "\n";
  }
  if (lisk)
    source +=
        "        .type __call_via_r3, function\n__call_via_r3:\n        BX r3\nvia_end:\n"
        "        .size __call_via_r3, via_end - __call_via_r3\n        NOP\n";
  source += "        .section .data, 0x40000, w\n        .type _RW_Limit, object\n_RW_Limit:\n        .word 0\n";
  return source;
}

TEST_F(CallGraphLoad, SlotLoadsGrowWithTheSlotAndSizeTheirVeneers) {
  // 301 Qor callers: veneers of 8 bytes up to slot 256, 12 after it.
  ASSERT_EQ(0, load(indirect_callers(301, false), {absolute("Image$$RW$$Limit", 0x40004)}));
  const uint32_t base = 0x40004;
  struct Slot {
    int slot;
    uint32_t veneer;
    std::vector<uint32_t> words;
  };
  const Slot qor[] = {
      {255, base + 8 * 255, {0xE3A0C0FF, 0xE12FFF11}},
      {256, base + 8 * 256, {0xE3A0CC01, 0xE12FFF11}},
      {257, base + 8 * 257, {0xE3A0C001, 0xE38CCC01, 0xE12FFF11}},
      {300, base + 8 * 257 + 12 * 43, {0xE3A0C02C, 0xE38CCC01, 0xE12FFF11}},
  };
  for (const Slot &s : qor) {
    SCOPED_TRACE(s.slot);
    EXPECT_EQ(s.words, words(s.veneer, int(s.words.size())));
    // The caller's BX r1 at 0x8000 + 4 * slot became B to its veneer.
    uint32_t call = 0x8000 + 4 * uint32_t(s.slot);
    EXPECT_EQ(0xEA000000u | ((s.veneer - call - 8) / 4), session.agent.load_word(call));
  }
  EXPECT_EQ(base + 8 * 257 + 12 * 44, session.agent.load_word(0x40000));
  EXPECT_EQ(301, state->task->profile->qor_slot_count);
}

TEST_F(CallGraphLoad, LiskSlot256TakesTheLongLoad) {
  // 258 Lisk callers through __call_via_r3: 12-byte veneers below slot 256,
  // 16 from it on.
  ASSERT_EQ(0, load(indirect_callers(258, true), {absolute("Image$$RW$$Limit", 0x40004)}));
  const uint32_t base = 0x40004;
  EXPECT_EQ((std::vector<uint16_t>{0xB401, 0x20FF, 0x4684, 0xBC01, 0x4718, 0}), halves(base + 12 * 255, 6));
  EXPECT_EQ((std::vector<uint16_t>{0xB401, 0x2001, 0x0200, 0x3000, 0x4684, 0xBC01, 0x4718, 0}),
            halves(base + 12 * 256, 8));
  EXPECT_EQ((std::vector<uint16_t>{0xB401, 0x2001, 0x0200, 0x3001, 0x4684, 0xBC01, 0x4718, 0}),
            halves(base + 12 * 256 + 16, 8));
  EXPECT_EQ(base + 12 * 256 + 32, session.agent.load_word(0x40000));
}

const char kReach[] = R"(
        .section .text, 0x8000, x
        .type   qmain, function
qmain:
        BL      qsub                ; 0x8000
qmain_end:
        .size   qmain, qmain_end - qmain
        .type   qsub, function
qsub:
        MOV     pc, lr              ; 0x8004
qsub_end:
        .size   qsub, qsub_end - qsub
        .lisk
        .type   lmain, function
lmain:
        BL      lsub                ; 0x8008
lmain_end:
        .size   lmain, lmain_end - lmain
        .type   lsub, function
lsub:
        BX      lr                  ; 0x800C
lsub_end:
        .size   lsub, lsub_end - lsub
        .section .data, 0x9000, w
        .type   _RW_Limit, object
_RW_Limit:
        .word   0
)";

TEST_F(CallGraphLoad, CallsOutOfReachOfTheirVeneerStayUncounted) {
  struct Case {
    uint32_t limit;
    uint32_t qor_call;      // the word at 0x8000 afterwards
    uint32_t lisk_pair[2];  // the halfwords at 0x8008
    uint32_t free_after;    // _RW_Limit afterwards
    int nodes;
  };
  const Case cases[] = {
      // Both in reach: the Qor veneer first (20 bytes), then the Lisk one.
      // The Lisk veneer at 0x9018: (0x9018 - 0x8008 - 4) / 2 = 0x806.
      {0x9004, 0xEB0003FF, {0xF001, 0xF806}, 0x9004 + 20 + 28, 2},
      // 0x500000 lies beyond a Lisk pair's 4 MB: only the Qor call counts.
      {0x500000, 0xEB13DFFE, {0xF000, 0xF800}, 0x500000 + 20, 1},
      // Beyond 32 MB neither call reaches.
      {0x2100000, 0xEBFFFFFF, {0xF000, 0xF800}, 0x2100000, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.limit);
    ASSERT_EQ(0, load(kReach, {absolute("Image$$RW$$Limit", c.limit)}));
    EXPECT_EQ(c.qor_call, session.agent.load_word(0x8000));
    EXPECT_EQ((std::vector<uint16_t>{uint16_t(c.lisk_pair[0]), uint16_t(c.lisk_pair[1])}), halves(0x8008, 2));
    EXPECT_EQ(c.free_after, session.agent.load_word(0x9000));
    EXPECT_EQ(c.nodes, state->task->profile->node_count);
  }
}

// fill$Ven$AA is a linker veneer (LDR pc, [pc, #-4] and fill's address) with
// a call of its own that must stay as it is.
const char kVeneerRegion[] = R"(
        .section .text, 0x8000, x
        .type   main, function
main:
        BL      venr                ; 0x8000
main_end:
        .size   main, main_end - main
venr:
        LDR     pc, [pc, #-4]       ; 0x8004
        .word   fill                ; 0x8008
        BL      main                ; 0x800C
        .type   fill, function
fill:
        MOV     pc, lr              ; 0x8010
fill_end:
        .size   fill, fill_end - fill
        .section .data, 0x9000, w
        .type   _RW_Limit, object
_RW_Limit:
        .word   0
)";

TEST_F(CallGraphLoad, LinkerVeneersAreLeftAloneAndCountForTheirDestination) {
  ASSERT_EQ(0, load(kVeneerRegion, {absolute("Image$$RW$$Limit", 0x9004),
                                    Extra{"fill$Ven$AA", "venr", 0, 12, ".text", image::SymbolType::function}}));
  // main's call reaches the kind-0 veneer at 0x9004; the veneer region's BL
  // main (offset (0x8000 - 0x800C - 8) / 4 = -5) is untouched.
  EXPECT_EQ(0xEB000000u | ((0x9004 - 0x8008) / 4), session.agent.load_word(0x8000));
  EXPECT_EQ(0xEBFFFFFBu, session.agent.load_word(0x800C));
  // Regions: main 0, fill$Ven$AA 1, fill 2: the arc is main -> fill.
  DbgProfile *profile = state->task->profile;
  ASSERT_EQ(1, profile->node_count);
  EXPECT_EQ(2, profile->nodes->callee);
  EXPECT_EQ(0, profile->nodes->sites->caller);
}

TEST_F(CallGraphLoad, ImagesWithoutTheLimitsAreNotInstrumented) {
  const std::string without_rw_limit = R"(
        .section .text, 0x8000, x
        .type   main, function
main:
        BL      main
main_end:
        .size   main, main_end - main
)";
  EXPECT_EQ(ErrMess_Profile_Cant_CallG, load(without_rw_limit, {absolute("Image$$RW$$Limit", 0x9000)}));
  EXPECT_EQ(ErrMess_Profile_Cant_CallG, load(kReach, {}));
  EXPECT_EQ(ErrMess_Profile_NotLoaded, Dbg_WriteProfile(state, "callgraph.prf", nullptr, nullptr));
}

TEST_F(CallGraphLoad, AFailedVeneerWriteLeavesNoCallGraph) {
  session.agent.add_unwritable_range(0x9110, 0x10);
  int result = load(kQorForms, {absolute("Image$$RW$$Limit", 0x9102), pointer_word("handler")});
  EXPECT_NE(0, result);
  EXPECT_EQ(ErrMess_Profile_NotLoaded, Dbg_ProfileClear(state));
  EXPECT_EQ(ErrMess_Profile_NotLoaded, Dbg_WriteProfile(state, "callgraph.prf", nullptr, nullptr));
}

}  // namespace
}  // namespace callgraph_test
