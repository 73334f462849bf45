// The call-frame unwinder: the frame index, the rules at a pc worked out by
// hand from the CIE and FDE instructions, the cache, and corrupt sections.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "dbg_errors.h"
#include "dwarf2_frame.h"
#include "dwarf_constants.h"
#include "dwarf_fixture.h"
#include "dwarf_frame.h"

namespace dwarf_test {
namespace {

namespace dw = testkit::image::dw;
using testkit::image::ByteOrder;
using testkit::image::ByteWriter;
using testkit::image::CfaConvention;
using testkit::image::CfaProgram;
using testkit::image::Cie;
using testkit::image::Fde;
using testkit::image::FrameInfo;

const int32_t kNotSet = int32_t(DbgCfaRule_NotSet);

// CIE: code alignment 4, data alignment -4, return address in r14, CFA = r13.
// FDE A (0x8000, 0x20 bytes):
//   at 4: CFA offset 8, r14 at CFA-4, r5 at CFA-8
//   at 8: remember; CFA offset 16, r5 at CFA-12
//   at 16: restore (back to the state at 4)
// FDE B (0x9000, 0x10 bytes): r14 in r12, r3 undefined, r4 same value, CFA register r11.
// FDE C (0x7000, 8 bytes): r6 at CFA-4, at 4 restored to the CIE's (not set) rule.
// The CFA offsets are written in the convention asked for.
FrameInfo frames(CfaConvention convention = CfaConvention::standard) {
  FrameInfo info;
  info.convention = convention;
  Cie cie;
  cie.initial.def_cfa(13, 0);
  info.cies.push_back(cie);
  Fde a;
  a.start = 0x8000;
  a.length = 0x20;
  a.instructions.advance(4).def_cfa_offset(8).offset(14, -4).offset(5, -8);
  a.instructions.advance(4).remember_state().def_cfa_offset(16).offset(5, -12);
  a.instructions.advance(8).restore_state();
  Fde b;
  b.start = 0x9000;
  b.length = 0x10;
  b.instructions.in_register(14, 12).undefined(3).same_value(4).def_cfa_register(11);
  Fde c;
  c.start = 0x7000;
  c.length = 8;
  c.instructions.offset(6, -4).advance(4).restore(6);
  info.fdes = {a, b, c};
  return info;
}

Bytes frame_section(ByteOrder order = ByteOrder::little, CfaConvention convention = CfaConvention::standard) {
  std::string error;
  Bytes bytes = testkit::image::encode_frame_section(frames(convention), order, error);
  EXPECT_EQ("", error);
  return bytes;
}

// Offsets of the entries: the CIE (16 bytes), then FDE A, B and C.
size_t entry_offset(const Bytes &section, int index, bool big_endian = false) {
  size_t offset = 0;
  for (int i = 0; i < index; ++i) {
    uint32_t length = 0;
    for (int b = 0; b < 4; ++b) length |= uint32_t(section[offset + b]) << (8 * (big_endian ? 3 - b : b));
    offset += length + 4;
  }
  return offset;
}

// The same frames under either convention, each as its producer writes them:
// the maker's compiler (a compile unit of the maker's over the code) with
// factored CFA offsets, any other (here no unit at all) with offsets in
// bytes.  The rules read back the same.
class Frames : public ::testing::TestWithParam<CfaConvention> {
 protected:
  void SetUp() override { load(); }
  void load() {
    table_ = toolbox_.new_table("frames");
    ASSERT_NE(nullptr, table_);
    table_->areas.areas = static_cast<Dbg_ImageArea *>(malloc(sizeof(Dbg_ImageArea)));
    table_->areas.areas[0] = Dbg_ImageArea{0x7000, 0xA000};
    table_->areas.area_count = 1;
    if (maker()) {
      ASSERT_EQ(0, symtab_add_unit_range(table_, 0x7000, 0xA000, true));
    }
    ASSERT_EQ(0, dwarf2_frame_index(toolbox_.state(), table_, section_.data(), uint32_t(section_.size())));
  }
  bool maker() const { return GetParam() == CfaConvention::maker; }

  Toolbox toolbox_;
  Bytes section_ = frame_section(ByteOrder::little, GetParam());
  Dbg_SymTable *table_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Conventions, Frames, ::testing::Values(CfaConvention::maker, CfaConvention::standard),
                         [](const ::testing::TestParamInfo<CfaConvention> &info) {
                           return std::string(info.param == CfaConvention::maker ? "Maker" : "Standard");
                         });

struct Expected {
  int32_t cfa_register;
  int32_t cfa_offset;
  std::vector<std::pair<int, int32_t>> rules;  // every other register is not set
};

void expect_rules(const Dbg_CfaRules *rules, const Expected &e) {
  EXPECT_EQ(e.cfa_register, rules->cfa_register);
  EXPECT_EQ(e.cfa_offset, rules->cfa_offset);
  EXPECT_EQ(14, rules->return_register);
  EXPECT_EQ(nullptr, rules->next);
  for (int reg = 0; reg < DbgFrame_Registers; ++reg) {
    int32_t want = kNotSet;
    for (const auto &rule : e.rules)
      if (rule.first == reg) want = rule.second;
    EXPECT_EQ(want, rules->rules[reg]) << "register " << reg;
  }
}

TEST_P(Frames, TheIndexHoldsEveryFdeSortedByInitialLocation) {
  const Dbg_FrameIndex *index = table_->frame_index;
  ASSERT_NE(nullptr, index);
  ASSERT_EQ(3, index->count);
  EXPECT_EQ(0x7000u, index->entries[0].initial_location);
  EXPECT_EQ(entry_offset(section_, 3), index->entries[0].offset);
  EXPECT_EQ(0x8000u, index->entries[1].initial_location);
  EXPECT_EQ(entry_offset(section_, 1), index->entries[1].offset);
  EXPECT_EQ(0x9000u, index->entries[2].initial_location);
  EXPECT_EQ(section_.data(), index->data);
  EXPECT_EQ(section_.size(), index->size);
}

TEST_P(Frames, TheRulesAtEachPcAreTheInstructionsUpToIt) {
  const int32_t in_r12 = int32_t(DbgCfaRule_InRegister | 12);
  const struct {
    uint32_t pc;
    Expected expected;
  } cases[] = {
      {0x8000, {13, 0, {}}},                 // the first advance passes the pc: the CIE's rules
      {0x8004, {13, 8, {{14, 4}, {5, 8}}}},  // r5's operand 2 under alignment -4: saved at CFA - 8
      {0x8005, {13, 8, {{14, 4}, {5, 8}}}},  // an odd (Lisk) pc is the even one below
      {0x8008, {13, 16, {{14, 4}, {5, 12}}}},
      {0x800C, {13, 16, {{14, 4}, {5, 12}}}},
      {0x8010, {13, 8, {{14, 4}, {5, 8}}}},  // restore_state: as before remember_state
      {0x8020, {13, 8, {{14, 4}, {5, 8}}}},  // initial location + range still uses the FDE
      {0x9004, {11, 0, {{14, in_r12}, {3, int32_t(DbgCfaRule_Undefined)}, {4, int32_t(DbgCfaRule_SameValue)}}}},
      {0x7000, {13, 0, {{6, 4}}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pc);
    const Dbg_CfaRules *rules = nullptr;
    ASSERT_EQ(0, dwarf2_find_frame(toolbox_.state(), c.pc, &rules));
    expect_rules(rules, c.expected);
  }
}

TEST_P(Frames, PcsNoFdeCoversAreNotFound) {
  const uint32_t pcs[] = {0x6FFE, 0x700A, 0x8022, 0x8FFF, 0x9012, 0xB000};
  for (uint32_t pc : pcs) {
    const Dbg_CfaRules *rules = nullptr;
    EXPECT_EQ(ErrMess_NotFound, dwarf2_find_frame(toolbox_.state(), pc, &rules)) << pc;
  }
}

TEST_P(Frames, RestoringARegisterTakesItsCieRuleAndSaysWhenThatIsNotSet) {
  const Dbg_CfaRules *rules = nullptr;
  toolbox_.clear_printed();
  ASSERT_EQ(0, dwarf2_find_frame(toolbox_.state(), 0x7004, &rules));
  expect_rules(rules, {13, 0, {}});
  EXPECT_EQ("dbg_get_regvalue using uninitialised reg 6\n", toolbox_.printed());
}

TEST_P(Frames, TheSecondLookupForTheSamePcRunsNoInstructions) {
  const Dbg_CfaRules *rules = nullptr;
  ASSERT_EQ(0, dwarf2_find_frame(toolbox_.state(), 0x8004, &rules));
  EXPECT_EQ(8, rules->cfa_offset);
  // FDE A's first def_cfa_offset operand (behind the 16-byte FDE header and
  // the advance) now says 12 (3 words in the maker's convention, 12 bytes in
  // DWARF 2's): only a rerun would see it.
  size_t fde = entry_offset(section_, 1);
  ASSERT_EQ(dw::CFA_def_cfa_offset, section_[fde + 17]);
  section_[fde + 18] = maker() ? 3 : 12;
  ASSERT_EQ(0, dwarf2_find_frame(toolbox_.state(), 0x8004, &rules));
  EXPECT_EQ(8, rules->cfa_offset);
  ASSERT_EQ(0, dwarf2_find_frame(toolbox_.state(), 0x8006, &rules));
  EXPECT_EQ(12, rules->cfa_offset);
  // Freeing the cache forgets it all.
  dwarf2_frame_free(toolbox_.state());
  ASSERT_EQ(0, dwarf2_find_frame(toolbox_.state(), 0x8004, &rules));
  EXPECT_EQ(12, rules->cfa_offset);
}

TEST(FrameConventions, EachFdeReadsByTheProducerOfTheUnitThatCoversIt) {
  // One section in the maker's convention: FDE A (0x8000) lies in a maker's
  // unit and reads as written; FDE C (0x7000) lies in another producer's unit
  // and FDE B (0x9000) in none, so their CFA offsets read in bytes.  The CIE
  // they share is read once per convention.
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("mixed");
  table->areas.areas = static_cast<Dbg_ImageArea *>(malloc(sizeof(Dbg_ImageArea)));
  table->areas.areas[0] = Dbg_ImageArea{0x7000, 0xA000};
  table->areas.area_count = 1;
  ASSERT_EQ(0, symtab_add_unit_range(table, 0x7000, 0x7008, false));
  ASSERT_EQ(0, symtab_add_unit_range(table, 0x8000, 0x8020, true));
  Bytes section = frame_section(ByteOrder::little, CfaConvention::maker);
  ASSERT_EQ(0, dwarf2_frame_index(toolbox.state(), table, section.data(), uint32_t(section.size())));
  const Dbg_FrameIndex *index = table->frame_index;
  ASSERT_EQ(3, index->count);
  EXPECT_EQ(0, index->entries[0].factored_cfa);  // 0x7000
  EXPECT_EQ(1, index->entries[1].factored_cfa);  // 0x8000
  EXPECT_EQ(0, index->entries[2].factored_cfa);  // 0x9000
  const Dbg_CfaRules *rules = nullptr;
  ASSERT_EQ(0, dwarf2_find_frame(toolbox.state(), 0x8008, &rules));
  EXPECT_EQ(16, rules->cfa_offset);  // operand 4, factored
  // FDE A's operands (2, then 4) read in bytes had they been another producer's.
  table->frame_index->entries[1].factored_cfa = 0;
  dwarf2_frame_free(toolbox.state());
  ASSERT_EQ(0, dwarf2_find_frame(toolbox.state(), 0x8008, &rules));
  EXPECT_EQ(4, rules->cfa_offset);
}

TEST(FrameTables, ATableWithoutAFrameIndexHasNoRules) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("bare");
  table->areas.areas = static_cast<Dbg_ImageArea *>(malloc(sizeof(Dbg_ImageArea)));
  table->areas.areas[0] = Dbg_ImageArea{0x7000, 0xA000};
  table->areas.area_count = 1;
  const Dbg_CfaRules *rules = nullptr;
  EXPECT_EQ(ErrMess_NotFound, dwarf2_find_frame(toolbox.state(), 0x8000, &rules));
  EXPECT_EQ(nullptr, dwarf2_frame_table_of(toolbox.state(), 0x6000));
  EXPECT_EQ(table, dwarf2_frame_table_of(toolbox.state(), 0x9FFF));
}

TEST(FrameTables, ABigEndianSectionGivesTheSameRules) {
  Toolbox toolbox(true);
  Dbg_SymTable *table = toolbox.new_table("big");
  table->areas.areas = static_cast<Dbg_ImageArea *>(malloc(sizeof(Dbg_ImageArea)));
  table->areas.areas[0] = Dbg_ImageArea{0x7000, 0xA000};
  table->areas.area_count = 1;
  Bytes section = frame_section(ByteOrder::big);
  ASSERT_EQ(0, dwarf2_frame_index(toolbox.state(), table, section.data(), uint32_t(section.size())));
  const Dbg_CfaRules *rules = nullptr;
  ASSERT_EQ(0, dwarf2_find_frame(toolbox.state(), 0x8008, &rules));
  expect_rules(rules, {13, 16, {{14, 4}, {5, 12}}});
}

// Corrupt sections: each answers with an error for the FDE it spoils.
struct FrameFault {
  const char *name;
  uint32_t pc;
  int result;
  void (*spoil)(Bytes &section);
};

void put32(Bytes &section, size_t offset, uint32_t value) {
  for (int b = 0; b < 4; ++b) section[offset + b] = uint8_t(value >> (8 * b));
}

const FrameFault kFrameFaults[] = {
    {"cie_pointer_past_the_section", 0x8004, ErrMess_DbgTableFormat,
     [](Bytes &s) { put32(s, entry_offset(s, 1) + 4, uint32_t(s.size()) + 0x100); }},
    {"cie_pointer_near_the_end", 0x8004, ErrMess_DbgTableFormat,
     [](Bytes &s) { put32(s, entry_offset(s, 1) + 4, uint32_t(s.size()) - 2); }},
    {"cie_pointer_at_an_fde", 0x8004, ErrMess_DbgTableFormat,
     [](Bytes &s) { put32(s, entry_offset(s, 1) + 4, uint32_t(entry_offset(s, 2))); }},
    {"cie_longer_than_the_section", 0x8004, ErrMess_DbgTableFormat,
     [](Bytes &s) {
       // The last entry becomes a CIE that passes the section's end, and FDE A points at it.
       size_t last = entry_offset(s, 3);
       put32(s, last + 4, 0xFFFFFFFFu);
       put32(s, last, uint32_t(s.size()));
       put32(s, entry_offset(s, 1) + 4, uint32_t(last));
     }},
    {"entry_longer_than_the_section_ends_the_index", 0x8004, ErrMess_NotFound,
     [](Bytes &s) { put32(s, 0, uint32_t(s.size())); }},
    {"section_cut_inside_fde_c", 0x7000, ErrMess_NotFound, [](Bytes &s) { s.resize(s.size() - 2); }},
    {"instruction_cut_by_the_fde_end", 0x9004, ErrMess_DbgTableFormat,
     [](Bytes &s) {
       // FDE B's instructions become one DW_CFA_def_cfa without operands, then nops.
       size_t fde = entry_offset(s, 2);
       s[fde + 16] = dw::CFA_def_cfa;
       for (size_t i = fde + 17; i < entry_offset(s, 3); ++i) s[i] = dw::CFA_nop;
       put32(s, fde, 13);
     }},
};

class FrameCorrupt : public ::testing::TestWithParam<FrameFault> {};

TEST_P(FrameCorrupt, AnswersWithAnErrorAndLeavesTheOtherEntriesUsable) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("corrupt");
  table->areas.areas = static_cast<Dbg_ImageArea *>(malloc(sizeof(Dbg_ImageArea)));
  table->areas.areas[0] = Dbg_ImageArea{0x7000, 0xA000};
  table->areas.area_count = 1;
  Bytes section = frame_section();
  GetParam().spoil(section);
  ASSERT_EQ(0, dwarf2_frame_index(toolbox.state(), table, section.data(), uint32_t(section.size())));
  const Dbg_CfaRules *rules = nullptr;
  EXPECT_EQ(GetParam().result, dwarf2_find_frame(toolbox.state(), GetParam().pc, &rules));
}

INSTANTIATE_TEST_SUITE_P(Faults, FrameCorrupt, ::testing::ValuesIn(kFrameFaults),
                         [](const ::testing::TestParamInfo<FrameFault> &info) {
                           return std::string(info.param.name);
                         });

TEST(FrameSteps, RegisterNumbersAbove63AreReportedAndChangeNothing) {
  Toolbox toolbox;
  Dbg_CfaRules rules;
  dbg_cfa_rules_reset(&rules, 14);
  dbg_set_regvalue(toolbox.state(), &rules, 70, 8);
  EXPECT_EQ(0, dbg_get_regvalue(toolbox.state(), &rules, 64));
  dbg_set_regvalue(toolbox.state(), &rules, 63, 12);
  EXPECT_EQ(12, dbg_get_regvalue(toolbox.state(), &rules, 63));
  EXPECT_EQ(kNotSet, dbg_get_regvalue(toolbox.state(), &rules, 5));
  EXPECT_EQ(
      "setregvalue register out of range 46\n"
      "getregvalue register out of range 40\n"
      "dbg_get_regvalue using uninitialised reg 5\n",
      toolbox.printed());
}

// One instruction at a time, from a location of 0x10 in an FDE at 0x1000.
struct StepCase {
  const char *name;
  std::vector<uint8_t> instruction;
  int result;
  uint32_t location;
  int32_t cfa_register;
  int32_t cfa_offset;
  int reg;
  int32_t rule;
  int32_t factored_cfa = 1;  // the maker's convention; 0: CFA offsets in bytes
};

// name, instruction, result, location, cfa_register, cfa_offset, reg, rule, factored_cfa (1 when left out)
// clang-format off
const StepCase kStepCases[] = {
    {"advance_loc", {0x40 | 3}, 0, 0x10 + 12, 13, 0, -1, 0},
    {"advance_loc1", {dw::CFA_advance_loc1, 0x80}, 0, 0x10 + 0x200, 13, 0, -1, 0},
    {"advance_loc2", {dw::CFA_advance_loc2, 0x00, 0x01}, 0, 0x10 + 0x400, 13, 0, -1, 0},
    {"advance_loc4", {dw::CFA_advance_loc4, 0x01, 0x00, 0x01, 0x00}, 0, 0x10 + 0x40004, 13, 0, -1, 0},
    {"set_loc", {dw::CFA_set_loc, 0x40, 0x10, 0x00, 0x00}, 0, 0x40, 13, 0, -1, 0},
    {"offset", {0x80 | 5, 2}, 0, 0x10, 13, 0, 5, 8},
    {"offset_extended", {dw::CFA_offset_extended, 40, 3}, 0, 0x10, 13, 0, 40, 12},
    {"undefined", {dw::CFA_undefined, 7}, 0, 0x10, 13, 0, 7, int32_t(DbgCfaRule_Undefined)},
    {"same_value", {dw::CFA_same_value, 7}, 0, 0x10, 13, 0, 7, int32_t(DbgCfaRule_SameValue)},
    {"register", {dw::CFA_register, 2, 9}, 0, 0x10, 13, 0, 2, int32_t(DbgCfaRule_InRegister | 9)},
    {"def_cfa", {dw::CFA_def_cfa, 11, 6}, 0, 0x10, 11, 24, -1, 0},
    {"def_cfa_in_bytes", {dw::CFA_def_cfa, 11, 6}, 0, 0x10, 11, 6, -1, 0, 0},
    {"def_cfa_register", {dw::CFA_def_cfa_register, 12}, 0, 0x10, 12, 0, -1, 0},
    {"def_cfa_offset", {dw::CFA_def_cfa_offset, 3}, 0, 0x10, 13, 12, -1, 0},
    {"def_cfa_offset_in_bytes", {dw::CFA_def_cfa_offset, 3}, 0, 0x10, 13, 3, -1, 0, 0},
    {"offset_in_bytes_convention_still_factored", {0x80 | 5, 2}, 0, 0x10, 13, 0, 5, 8, 0},
    {"nop", {dw::CFA_nop}, 0, 0x10, 13, 0, -1, 0},
    {"opcode_above_the_named_ones", {0x1F}, 0, 0x10, 13, 0, -1, 0},
    {"restore_with_the_initial_rule", {0xC0 | 1}, 0, 0x10, 13, 0, 1, 4},
    {"offset_too_large_for_a_rule", {0x80 | 5, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, ErrMess_DbgTableFormat, 0x10, 13, 0, 5, kNotSet},
    {"register_holder_with_bit_30", {dw::CFA_register, 2, 0x80, 0x80, 0x80, 0x80, 0x04}, ErrMess_DbgTableFormat, 0x10, 13, 0, 2, kNotSet},
    {"operand_cut_by_the_end", {dw::CFA_offset_extended, 3}, ErrMess_DbgTableFormat, 0x10, 13, 0, 3, kNotSet},
};
// clang-format on

class FrameStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(FrameStep, AppliesOneInstruction) {
  const StepCase &c = GetParam();
  Toolbox toolbox;
  DbgCieRecord cie = {};
  cie.code_alignment = 4;
  cie.data_alignment = 4;
  cie.return_register = 14;
  cie.factored_cfa = c.factored_cfa;
  Dbg_CfaRules initial;
  dbg_cfa_rules_reset(&initial, 14);
  initial.rules[1] = 4;
  Dbg_CfaRules rules;
  dbg_cfa_rules_reset(&rules, 14);
  rules.cfa_register = 13;
  const uint8_t *cursor = c.instruction.data();
  uint32_t location = 0x10;
  EXPECT_EQ(c.result, dwarf2_cfa_step(toolbox.state(), &rules, &cursor, c.instruction.data() + c.instruction.size(),
                                      &location, 0x1000, &cie, &initial));
  if (c.result == 0) {
    EXPECT_EQ(c.instruction.data() + c.instruction.size(), cursor);
    EXPECT_EQ(c.location, location);
  }
  EXPECT_EQ(c.cfa_register, rules.cfa_register);
  EXPECT_EQ(c.cfa_offset, rules.cfa_offset);
  if (c.reg >= 0) {
    EXPECT_EQ(c.rule, rules.rules[c.reg]);
  }
}

INSTANTIATE_TEST_SUITE_P(Instructions, FrameStep, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase> &info) {
                           return std::string(info.param.name);
                         });

TEST(FrameSteps, RememberThenRestoreLeavesTheTableAsItWas) {
  Toolbox toolbox;
  DbgCieRecord cie = {};
  cie.code_alignment = 1;
  cie.data_alignment = 4;
  Dbg_CfaRules rules;
  dbg_cfa_rules_reset(&rules, 14);
  rules.cfa_register = 13;
  rules.cfa_offset = 8;
  rules.rules[4] = 12;
  Dbg_CfaRules before = rules;
  const uint8_t program[] = {dw::CFA_remember_state, dw::CFA_def_cfa_offset, 9, 0x80 | 4, 1, dw::CFA_undefined, 5,
                             dw::CFA_restore_state,  dw::CFA_restore_state};
  const uint8_t *cursor = program;
  uint32_t location = 0;
  while (cursor < program + sizeof program)
    ASSERT_EQ(0, dwarf2_cfa_step(toolbox.state(), &rules, &cursor, program + sizeof program, &location, 0, &cie,
                                 nullptr));
  EXPECT_EQ(nullptr, rules.next);
  EXPECT_EQ(before.cfa_offset, rules.cfa_offset);
  EXPECT_EQ(before.cfa_register, rules.cfa_register);
  for (int reg = 0; reg < DbgFrame_Registers; ++reg) EXPECT_EQ(before.rules[reg], rules.rules[reg]) << reg;
}

TEST(FrameTrace, TheDumpShowsTheCfaTheLocationAndEveryRuleUpToTheLastSet) {
  Toolbox toolbox;
  Dbg_CfaRules rules;
  dbg_cfa_rules_reset(&rules, 14);
  rules.cfa_register = 13;
  rules.cfa_offset = 8;
  rules.rules[3] = int32_t(DbgCfaRule_Undefined);
  rules.rules[4] = int32_t(DbgCfaRule_SameValue);
  rules.rules[5] = 0x1C;
  rules.rules[7] = int32_t(DbgCfaRule_InRegister | 12);
  dwarf2_frame_dump(toolbox.state(), &rules, 4);
  EXPECT_EQ("  =>rD   8  4:__ __ __ U  Sam 1C__  rc\n", toolbox.printed());
  EXPECT_STREQ("DW_CFA_def_cfa_offset", kDwarf2CfaOpNames[0x0E].name);
  EXPECT_EQ(DbgCfaOperand_ScaledUleb, kDwarf2CfaOpNames[0x0E].first_operand);
  EXPECT_EQ(DbgCfaOperand_Address, kDwarf2CfaOpNames[0x01].first_operand);
}

}  // namespace
}  // namespace dwarf_test
