// What the model reads of the loaded sample: its processor, its files and
// procedures, source lines with their code marks, the interleaved listing
// and the disassembly of a procedure.
#include <gtest/gtest.h>

#include "disassembly.h"
#include "images.h"
#include "model_session.h"
#include "processors.h"
#include "source_lines.h"

namespace engine_model_test {
namespace {

using LoadedSample = ModelSession;

TEST_F(LoadedSample, TheProcessorHasTheCurrentBankFirst) {
  std::vector<DbgProcessorState *> states = processor_states(session);
  ASSERT_EQ(states.size(), 1u);
  ProcessorFacts processor;
  ASSERT_EQ(describe_processor(session, states[0], processor), 0);
  // qor_processors.dsc names CORVEL_A as the simulator's default processor.
  EXPECT_EQ(processor.name, "CORVEL_A");
  EXPECT_EQ(processor.byte_order, ByteOrder::little);
  ASSERT_FALSE(processor.register_banks.empty());
  const RegisterBankFacts &current = processor.register_banks[0];
  EXPECT_EQ(current.name, "Current");
  ASSERT_GE(current.registers.size(), 16u);
  // r0 to r14, then the pc as register 15.
  EXPECT_EQ(current.registers[0].number, 0);
  EXPECT_TRUE(current.registers[15].program_counter);
  // The pc the load set is the entry point.
  std::vector<RegisterValue> values;
  ASSERT_EQ(read_bank(session, state(), current, values), 0);
  EXPECT_EQ(values[15].words[0], 0x8000u);
}

TEST_F(LoadedSample, TheImageNamesItsFileAndProcedures) {
  ImageFacts image;
  ASSERT_EQ(describe_image(session, state(), table, image), 0);
  ASSERT_EQ(image.files.size(), 1u);
  EXPECT_EQ(image.files[0].name, "sample.c");
  EXPECT_EQ(image.files[0].line_count, 40);
  struct Procedure {
    const char *name;
    uint32_t address;
    int32_t line;
  };
  const Procedure kProcedures[] = {{"scale", 0x8024, 12},
                                   {"add_point", 0x802c, 16},
                                   {"fill", kFill, 23},
                                   {"main", 0x80bc, 37}};
  for (const Procedure &expected : kProcedures) {
    bool found = false;
    for (const SymbolFacts &function : image.functions) {
      if (function.name != expected.name) continue;
      found = true;
      EXPECT_EQ(function.address, expected.address) << expected.name;
      EXPECT_EQ(function.file, "sample.c") << expected.name;
      EXPECT_EQ(function.line, expected.line) << expected.name;
    }
    EXPECT_TRUE(found) << expected.name;
  }
  bool counter = false;
  for (const SymbolFacts &variable : image.variables)
    counter = counter || (variable.name == "counter" && variable.address == kCounter);
  EXPECT_TRUE(counter);
}

TEST_F(LoadedSample, SourceLinesCarryTheirCodeMarks) {
  LineMap map;
  ASSERT_EQ(map.build(session, state(), table), 0);
  std::vector<SourceLineFacts> lines;
  ASSERT_EQ(read_source_lines(session, state(), table, "sample.c", 26, 35, map, lines), 0);
  struct Expected {
    const char *text;
    uint32_t address;  // 0: no code starts on the line
  };
  // Lines 26 to 35 of sample.c; the first address of each line's code from
  // sample.s (line 27's first statement is "i = 0").
  const Expected kLines[] = {
      {"    int total = 0;", 0x8070},
      {"    for (i = 0; i < count; i++) {", 0x8074},
      {"        pt.x = i;", 0x807c},
      {"        pt.y = 10;", 0x8080},
      {"        table[i] = add_point(&pt);", kFillLine30},
      {"        total = total + table[i];", 0x8098},
      {"    }", 0},
      {"    return total;", 0x80ac},
      {"}", 0x80b0},
      {"", 0},
  };
  ASSERT_EQ(lines.size(), 10u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].line, int32_t(26 + i));
    EXPECT_EQ(lines[i].text, kLines[i].text) << lines[i].line;
    EXPECT_EQ(lines[i].code_starts, kLines[i].address != 0) << lines[i].line;
    EXPECT_EQ(lines[i].address, kLines[i].address) << lines[i].line;
  }
  // A window past the file's end is cut at its last line.
  ASSERT_EQ(read_source_lines(session, state(), table, "sample.c", 39, 600, map, lines), 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].text, "}");
}

TEST_F(LoadedSample, TheInterleavedListingFollowsEachLineWithItsInstructions) {
  LineMap map;
  ASSERT_EQ(map.build(session, state(), table), 0);
  std::vector<InterleavedRow> rows;
  ASSERT_EQ(interleave_rows(session, state(), map, "sample.c", 40, rows), 0);
  // Line 12 (scale's body) is followed by its one instruction, line 13 by
  // the return; line 14 has none.
  size_t at = 0;
  while (at < rows.size() && !(rows[at].source && rows[at].line == 12)) ++at;
  ASSERT_LT(at + 4, rows.size());
  EXPECT_FALSE(rows[at + 1].source);
  EXPECT_EQ(rows[at + 1].address, 0x8024u);
  EXPECT_TRUE(rows[at + 2].source);
  EXPECT_EQ(rows[at + 2].line, 13);
  EXPECT_EQ(rows[at + 3].address, 0x8028u);
  EXPECT_TRUE(rows[at + 4].source);
  EXPECT_EQ(rows[at + 4].line, 14);
  // 40 source rows and one row per instruction of the procedures' lines.
  size_t sources = 0;
  for (const InterleavedRow &row : rows) sources += row.source ? 1 : 0;
  EXPECT_EQ(sources, 40u);
}

TEST_F(LoadedSample, DisassemblyOfAProcedureStartsAtItsSymbol) {
  std::vector<AsmLineFacts> lines;
  ASSERT_EQ(disassemble(session, state(), table, kFill, kFill + 0x0f, InstructionSetChoice::from_symbols, lines), 0);
  ASSERT_EQ(lines.size(), 4u);
  // A store-multiple with write-back to r13 is written in its stack form.
  const char *const kTexts[] = {"stmfd    r13!,{r4-r6,r11,r14}", "mov      r11,r13", "sub      r13,r13,#8",
                                "mov      r5,r0"};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].address, kFill + 4 * i);
    EXPECT_EQ(lines[i].length, 4u);
    EXPECT_EQ(lines[i].instruction_set, InstructionSet_Qor);
    EXPECT_EQ(lines[i].function, "fill");
    EXPECT_EQ(lines[i].text, kTexts[i]) << i;
  }
  // The words in target order: STMDB sp!, {r4, r5, r6, r11, lr} is 0xE92D4870.
  EXPECT_EQ(lines[0].bytes[0], 0x70);
  EXPECT_EQ(lines[0].bytes[3], 0xE9);
}

}  // namespace
}  // namespace engine_model_test
