// A whole image from the test kit: its line program, frame entries and frame
// base read by the image load, then asked through the source files, the
// unwinder and the location machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dbg_errors.h"
#include "dwarf2_frame.h"
#include "dwarf2_line.h"
#include "dwarf2_loc.h"
#include "dwarf_emitter.h"
#include "dwarf_fixture.h"
#include "elf_writer.h"
#include "image_file.h"
#include "line_sections.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"

namespace dwarf_test {
namespace {

using namespace testkit::image;

// main.c over 0x8000-0x900A with the lines of main_program(); procedure f at
// 0x8000-0x8014 with its frame base r11 + 8; one CIE (CFA r13) and one FDE
// for f that moves the CFA to r13 + 16 at 0x8004 and saves r14 at CFA - 4.
ImageSpec image(ByteOrder order) {
  DebugInfo info;
  CompileUnit unit;
  unit.name = "main.c";
  unit.low_pc = 0x8000;
  unit.high_pc = 0x900A;
  unit.lines = main_program();
  Subprogram f;
  f.name = "f";
  f.low_pc = 0x8000;
  f.high_pc = 0x8014;
  f.decl_file = 1;
  f.decl_line = 10;
  f.frame_base = Location::at(Expr().breg(11, 8));
  unit.subprograms.push_back(f);
  info.units.push_back(unit);
  Cie cie;
  cie.initial.def_cfa(13, 0);
  info.frames.cies.push_back(cie);
  Fde fde;
  fde.start = 0x8000;
  fde.length = 0x14;
  fde.instructions.advance(4).def_cfa_offset(16).offset(14, -4);
  info.frames.fdes.push_back(fde);
  DwarfResult dwarf = emit_dwarf(info, order);
  EXPECT_TRUE(dwarf.ok()) << dwarf.error;

  ImageSpec description;
  description.order = order;
  description.entry = 0x8000;
  description.sections.push_back(Section{".text", 0x8000, std::vector<uint8_t>(0x1100, 0), true, false, 0});
  description.symbols.push_back(Symbol{"f", 0x8000, 0x14, ".text", true, SymbolType::function});
  description.debug_sections = dwarf.sections;
  return description;
}

class WholeImage : public ::testing::TestWithParam<ByteOrder> {};

TEST_P(WholeImage, LinesFramesAndFrameBaseComeFromTheImage) {
  const bool big = GetParam() == ByteOrder::big;
  Toolbox toolbox(big);
  WriteResult written = write_elf(image(GetParam()));
  ASSERT_TRUE(written.ok()) << written.error;
  testkit::ImageFile file("dwarf_line_image.elf", written.bytes);
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(0, Dbg_ReadSymbols(toolbox.state(), file.path(), &table));
  ASSERT_NE(nullptr, table);

  Dbg_SourceFile *main_file = find_file(table, "main.c");
  ASSERT_NE(nullptr, main_file);
  EXPECT_EQ(&kDwarf2LineInfo, main_file->line_info);
  DbgLineInfoPos position = {};
  Dbg_AddressRange range = {};
  ASSERT_EQ(0, main_file->line_info->address_to_pos(toolbox.state(), main_file, 0x8009, 0, &position, &range, 0));
  EXPECT_EQ(11, position.line);
  EXPECT_EQ(2, position.statement);
  EXPECT_EQ(9, position.column);
  EXPECT_EQ(0x8008u, range.start);
  ASSERT_EQ(0, main_file->line_info->address_to_pos(toolbox.state(), main_file, 0x800C, 0, &position, &range, 0));
  ASSERT_NE(nullptr, position.file);
  EXPECT_STREQ("inc\\util.h", position.file->name);
  DbgLineInfoPos wanted = {nullptr, 12, 1, 0, 0};
  uint32_t address = 0;
  EXPECT_EQ(0, main_file->line_info->pos_to_address(toolbox.state(), main_file, &wanted, &address));
  EXPECT_EQ(0x8010u, address);

  const Dbg_CfaRules *rules = nullptr;
  ASSERT_EQ(0, dwarf2_find_frame(toolbox.state(), 0x8006, &rules));
  EXPECT_EQ(13, rules->cfa_register);
  EXPECT_EQ(16, rules->cfa_offset);
  EXPECT_EQ(4, rules->rules[14]);
  EXPECT_EQ(ErrMess_NotFound, dwarf2_find_frame(toolbox.state(), 0x9000, &rules));

  // The frame base of f, evaluated as the environments evaluate it.
  const Dbg_FrameBaseRecord *record = nullptr;
  for (const DbgFrameBaseLink *link = table->frame_bases; link; link = link->next)
    if (link->record && link->record->start == 0x8000) record = link->record;
  ASSERT_NE(nullptr, record);
  toolbox.registers[11] = 0x3000;
  DbgLocPiece pieces[4] = {};
  int32_t count = 4;
  ASSERT_EQ(0, dwarf2_eval_location(toolbox.state(), record->expression, record->expression_length, 0x8004,
                                    record->list_base, &count, pieces));
  ASSERT_EQ(1, count);
  EXPECT_EQ(DbgLocPiece_Address, pieces[0].kind);
  EXPECT_EQ(0x3008u, pieces[0].value);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, WholeImage, ::testing::Values(ByteOrder::little, ByteOrder::big),
                         [](const ::testing::TestParamInfo<ByteOrder> &info) {
                           return std::string(info.param == ByteOrder::big ? "big" : "little");
                         });

}  // namespace
}  // namespace dwarf_test
