// Declarations read from debug entries: procedures with their ranges, flags,
// parameters and blocks, variables with their storage, frame-base records,
// specifications, aggregates with their members and type names, and the C++
// spellings of names.
#include <gtest/gtest.h>

#include <cstdio>

#include "dwarf2_readers.h"
#include "dwarf_line.h"
#include "dwarf_producer.h"
#include "dwarf_info_fixture.h"

namespace dwarf_info_test {
namespace {

// Builds a frame-relative location: the opcode byte, then the offset as a signed LEB128 number.
// Offsets from -64 to 63 take one operand byte, so fbreg(8) and fbreg(-4) are both two bytes long,
// and the length checked for parameter "a" below rests on that.
Bytes fbreg(int32_t offset) {
  Bytes bytes = {dw::OP_fbreg};
  Bytes operand = sleb(offset);
  bytes.insert(bytes.end(), operand.begin(), operand.end());
  return bytes;
}

// Both bounds are written in the address form, so high is an absolute address and not a length.
// The end is exclusive: range(0x8000, 0x8040) covers 0x40 bytes.
std::vector<DieAttribute> range(uint32_t low, uint32_t high) {
  return {constant(dw::AT_low_pc, dw::FORM_addr, low), constant(dw::AT_high_pc, dw::FORM_addr, high)};
}

// Joins two attribute lists, keeping their order. The first list is taken by value and grown, so a
// caller's own copy stays as it was.
std::vector<DieAttribute> with(std::vector<DieAttribute> first, const std::vector<DieAttribute> &second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The tree has four direct declarations, then two nested blocks. The references to label 1 need an
// int_type(1) in the same unit. One parameter is named __struct_result and one has no name,
// because the two are counted differently as arguments.
Die procedure_main() {
  return die(dw::TAG_subprogram,
             with({text(dw::AT_name, "main"), ref(dw::AT_type, 1), flag(dw::AT_external),
                   constant(dw::AT_decl_file, dw::FORM_data1, 2), constant(dw::AT_decl_line, dw::FORM_data1, 17)},
                  range(0x8000, 0x8040)),
             {die(dw::TAG_formal_parameter,
                  {text(dw::AT_name, "a"), ref(dw::AT_type, 1), block(dw::AT_location, fbreg(8))}),
              die(dw::TAG_formal_parameter, {text(dw::AT_name, "__struct_result"), ref(dw::AT_type, 1)}),
              die(dw::TAG_formal_parameter, {ref(dw::AT_type, 1)}),
              die(dw::TAG_variable, {text(dw::AT_name, "x"), ref(dw::AT_type, 1), block(dw::AT_location, fbreg(-4)),
                                     constant(0x2C, dw::FORM_data1, 8)}),
              die(dw::TAG_lexical_block, range(0x8010, 0x8020),
                  {die(dw::TAG_variable, {text(dw::AT_name, "y"), ref(dw::AT_type, 1)}),
                   die(dw::TAG_lexical_block, range(0x8014, 0x8018), {})})});
}

TEST(Procedures, AProcedureWithParametersLocalsAndBlocks) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // int_type(1) supplies the label 1 that the types in procedure_main() refer to.
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("m.c", dw::LANG_C, {int_type(1), procedure_main()})})));
  DbgProcItem *main_item = procedure(table, "main");
  ASSERT_NE(nullptr, main_item);
  // The compile unit is itself kept as a procedure item under its file name. Its block is the
  // scope of what is declared at unit level.
  DbgProcItem *unit_item = procedure(table, "m.c");
  EXPECT_EQ(DbgDecl_Procedure, main_item->kind);
  EXPECT_EQ(&unit_item->block, main_item->scope);
  EXPECT_EQ(2, main_item->argument_count);  // a and the nameless one; not __struct_result
  EXPECT_EQ(0x8000u, main_item->entry);
  EXPECT_EQ(0x8000u, main_item->block.start);
  EXPECT_EQ(0x8040u, main_item->block.end);
  EXPECT_EQ(0x20011u, main_item->position);
  // For a primitive type, detail holds the primitive's number, so it can be compared with the
  // enumerator directly.
  EXPECT_EQ(uintptr_t(DbgPrim_Int), main_item->type.detail);
  EXPECT_EQ(unit_item->file, main_item->file);
  EXPECT_EQ(0u, main_item->flags);

  // Parameters and locals share one list in the order of their entries. __struct_result stays
  // listed although it isn't counted as an argument, the nameless parameter appears as "", and y
  // is missing because it belongs to the inner block.
  EXPECT_EQ((std::vector<std::string>{"a", "__struct_result", "", "x"}), declaration_names(&main_item->block));
  DbgVarItem *a = variable(table, "a");
  EXPECT_EQ(0x13u, a->storage);  // expression, inside a procedure
  EXPECT_EQ(uint32_t(DbgDeclFlag_Parameter), a->flags);
  // location[1] is the byte length of the expression: the opcode and one operand byte for an
  // offset of 8.
  EXPECT_EQ(uintptr_t(2), a->location[1]);
  DbgVarItem *x = variable(table, "x");
  EXPECT_EQ(0u, x->flags);
  // The value 8 comes from the attribute written as 0x2C on x.
  EXPECT_EQ(8u, x->scope_start);

  // Blocks hang on one flat chain through next, from the procedure's own block to the outer and
  // then the inner one. Nesting can be read only from enclosing, so the test checks both links.
  Dbg_Block *outer = main_item->block.next;
  ASSERT_NE(nullptr, outer);
  EXPECT_EQ(0x8010u, outer->start);
  EXPECT_EQ(0x8020u, outer->end);
  EXPECT_EQ(&main_item->block, outer->enclosing);
  // The owner is the procedure, while enclosing names the surrounding block.
  EXPECT_EQ(main_item, outer->owner);
  EXPECT_EQ((std::vector<std::string>{"y"}), declaration_names(outer));
  Dbg_Block *inner = outer->next;
  ASSERT_NE(nullptr, inner);
  EXPECT_EQ(outer, inner->enclosing);
  EXPECT_EQ(0x8014u, inner->start);
  // The innermost block is also the last one read, so the chain ends here.
  EXPECT_EQ(nullptr, inner->next);
  // y has no location: an empty expression.
  DbgVarItem *y = variable(table, "y");
  EXPECT_EQ(0x13u, y->storage);
  // A missing location is told by length 0. The storage value is the same as for a real expression
  // inside a procedure.
  EXPECT_EQ(uintptr_t(0), y->location[1]);
}

struct StorageCase {
  const char *name;
  bool external;
  uint32_t storage;
};

// Storage at unit level depends on the external flag: 0x11 with it and 0x12 without it, against
// 0x13 for variables inside a procedure.
TEST(Variables, UnitLevelVariablesAreExternalOrNot) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // The opcode is followed by a four-byte little-endian address, here 0x9000.
  Bytes address = {dw::OP_addr, 0x00, 0x90, 0x00, 0x00};
  // The last entry uses the raw tag 0x0C and has no location. It is still expected as a variable,
  // with storage 0x11 from its external flag alone.
  std::vector<Die> children = {
      int_type(1),
      die(dw::TAG_variable, {text(dw::AT_name, "global"), ref(dw::AT_type, 1), flag(dw::AT_external),
                             block(dw::AT_location, address)}),
      die(dw::TAG_variable, {text(dw::AT_name, "local"), ref(dw::AT_type, 1), block(dw::AT_location, address)}),
      die(0x0C, {text(dw::AT_name, "older_tag"), ref(dw::AT_type, 1), flag(dw::AT_external)}),
  };
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("v.c", dw::LANG_C, children)})));
  const StorageCase cases[] = {{"global", true, 0x11}, {"local", false, 0x12}, {"older_tag", true, 0x11}};
  for (const StorageCase &c : cases) {
    DbgVarItem *item = variable(table, c.name);
    ASSERT_NE(nullptr, item) << c.name;
    EXPECT_EQ(c.storage, item->storage) << c.name;
    // Unit-level variables are scoped to the unit's own block, whether external or not.
    EXPECT_EQ(&procedure(table, "v.c")->block, item->scope) << c.name;
  }
}

// File and line each have 16 bits in a position. A value of 0x10000 or more is replaced by 0 for
// its own half, and the other half is kept.
TEST(Variables, DeclarationPositionsKeepHalvesBelow0x10000) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<Die> children = {
      die(dw::TAG_variable, {text(dw::AT_name, "p1"), constant(dw::AT_decl_file, dw::FORM_data4, 0x10000),
                             constant(dw::AT_decl_line, dw::FORM_data1, 5)}),
      die(dw::TAG_variable, {text(dw::AT_name, "p2"), constant(dw::AT_decl_file, dw::FORM_data1, 3),
                             constant(dw::AT_decl_line, dw::FORM_data4, 0x12345)}),
      die(dw::TAG_variable, {text(dw::AT_name, "p3"), constant(dw::AT_decl_file, dw::FORM_data2, 0xFFFF),
                             constant(dw::AT_decl_line, dw::FORM_data2, 0xFFFF)}),
  };
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("p.c", dw::LANG_C, children)})));
  EXPECT_EQ(5u, variable(table, "p1")->position);
  EXPECT_EQ(0x30000u, variable(table, "p2")->position);
  // 0xFFFF is the largest value that fits, and here both halves hold it.
  EXPECT_EQ(0xFFFFFFFFu, variable(table, "p3")->position);
}

// One procedure entry to read: the attributes are added after a name, and kind and flags are the
// exact values expected from them.
struct FlagCase {
  const char *what;
  std::vector<DieAttribute> attributes;
  int32_t kind;
  uint32_t flags;
};

// Hiding and the flag 0x8000000 are separate results. A procedure with no range is hidden and gets
// the flag, while one with an empty range such as [0x8010, 0x8010) gets the flag but stays a plain
// procedure. Of the values of attribute 0x20, 1 and 3 set 0x2 and 2 doesn't. The cases with
// range(1, 2) use a one-byte range so that 0x8000000 stays out of their expected flags.
TEST(Procedures, FlagsAndHiding) {
  const FlagCase cases[] = {
      {"inline declared, no range", {constant(0x20, dw::FORM_data1, 1)}, DbgDecl_Hidden, 0x8000000 | 0x2},
      {"inline 3 with a range", with({constant(0x20, dw::FORM_data1, 3)}, range(0x8000, 0x8010)), DbgDecl_Procedure,
       0x2},
      {"inline 2 with a range", with({constant(0x20, dw::FORM_data1, 2)}, range(0x8000, 0x8010)), DbgDecl_Procedure,
       0},
      {"a declaration", {flag(dw::AT_declaration)}, DbgDecl_Hidden, 0x10000000 | 0x8000000},
      {"protected", with({constant(dw::AT_accessibility, dw::FORM_data1, 2)}, range(1, 2)), DbgDecl_Procedure, 0x10},
      {"private", with({constant(dw::AT_accessibility, dw::FORM_data1, 3)}, range(1, 2)), DbgDecl_Procedure, 0x20},
      {"artificial", with({constant(0x34, dw::FORM_flag, 1)}, range(1, 2)), DbgDecl_Procedure, 0x40000000},
      {"virtual", with({constant(0x4C, dw::FORM_data1, 1)}, range(1, 2)), DbgDecl_Procedure, 0x1},
      {"an empty range", range(0x8010, 0x8010), DbgDecl_Procedure, 0x8000000},
  };
  for (const FlagCase &c : cases) {
    // Each case reads into its own toolbox and table, so the lookup of "f" can't find an item from
    // an earlier case.
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    std::vector<DieAttribute> attributes = {text(dw::AT_name, "f")};
    attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
    ASSERT_EQ(0,
              read_dwarf(toolbox, table, encode({unit("f.c", dw::LANG_C, {die(dw::TAG_subprogram, attributes)})})))
        << c.what;
    DbgProcItem *f = procedure(table, "f");
    ASSERT_NE(nullptr, f) << c.what;
    EXPECT_EQ(c.kind, f->kind) << c.what;
    // The whole flag word is compared, so an extra bit fails the case just as a missing one does.
    EXPECT_EQ(c.flags, f->flags) << c.what;
  }
}

// Three ways to an entry address: attribute 0x2000 is an offset added to the low bound, attribute
// 0x203 gives the address itself, and without either the entry is the low bound.
TEST(Procedures, EntryAddressesFromTheMakersAttributes) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<Die> children = {
      die(dw::TAG_subprogram,
          with({text(dw::AT_name, "relative"), constant(0x2000, dw::FORM_data1, 0x10)}, range(0x8100, 0x8200))),
      die(dw::TAG_subprogram,
          with({text(dw::AT_name, "absolute"), constant(0x203, dw::FORM_addr, 0x8234)}, range(0x8200, 0x8300))),
      die(dw::TAG_subprogram, with({text(dw::AT_name, "plain")}, range(0x8300, 0x8400))),
      die(0x1D, with({text(dw::AT_name, "inlined")}, range(0x8308, 0x8310))),
  };
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("e.c", dw::LANG_C, children)})));
  // 0x8100 + 0x10 = 0x8110.
  EXPECT_EQ(0x8110u, procedure(table, "relative")->entry);
  // The given address replaces the low bound 0x8200 and isn't added to it.
  EXPECT_EQ(0x8234u, procedure(table, "absolute")->entry);
  EXPECT_EQ(0x8300u, procedure(table, "plain")->entry);
  // An entry with the raw tag 0x1D is found as a procedure too, and enters at its low bound.
  EXPECT_EQ(0x8308u, procedure(table, "inlined")->entry);
}

TEST(FrameBases, ABlockCoversTheProcedureRange) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<Die> children = {
      die(dw::TAG_subprogram,
          with({text(dw::AT_name, "f"), block(dw::AT_frame_base, {0x5B}), constant(0x2001, dw::FORM_data1, 8)},
               range(0x8000, 0x8040))),
      die(dw::TAG_subprogram,
          with({text(dw::AT_name, "g"), block(dw::AT_frame_base, {0x7D, 0x04})}, range(0x8040, 0x8060))),
      die(dw::TAG_subprogram, {text(dw::AT_name, "h"), block(dw::AT_frame_base, {0x5B})}),
  };
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("fb.c", dw::LANG_C, children)})));
  ASSERT_EQ(2, frame_base_count(table));  // h has no range and no record
  // New records go to the front of the list, so g, which is read after f, comes first.
  const Dbg_FrameBaseRecord *g = table->frame_bases->record;
  const Dbg_FrameBaseRecord *f = table->frame_bases->next->record;
  EXPECT_EQ(0x8000u, f->start);
  // The size is the length of the range: 0x8040 - 0x8000 = 0x40.
  EXPECT_EQ(0x40u, f->size);
  // Attribute 0x2001 holds an offset from the low bound: 0x8000 + 8. For g, which lacks it, body
  // stays 0 and does not fall back to the start.
  EXPECT_EQ(0x8008u, f->body);
  EXPECT_EQ(1, f->expression_length);
  EXPECT_EQ(0x5B, f->expression[0]);
  // The base is used for location lists only. A frame base given as a block leaves it 0.
  EXPECT_EQ(0u, f->list_base);
  EXPECT_EQ(0x8040u, g->start);
  EXPECT_EQ(0x20u, g->size);
  EXPECT_EQ(0u, g->body);
  EXPECT_EQ(2, g->expression_length);
}

// A location list: [0, 0x10) r13 + 8, [0x10, 0x40) r11 + 16, then the end.
Bytes frame_list() {
  // Each entry takes 12 bytes: two address words, a half-word with the expression's length, and
  // the two expression bytes. With the closing pair of zero words the list is 12 + 12 + 8 = 32
  // bytes long, and the tests below count on these sizes.
  Bytes loc;
  put_word(loc, 0);
  put_word(loc, 0x10);
  put_half(loc, 2);
  loc.push_back(0x7D);
  loc.push_back(0x08);
  put_word(loc, 0x10);
  put_word(loc, 0x40);
  put_half(loc, 2);
  loc.push_back(0x7B);
  loc.push_back(0x10);
  // A pair of zero words ends the list. The first entry also starts with a zero word, so a reader
  // has to look at both words before it stops.
  put_word(loc, 0);
  put_word(loc, 0);
  return loc;
}

TEST(FrameBases, ALocationListGivesItsRangeFirstOperandAndBase) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // The four filler bytes make the offset matter: a reader that ignored it and began at 0 would
  // take 0xEEEEEEEE for the first start address.
  Bytes loc = Bytes(4, 0xEE);  // the list starts at offset 4
  Bytes list = frame_list();
  loc.insert(loc.end(), list.begin(), list.end());
  // The order of these entries is part of the test. f comes before g sets a list base of its own,
  // and "moving" comes after it, so the two see different bases for the same list.
  std::vector<Die> children = {
      die(dw::TAG_subprogram,
          with({text(dw::AT_name, "f"), constant(dw::AT_frame_base, dw::FORM_data4, 4)}, range(0x8000, 0x8040))),
      die(dw::TAG_subprogram, with({text(dw::AT_name, "g"), constant(dw::AT_frame_base, dw::FORM_data4, 4),
                                    constant(dw::AT_location_list_base, dw::FORM_addr, 0x9000)},
                                   range(0x9000, 0x9040))),
      die(dw::TAG_variable, {text(dw::AT_name, "moving"), constant(dw::AT_location, dw::FORM_data4, 4)}),
  };
  std::vector<NamedSection> sections = encode({unit("l.c", dw::LANG_C, children, 0x8000, 0xA000)});
  // The attributes with the value 4 are offsets into this section, which has to be handed over
  // together with the encoded entries.
  sections.push_back({".debug_loc", loc});
  ASSERT_EQ(0, read_dwarf(toolbox, table, sections));
  ASSERT_EQ(2, frame_base_count(table));
  const Dbg_FrameBaseRecord *g = table->frame_bases->record;
  const Dbg_FrameBaseRecord *f = table->frame_bases->next->record;
  EXPECT_EQ(0x8000u, f->start);
  EXPECT_EQ(0x40u, f->size);
  // This is the operand of the first entry's expression, 0x7D 0x08. The second entry's 0x10 is not
  // used.
  EXPECT_EQ(8, f->first_operand);
  // f has no base attribute of its own and gets 0x8000, where the unit starts.
  EXPECT_EQ(0x8000u, f->list_base);
  // The sign tells the two forms apart: a negative length means that expression points to a
  // location list, a positive one that it points to a single expression.
  EXPECT_EQ(-32, f->expression_length);  // two 12-byte entries and the 8-byte end behind offset 4
  // The pointer is at the start of the list. The first entry's expression follows two 4-byte
  // addresses and a 2-byte length, hence index 10.
  EXPECT_EQ(0x7D, f->expression[10]);    // the first entry's expression
  EXPECT_EQ(0x9000u, g->start);
  EXPECT_EQ(0x9000u, g->list_base);
  // A variable of a location list keeps the list, its base (now the procedure's) and the bytes to the end.
  DbgVarItem *moving = variable(table, "moving");
  // A location list gives 0x22, where a plain expression for a variable that isn't external gives
  // 0x12.
  EXPECT_EQ(0x22u, moving->storage);
  // Both items point to the same list bytes, so the variable's location has the same lifetime as
  // the procedure's record.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(f->expression), moving->location[0]);
  EXPECT_EQ(uintptr_t(0x9000), moving->location[1]);
  // The section has 4 + 32 = 36 bytes, and the list starts at offset 4.
  EXPECT_EQ(uintptr_t(32), moving->cached_location);
}

// A list has to start inside the section and be complete up to its closing pair. Otherwise the
// whole read returns kBadItem and doesn't just skip the entry.
TEST(FrameBases, ListsOutsideOrCutByTheSectionAreBadItems) {
  struct ListCase {
    const char *what;
    uint32_t offset;
    Bytes loc;
  };
  Bytes cut = frame_list();
  // 28 bytes remain: both entries whole, then one zero word where the closing pair needs two.
  cut.resize(cut.size() - 4);  // the end entry lost its end word
  Bytes short_expression = frame_list();
  // 11 bytes hold the two addresses, the length 2 and only one of the two promised expression
  // bytes.
  short_expression.resize(11);  // the first expression is cut
  // Offset 32 is the size of frame_list(), so it is the first position past the end.
  const ListCase cases[] = {
      {"offset at the end", 32, frame_list()},
      {"no terminating entry", 0, cut},
      {"a cut expression", 0, short_expression},
      {"no .debug_loc", 0, {}},
  };
  for (const ListCase &c : cases) {
    Toolbox toolbox;
    std::vector<NamedSection> sections =
        encode({unit("l.c", dw::LANG_C,
                     {die(dw::TAG_subprogram,
                          with({text(dw::AT_name, "f"), constant(dw::AT_frame_base, dw::FORM_data4, c.offset)},
                               range(0x8000, 0x8040)))})});
    // An empty list of bytes stands for a section that is absent, so nothing is added for that
    // case.
    if (!c.loc.empty()) sections.push_back({".debug_loc", c.loc});
    EXPECT_EQ(kBadItem, read_dwarf(toolbox, toolbox.new_table(), sections)) << c.what;
  }
  Toolbox toolbox;
  // The same bound holds for a variable's location: offset 32 in a 32-byte section is refused here
  // as well.
  std::vector<NamedSection> sections = encode(
      {unit("l.c", dw::LANG_C,
            {die(dw::TAG_variable, {text(dw::AT_name, "v"), constant(dw::AT_location, dw::FORM_data4, 32)})})});
  sections.push_back({".debug_loc", frame_list()});
  EXPECT_EQ(kBadItem, read_dwarf(toolbox, toolbox.new_table(), sections));
}

// A list with no entries has no expression to record, yet it is well formed. The read therefore
// succeeds and only the record is left out, unlike the cut lists above.
TEST(FrameBases, AnEmptyListMakesNoRecord) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<NamedSection> sections = encode(
      {unit("l.c", dw::LANG_C,
            {die(dw::TAG_subprogram, with({text(dw::AT_name, "f"), constant(dw::AT_frame_base, dw::FORM_data4, 0)},
                                          range(0x8000, 0x8040)))})});
  // Eight zero bytes are the closing pair alone.
  sections.push_back({".debug_loc", Bytes(8, 0)});
  ASSERT_EQ(0, read_dwarf(toolbox, table, sections));
  EXPECT_EQ(0, frame_base_count(table));
}

// Makes an aggregate of a fixed size of 8. The label is what other entries give to ref() to name
// this type, so it must be unique within a unit.
Die structure(int label, const std::string &name, std::vector<Die> members, uint32_t tag = dw::TAG_structure_type) {
  return die(tag, {text(dw::AT_name, name), constant(dw::AT_byte_size, dw::FORM_data1, 8)}, std::move(members),
             label);
}

// The offset is written as a single byte after the opcode, whose operand is an unsigned LEB128
// number. It has to stay below 0x80, since a larger byte would announce a second one.
Die member(const std::string &name, int type_label, uint8_t offset) {
  return die(dw::TAG_member, {text(dw::AT_name, name), ref(dw::AT_type, type_label),
                              block(dw::AT_data_member_location, {dw::OP_plus_uconst, offset})});
}

// One aggregate named S to read: names in present must be found as type names and names in absent
// must not. A name in neither list isn't checked.
struct TypeNameCase {
  const char *what;
  uint32_t language;
  uint32_t tag;
  std::string producer;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

// In C, structures and unions both get struct$S. In C++, structures and classes get struct$S and
// class$S, and unions get union$S. The plain name S is added in C++ as well, except for the
// maker's builds up to 629: the cases for 629 and 630 mark that boundary. Producers in which the
// build number isn't given in the usual words get S too.
TEST(Aggregates, TypeNamesByLanguageTagAndCompiler) {
  // what, language, tag, producer, present, absent
  // clang-format off
  const TypeNameCase cases[] = {
      {"C structure", dw::LANG_C, dw::TAG_structure_type, "", {"struct$S"}, {"class$S", "S", "union$S"}},
      {"C union", dw::LANG_C, dw::TAG_union_type, "", {"struct$S"}, {"union$S", "S"}},
      // Another producer's C++ class name is a type name, as C++ has it.
      {"C++ structure", dw::LANG_C_plus_plus, dw::TAG_structure_type, "", {"struct$S", "class$S", "S"}, {"union$S"}},
      {"C++ class", dw::LANG_C_plus_plus, dw::TAG_class_type, "", {"struct$S", "class$S", "S"}, {}},
      {"C++ union", dw::LANG_C_plus_plus, dw::TAG_union_type, "", {"union$S", "S"}, {"struct$S", "class$S"}},
      {"maker's C++ class of build 629", dw::LANG_C_plus_plus, dw::TAG_class_type, "Quintarc C, Build number 629 [Build 629]", {"struct$S", "class$S"}, {"S"}},
      {"maker's C++ union of build 629", dw::LANG_C_plus_plus, dw::TAG_union_type, "Quintarc C, Build number 629 [Build 629]", {"union$S"}, {"struct$S", "class$S", "S"}},
      {"maker's build 700", dw::LANG_C_plus_plus, dw::TAG_structure_type, "Quintarc C, Build number 700 [Build 700]", {"struct$S", "class$S", "S"}, {}},
      {"maker's build 630", dw::LANG_C_plus_plus, dw::TAG_structure_type, "Quintarc C, Build number 630 [Build 630]", {"S"}, {}},
      {"maker's build 629", dw::LANG_C_plus_plus, dw::TAG_structure_type, "Quintarc C, Build number 629 [Build 629]", {"struct$S"}, {"S"}},
      {"maker's build 600", dw::LANG_C_plus_plus, dw::TAG_structure_type, "Quintarc C, Build number 600 [Build 600]", {"class$S"}, {"S"}},
      {"short producer", dw::LANG_C_plus_plus, dw::TAG_structure_type, "Qor C [Build 700]", {"S"}, {}},
      {"unreleased build", dw::LANG_C_plus_plus, dw::TAG_structure_type, "Quintarc C, Build number 0 [unreleased build]", {"S"}, {}},
      {"build 700 without the words", dw::LANG_C_plus_plus, dw::TAG_structure_type, "Quintarc C [Build 700]", {"S"}, {}},
      {"maker's C", dw::LANG_C, dw::TAG_structure_type, "Quintarc C, Build number 700 [Build 700]", {"struct$S"}, {"S"}},
  };
  // clang-format on
  for (const TypeNameCase &c : cases) {
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    // The unit's bounds are spelled out here only because the producer is the argument after them.
    ASSERT_EQ(0, read_dwarf(toolbox, table,
                            encode({unit("s.c", c.language, {structure(1, "S", {}, c.tag)}, 0x8000, 0x9000,
                                         c.producer)})))
        << c.what;
    for (const std::string &name : c.present) {
      Dbg_DeclItem *item = type_name(table, name.c_str());
      ASSERT_NE(nullptr, item) << c.what << ": " << name;
      // The flags must be exactly this one, since these names are made while reading and have no
      // entry of their own.
      EXPECT_EQ(uint32_t(DbgDeclFlag_Artificial), item->flags) << c.what;
      // The name has to lead to the aggregate and not to a primitive type.
      EXPECT_NE(DbgSort_Primitive, item->type.sort) << c.what;
    }
    for (const std::string &name : c.absent)
      EXPECT_EQ(nullptr, type_name(table, name.c_str())) << c.what << ": " << name;
  }
}

TEST(Aggregates, AClassScopeHoldsTheMembersReadInItsBody) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // One member of each sort: "a" with an offset, "count" only declared, and a procedure only
  // declared. They refer to label 2, which the unit defines after the class, so the member types
  // are forward references.
  Die s = die(dw::TAG_class_type,
              {text(dw::AT_name, "S"), constant(dw::AT_byte_size, dw::FORM_data1, 8),
               constant(dw::AT_decl_file, dw::FORM_data1, 1), constant(dw::AT_decl_line, dw::FORM_data1, 4)},
              {member("a", 2, 0),
               die(dw::TAG_member, {text(dw::AT_name, "count"), ref(dw::AT_type, 2), flag(dw::AT_declaration)}),
               die(dw::TAG_subprogram, {text(dw::AT_name, "f"), flag(dw::AT_declaration)})},
              1);
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("c.cpp", dw::LANG_C_plus_plus, {s, int_type(2)})})));
  DbgClassItem *scope = class_scope(table, "S");
  ASSERT_NE(nullptr, scope);
  EXPECT_EQ(0x10004u, scope->position);
  // Only the declared member becomes a variable in the class scope. "a" has storage in each object
  // and is found in the record alone.
  EXPECT_EQ((std::vector<std::string>{"count"}), declaration_names(&scope->block));
  EXPECT_EQ((std::vector<std::string>{"f"}), procedure_names(&scope->block));
  DbgProcItem *f = procedure(table, "f");
  // f has no range in the class body, so it is hidden like other procedures that are only
  // declared.
  EXPECT_EQ(DbgDecl_Hidden, f->kind);
  EXPECT_EQ(scope, f->class_scope);
  auto *record = record_of<DbgAggregateRecord>(scope->type);
  // "count" is counted here as well as being a variable in the scope. The procedure f is not a
  // member of the record.
  ASSERT_EQ(2, record->member_count);
  EXPECT_EQ(DbgMember_Plain, record->members[0]->kind);
  // A static member only declared, in a unit of a producer other than the
  // maker's: it has no value (the maker's units read it as DbgMember_Static).
  EXPECT_EQ(DbgMember_NoValue, record->members[1]->kind);
  // -1 says that there is no offset, as 0 is a valid one and is used by "a".
  EXPECT_EQ(-1, record->members[1]->byte_offset);
  DbgVarItem *count = variable(table, "count");
  ASSERT_NE(nullptr, count);
  EXPECT_EQ(&scope->block, count->scope);
  // The unit and the root hold a nested type now.
  EXPECT_NE(0u, procedure(table, "c.cpp")->flags & DbgDeclFlag_NestedTypes);
  // The flag marks scopes that contain a class. S contains none, so its own scope stays unmarked.
  EXPECT_EQ(0u, scope->flags & DbgDeclFlag_NestedTypes);
}

// Compiler-made names are turned into names that start with "::". A base entry takes the name of
// its type, or ::BASECLASS if the type is no named class. The prefixes __P_ and __K_ are cut off,
// so __P_ptr becomes ::ptr, while a __C_ name is replaced as a whole.
TEST(Aggregates, CompilerMadeMemberNamesInCplusplus) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Die base = structure(3, "Base", {});
  // The two entries with the raw tag 0x1C are the bases. The first refers to Base, the second to
  // the integer type of label 2, to reach the fallback name.
  Die s = structure(1, "Derived",
                    {die(0x1C, {ref(dw::AT_type, 3), block(dw::AT_data_member_location, {dw::OP_plus_uconst, 0})}),
                     die(0x1C, {ref(dw::AT_type, 2), block(dw::AT_data_member_location, {dw::OP_plus_uconst, 4})}),
                     member("__P_ptr", 2, 8), member("__K_key", 2, 12), member("__C_core", 2, 16),
                     member("plain", 2, 20)});
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("n.cpp", dw::LANG_C_plus_plus, {base, int_type(2), s})})));
  auto *record = record_of<DbgAggregateRecord>(class_scope(table, "Derived")->type);
  // Bases are members of the record too: two of them and four ordinary members.
  ASSERT_EQ(6, record->member_count);
  const char *expected[] = {"::Base", "::BASECLASS", "::ptr", "::key", "::CORE_OF_CLASS", "plain"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(expected[i], record->members[i]->name) << i;
  EXPECT_EQ(4, record->members[1]->byte_offset);
}

// The prefix __K_ has two effects on a class: no scope is made for it, and both its type names and
// its record use the name without the prefix.
TEST(Aggregates, AKeywordPrefixedClassHasNoScopeAndLosesThePrefix) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_dwarf(toolbox, table,
                          encode({unit("k.cpp", dw::LANG_C_plus_plus,
                                       {structure(1, "__K_Inner", {member("m", 2, 0)}), int_type(2)})})));
  EXPECT_EQ(nullptr, class_scope(table, "__K_Inner"));
  // The tag name is built after the prefix is cut, so the lookup has to use Inner.
  Dbg_DeclItem *name = type_name(table, "class$Inner");
  ASSERT_NE(nullptr, name);
  EXPECT_STREQ("Inner", record_of<DbgAggregateRecord>(name->type)->name);
}

TEST(Aggregates, AnExternalDeclarationOfAStructureWithoutMembersMarksItIncomplete) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // The two structures differ only in having a member, and the two variables only in the structure
  // they name. A difference in the result can thus come only from the member.
  std::vector<Die> children = {
      structure(1, "opaque", {}),
      structure(2, "known", {member("m", 3, 0)}),
      int_type(3),
      die(dw::TAG_variable,
          {text(dw::AT_name, "o"), ref(dw::AT_type, 1), flag(dw::AT_external), flag(dw::AT_declaration)}),
      die(dw::TAG_variable,
          {text(dw::AT_name, "k"), ref(dw::AT_type, 2), flag(dw::AT_external), flag(dw::AT_declaration)}),
  };
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("i.c", dw::LANG_C, children)})));
  // The mark is set on the structure's record, which is reached through the variable's type, and
  // not on the variable.
  EXPECT_EQ(1u, record_of<DbgAggregateRecord>(variable(table, "o")->type)->incomplete);
  EXPECT_EQ(0u, record_of<DbgAggregateRecord>(variable(table, "k")->type)->incomplete);
  // Being external shows in storage and adds nothing to the flags, so the declaration flag stands
  // alone.
  EXPECT_EQ(uint32_t(DbgDeclFlag_Declaration), variable(table, "o")->flags);
}

// A procedure name, whether the procedure has a parameter, and the kind expected for it.
struct HiddenNameCase {
  const char *name;
  bool with_parameter;
  int32_t kind;
};

// A name is taken for a constructor when its last part repeats the class before it: S::S and
// A::S::S are hidden, S::T isn't. An assignment needs a class in front, so a bare operator= stays
// visible. One parameter is enough to keep S::S visible.
TEST(CplusplusNames, ConstructorsDestructorsAndAssignmentsWithoutParametersAreHidden) {
  const HiddenNameCase cases[] = {
      {"S::S", false, DbgDecl_Hidden},     {"A::S::S", false, DbgDecl_Hidden},
      {"S::~S", false, DbgDecl_Hidden},    {"S::operator=", false, DbgDecl_Hidden},
      {"__ct__1S", false, DbgDecl_Hidden}, {"__dt__1S", false, DbgDecl_Hidden},
      {"__as__1S", false, DbgDecl_Hidden}, {"<Anon1>", false, DbgDecl_Hidden},
      {"S::f", false, DbgDecl_Procedure},  {"S::S", true, DbgDecl_Procedure},
      {"S::T", false, DbgDecl_Procedure},  {"operator=", false, DbgDecl_Procedure},
  };
  for (const HiddenNameCase &c : cases) {
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    std::vector<Die> parameters;
    if (c.with_parameter) parameters.push_back(die(dw::TAG_formal_parameter, {text(dw::AT_name, "p")}));
    // Each procedure has a nonempty range, so a hidden result comes from the name and not from a
    // missing range.
    ASSERT_EQ(0, read_dwarf(toolbox, table,
                            encode({unit("h.cpp", dw::LANG_C_plus_plus,
                                         {die(dw::TAG_subprogram, with({text(dw::AT_name, c.name)}, range(1, 2)),
                                              parameters)})})))
        << c.name;
    // A hidden procedure is still found by its name; only its kind differs.
    EXPECT_EQ(c.kind, procedure(table, c.name)->kind) << c.name;
  }
  // In C the names mean nothing.
  Toolbox toolbox;
  // The language decides, not the spelling: S::S without parameters is hidden in the C++ unit
  // above and stays visible in this C unit.
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0,
            read_dwarf(toolbox, table,
                       encode({unit("h.c", dw::LANG_C,
                                    {die(dw::TAG_subprogram, with({text(dw::AT_name, "S::S")}, range(1, 2)))})})));
  EXPECT_EQ(DbgDecl_Procedure, procedure(table, "S::S")->kind);
}

TEST(CplusplusNames, ThisAndAnonymousVariables) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // The same ___this parameter is given to a procedure with a class in its name and to one
  // without, as the renaming depends on the procedure's name.
  std::vector<Die> children = {
      die(dw::TAG_subprogram, with({text(dw::AT_name, "S::get")}, range(0x8000, 0x8010)),
          {die(dw::TAG_formal_parameter, {text(dw::AT_name, "___this")}),
           die(dw::TAG_variable, {text(dw::AT_name, "<Anon2>")})}),
      die(dw::TAG_subprogram, with({text(dw::AT_name, "plain")}, range(0x8010, 0x8020)),
          {die(dw::TAG_formal_parameter, {text(dw::AT_name, "___this")}),
           die(dw::TAG_formal_parameter, {text(dw::AT_name, "<Anon3>")})}),
  };
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("t.cpp", dw::LANG_C_plus_plus, children)})));
  DbgProcItem *get = procedure(table, "S::get");
  // The anonymous variable is left out of the block altogether, and ___this becomes "this".
  EXPECT_EQ((std::vector<std::string>{"this"}), declaration_names(&get->block));
  EXPECT_EQ(1, get->argument_count);
  DbgProcItem *plain = procedure(table, "plain");
  // Without a class ___this keeps its spelling. An anonymous parameter can't be dropped as a
  // variable can, because it holds a place among the arguments, so it stays with an empty name.
  EXPECT_EQ((std::vector<std::string>{"___this", ""}), declaration_names(&plain->block));
  EXPECT_EQ(2, plain->argument_count);
}

TEST(Specifications, AForwardSpecificationIsPublishedUnresolved) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  testkit::image::InfoSections layout;
  // The first entry refers to label 2, which is only defined by the second one. At that point the
  // declaration hasn't been read yet.
  std::vector<Die> children = {
      die(dw::TAG_subprogram, with({text(dw::AT_name, "ignored"), ref(0x47, 2)}, range(0x8120, 0x8140))),
      die(dw::TAG_subprogram, {text(dw::AT_name, "later"), flag(dw::AT_declaration)}, {}, 2),
  };
  int result = read_dwarf(toolbox, table, encode({unit("u.c", dw::LANG_C, children)}, false, &layout));
  // The read reports 0x1085 and not 0, but the table is still filled, and the checks below use it.
  EXPECT_EQ(0x1085, result);
  // The published name is made from the low bound 0x8120. The entry's own name, "ignored", isn't
  // used.
  DbgProcItem *item = procedure(table, "Unresolved::DW_AT_specification::0x8120");
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(DbgDecl_Hidden, item->kind);
  EXPECT_EQ(uintptr_t(DbgPrim_Void), item->type.detail);
  char message[256];
  // The offset is known only once encode() has filled in the layout, so the expected message has
  // to be built after the read.
  uint32_t target = layout.label_offsets[2];
  std::snprintf(
      message, sizeof message,
      "WARNING: DW_AT_specification before file position 0x%x points to invalid (forward) file position 0x%x"
      " - symbol at address 0x8120 published as 'void Unresolved::DW_AT_specification::0x8120(void)'\n",
      unsigned(target), unsigned(target));
  // The message is searched for within the output, so other printed text doesn't fail the test.
  EXPECT_NE(std::string::npos, toolbox.printed().find(message)) << toolbox.printed();
}

// extern int default_num_contexts; in a header, then int
// default_num_contexts = 1; in the .c file: the definition (at 0xA00C)
// names the declaration (label 2), met before it.
std::vector<Die> global_declared_then_defined() {
  // The definition has no name, type or external flag of its own. It carries just the reference to
  // label 2 and the address bytes 0C A0 00 00, which read as 0xA00C.
  return {int_type(1),
          die(dw::TAG_variable,
              {text(dw::AT_name, "default_num_contexts"), ref(dw::AT_type, 1), flag(dw::AT_external),
               flag(dw::AT_declaration)},
              {}, 2),
          die(dw::TAG_variable, {ref(0x47, 2), block(dw::AT_location, {dw::OP_addr, 0x0C, 0xA0, 0x00, 0x00})})};
}

TEST(Specifications, AGlobalDefinedAfterItsDeclarationTakesItsNameAndType) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("main.c", dw::LANG_C, global_declared_then_defined())})));
  // A reference back to a declaration is the regular case and must not print a warning.
  EXPECT_EQ("", toolbox.printed());
  EXPECT_EQ(nullptr, procedure(table, "Unresolved::DW_AT_specification::0xa00c"));
  // Newest first: the definition, external, at its address; then the
  // declaration, hidden: the definition stands for it.
  std::vector<Dbg_DeclItem *> items = items_named(table, "default_num_contexts", false);
  ASSERT_EQ(2u, items.size());
  DbgVarItem *definition = static_cast<DbgVarItem *>(items[0]);
  // External storage comes from the declaration, as the definition has no such flag.
  EXPECT_EQ(0x11u, definition->storage);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), definition->type.detail);
  // The declaration flag is the one thing that must not be carried over, or the definition would
  // pass for a declaration.
  EXPECT_EQ(0u, definition->flags & DbgDeclFlag_Declaration);
  // One opcode byte and a four-byte address.
  ASSERT_EQ(5u, definition->location[1]);
  const uint8_t *expression = reinterpret_cast<const uint8_t *>(definition->location[0]);
  EXPECT_EQ((Bytes{dw::OP_addr, 0x0C, 0xA0, 0x00, 0x00}), Bytes(expression, expression + 5));
  EXPECT_NE(0u, items[1]->flags & DbgDeclFlag_Declaration);
  EXPECT_EQ(DbgDecl_Hidden, items[1]->kind);
  // Two items share the name, and a lookup must give the one with an address.
  EXPECT_EQ(definition, variable(table, "default_num_contexts"));
}

// A specification that names an entry ahead of it is published unresolved
// with the forward warning; one that names an earlier entry that declares
// nothing, with a warning that says so.
TEST(Specifications, OnlyAReferenceAheadIsCalledForward) {
  // Label 3 stands after the definition and label 1 before it. Label 1 is a type, so it is already
  // read but is no declaration. Each text must contain exactly one number to format, because the
  // target's offset is the only argument passed.
  const struct {
    const char *what;
    int target;  // the label the definition names
    const char *text;
  } cases[] = {
      {"ahead", 3, "points to invalid (forward) file position 0x%x"},
      {"back to a type", 1, "points to file position 0x%x, which holds no declaration"},
  };
  for (const auto &c : cases) {
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    testkit::image::InfoSections layout;
    std::vector<Die> children = {
        int_type(1),
        die(dw::TAG_variable, {ref(0x47, c.target), block(dw::AT_location, {dw::OP_addr, 0x0C, 0xA0, 0x00, 0x00})},
            {}, 4),
        die(dw::TAG_variable, {text(dw::AT_name, "later"), ref(dw::AT_type, 1), flag(dw::AT_declaration)}, {}, 3),
    };
    // Both kinds of bad reference give the same result code and the same published name; only the
    // warning tells them apart.
    EXPECT_EQ(0x1085, read_dwarf(toolbox, table, encode({unit("w.c", dw::LANG_C, children)}, false, &layout)))
        << c.what;
    EXPECT_NE(nullptr, variable(table, "Unresolved::DW_AT_specification::0xa00c")) << c.what;
    char expected[200];
    std::snprintf(expected, sizeof expected, c.text, unsigned(layout.label_offsets[c.target]));
    EXPECT_NE(std::string::npos, toolbox.printed().find(expected)) << c.what << "\n" << toolbox.printed();
  }
}

// The name as declared inside class C, and the name the definition must end up with.
struct QualifiedCase {
  const char *declared;
  const char *qualified;
};

// Besides putting the class in front, the reader turns the encoded names into C++ spellings:
// __ct__1C becomes C::C, __dt__1C becomes C::~C and __as__1C becomes C::operator=.
TEST(Specifications, AMemberOfAClassIsQualifiedByItsClasses) {
  const QualifiedCase cases[] = {{"f", "C::f"},
                                 {"__ct__1C", "C::C"},
                                 {"__dt__1C", "C::~C"},
                                 {"__as__1C", "C::operator="}};
  for (const QualifiedCase &c : cases) {
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    // The declaration within C carries the name and the type, and the later entry carries only the
    // reference and the range.
    std::vector<Die> children = {
        structure(1, "C",
                  {die(dw::TAG_subprogram,
                       {text(dw::AT_name, c.declared), ref(dw::AT_type, 3), flag(dw::AT_declaration)}, {}, 2)}),
        int_type(3),
        die(dw::TAG_subprogram, with({ref(0x47, 2)}, range(0x8000, 0x8010))),
    };
    ASSERT_EQ(0, read_dwarf(toolbox, table,
                            encode({unit("q.c", dw::LANG_C, children, 0x8000, 0x9000,
                                         testkit::image::maker_producer(700))})))
        << c.declared;
    DbgProcItem *item = procedure(table, c.qualified);
    ASSERT_NE(nullptr, item) << c.qualified;
    // The item is hidden in all four cases although it has a range, the ordinary member f
    // included.
    EXPECT_EQ(DbgDecl_Hidden, item->kind);
    // The type is taken from the declaration, since the definition states none.
    EXPECT_EQ(uintptr_t(DbgPrim_Int), item->type.detail);
    EXPECT_EQ(0x8000u, item->block.start);
    // The definition belongs to the unit's block, where its entry stands, even though its name is
    // qualified by the class.
    EXPECT_EQ(&procedure(table, "q.c")->block, item->scope);
  }
}

TEST(Specifications, TwoClassesDeepMarksTheEnclosingScopes) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // g is declared in B, which is inside A. The qualified name lists the classes from the outermost
  // inwards.
  std::vector<Die> children = {
      structure(1, "A",
                {structure(2, "B",
                           {die(dw::TAG_subprogram, {text(dw::AT_name, "g"), flag(dw::AT_declaration)}, {}, 3)})}),
      die(dw::TAG_subprogram, with({ref(0x47, 3)}, range(0x8000, 0x8010))),
  };
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("n.c", dw::LANG_C, children)})));
  EXPECT_NE(nullptr, procedure(table, "A::B::g"));
  EXPECT_NE(0u, procedure(table, "n.c")->flags & DbgDeclFlag_NestedTypes);
  // The mark goes up beyond the unit to the root of the table.
  EXPECT_NE(0u, dbg_hl_root(table)->flags & DbgDeclFlag_NestedTypes);
}

TEST(Specifications, AStaticMemberDefinitionTakesTheQualifiedName) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // The declaration is a member entry here and not a variable, and the definition at 0x9010 refers
  // to it by label 3.
  std::vector<Die> children = {
      structure(1, "C",
                {die(dw::TAG_member, {text(dw::AT_name, "count"), ref(dw::AT_type, 2), flag(dw::AT_declaration)}, {},
                     3)}),
      int_type(2),
      die(dw::TAG_variable, {ref(0x47, 3), block(dw::AT_location, {dw::OP_addr, 0x10, 0x90, 0x00, 0x00})}),
  };
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("s.c", dw::LANG_C, children)})));
  DbgVarItem *definition = variable(table, "C::count");
  ASSERT_NE(nullptr, definition);
  EXPECT_EQ(0x11u, definition->storage);  // external by its specification
  EXPECT_EQ(uintptr_t(DbgPrim_Int), definition->type.detail);
}

TEST(CompileUnits, LineProgramsAreHandedToTheLineReader) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  testkit::image::LineProgram lines;
  // This is the first file of the program, and the rows below refer to it as file 1.
  lines.files.push_back({"lined.c", 0, 0, 0});
  testkit::image::LineSequence sequence;
  sequence.rows = {{0x8000, 1, 3, 0, true}, {0x8004, 1, 4, 0, true}};
  sequence.end_address = 0x8008;
  lines.sequences.push_back(sequence);
  std::string error;
  Bytes line_section = testkit::image::encode_line_program(lines, testkit::image::ByteOrder::little, error);
  ASSERT_TRUE(error.empty()) << error;

  Die lined = unit("lined.c", dw::LANG_C, {}, 0x8000, 0x8008, "Quintarc C, Build number 5 [Build 5]");
  // The value 0 is the offset of the program in .debug_line. Having this attribute is what sets
  // this unit apart from plain.c.
  lined.attributes.push_back(constant(dw::AT_stmt_list, dw::FORM_data4, 0));
  std::vector<NamedSection> sections = encode({lined, unit("plain.c", dw::LANG_C, {})});
  sections.push_back({".debug_line", line_section});
  ASSERT_EQ(0, read_dwarf(toolbox, table, sections));

  Dbg_SourceFile *file = source_file(table, "lined.c");
  ASSERT_NE(nullptr, file);
  // The unit with a line program has 3 | 4 = 7, and plain.c has just 2.
  EXPECT_EQ(3 | 4, file->flags);
  // The address is compared, so the file must use this very table of functions.
  EXPECT_EQ(&kDwarf2LineInfo, file->line_info);
  EXPECT_NE(nullptr, file->reader_data);  // the line reader's sequences
  EXPECT_EQ(1, file->line_info->holds_line(toolbox.state(), file, 4));
  // The number is read from the producer's text, "Build number 5".
  EXPECT_EQ(5u, procedure(table, "lined.c")->build_number);
  EXPECT_EQ(2, source_file(table, "plain.c")->flags);
  EXPECT_NE(&kDwarf2LineInfo, source_file(table, "plain.c")->line_info);

  int pairs = 0;
  bool found = false;
  dynarr *cursor = table->unit_files;
  int index = 0;
  // The cursor and the index are both moved on by the call, and a null result ends the walk.
  while (void *element = dynarr_next(&cursor, &index)) {
    const DbgUnitFile *pair = static_cast<const DbgUnitFile *>(element);
    ++pairs;
    // A pair ties a source file to the unit's procedure item, which serves as the key.
    if (pair->file == file && pair->unit_key == procedure(table, "lined.c")) found = true;
  }
  // One pair for each of the two units: having no line program doesn't keep plain.c out of the
  // list.
  EXPECT_EQ(2, pairs);
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace dwarf_info_test
