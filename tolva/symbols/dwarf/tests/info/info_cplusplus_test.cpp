// C++ entries as a standard compiler writes them, read as DWARF 2 defines
// them, beside the maker's units, which keep their own reading: member
// functions defined outside their class, references, static data members,
// base classes (a virtual one placed by an expression), enumerators, and
// the names of namespaces, read around entries or from the symbols of
// procedures and their copies.
#include <gtest/gtest.h>

#include "dwarf_info_fixture.h"
#include "dwarf_producer.h"
#include "llsym.h"

namespace dwarf_info_test {
namespace cplusplus_entries {
namespace {

const char *const kStandard = "";  // a producer the toolbox has no rules for

// The producer text is the sole difference between the two readings. Tests pass the same entries
// with maker true and false, so a difference in the results comes from the rules the reader
// chooses by producer.
std::string producer_of(bool maker) { return maker ? testkit::image::maker_producer(700) : kStandard; }

// Both bounds are written as addresses, with the high one exclusive: a procedure over (0x8000,
// 0x8020) reads back with block.start 0x8000 and block.end 0x8020. Neighbouring ranges can
// therefore share a bound without overlapping.
std::vector<DieAttribute> code_range(uint32_t low, uint32_t high) {
  return {constant(dw::AT_low_pc, dw::FORM_addr, low), constant(dw::AT_high_pc, dw::FORM_addr, high)};
}

// Takes the first list by value, so the caller's list is untouched, and keeps the order: the
// second list follows the first. This lets the two attributes of code_range go into the same entry
// as a name or a reference.
std::vector<DieAttribute> joined(std::vector<DieAttribute> first, const std::vector<DieAttribute> &second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The operand is a 4-byte word in put_word's default little-endian order, so 0xA000 becomes the
// opcode followed by 00 A0 00 00. That matches the default Toolbox and the default encode used
// throughout these tests; a big-endian image would need the order passed on here.
Bytes address_expression(uint32_t address) {
  Bytes bytes = {dw::OP_addr};
  put_word(bytes, address);
  return bytes;
}

// The operand is a signed LEB128 number, as the opcode requires, because locals and parameters
// here lie below the frame base. An offset of -8 gives the two bytes 91 78 and -4 gives 91 7C;
// values outside -64 to 63 take more than one operand byte.
Bytes frame_offset(int32_t offset) {
  Bytes bytes = {0x91};  // DW_OP_fbreg
  Bytes operand = sleb(offset);
  bytes.insert(bytes.end(), operand.begin(), operand.end());
  return bytes;
}

// Wraps the entries in one C++ unit over [0x8000, 0x9000) and returns the reader's result, 0 on
// success. The unit's name matters to the callers: they find the unit's own scope by looking up a
// procedure called "shapes.cpp". The children come by value, so a test can read the same list once
// for each producer. Code ranges in the entries should stay inside the unit's.
int read_cplusplus(Toolbox &toolbox, Dbg_SymTable *table, std::vector<Die> children, bool maker) {
  return read_dwarf(toolbox, table,
                    encode({unit("shapes.cpp", dw::LANG_C_plus_plus, std::move(children), 0x8000, 0x9000,
                                 producer_of(maker))}));
}

// class Circle { int r; int area() const; Circle(int); }: int (1), the class
// (2) with its declarations area (3) and the constructor (4), a pointer to
// the class (5); area defined over [0x8000, 0x8020) with 'this' and a local;
// the constructor's abstract instance (6) and its out-of-line copy over
// [0x8020, 0x8030).
std::vector<Die> circle_entries() {
  // Several references point forward: the 'this' parameters inside the class name the pointer type
  // (5), which comes after the class. The definition of area has no name or type of its own and
  // reaches them through its specification (3). The constructor's copy needs two steps, from its
  // origin (6) to that entry's specification (4), before a name is found. The labels tie these
  // together, so a changed label must be changed in each entry that refers to it.
  return {
      int_type(1),
      die(dw::TAG_class_type, {text(dw::AT_name, "Circle"), constant(dw::AT_byte_size, dw::FORM_data1, 4)},
          {die(dw::TAG_member, {text(dw::AT_name, "r"), ref(dw::AT_type, 1),
                                block(dw::AT_data_member_location, {dw::OP_plus_uconst, 0})}),
           die(dw::TAG_subprogram,
               {text(dw::AT_name, "area"), ref(dw::AT_type, 1), flag(dw::AT_declaration), flag(dw::AT_external),
                constant(dw::AT_decl_file, dw::FORM_data1, 1), constant(dw::AT_decl_line, dw::FORM_data1, 5)},
               {die(dw::TAG_formal_parameter, {ref(dw::AT_type, 5), flag(dw::AT_artificial)})}, 3),
           die(dw::TAG_subprogram, {text(dw::AT_name, "Circle"), flag(dw::AT_declaration), flag(dw::AT_external)},
               {die(dw::TAG_formal_parameter, {ref(dw::AT_type, 5), flag(dw::AT_artificial)}),
                die(dw::TAG_formal_parameter, {ref(dw::AT_type, 1)})},
               4)},
          2),
      die(dw::TAG_pointer_type, {constant(dw::AT_byte_size, dw::FORM_data1, 4), ref(dw::AT_type, 2)}, {}, 5),
      die(dw::TAG_subprogram, joined({ref(dw::AT_specification, 3)}, code_range(0x8000, 0x8020)),
          {die(dw::TAG_formal_parameter, {text(dw::AT_name, "this"), ref(dw::AT_type, 5), flag(dw::AT_artificial),
                                          block(dw::AT_location, frame_offset(-8))}),
           die(dw::TAG_variable,
               {text(dw::AT_name, "square"), ref(dw::AT_type, 1), block(dw::AT_location, frame_offset(-4))})}),
      die(dw::TAG_subprogram, {ref(dw::AT_specification, 4), constant(dw::AT_inline, dw::FORM_data1, 2)},
          {die(dw::TAG_formal_parameter, {text(dw::AT_name, "this"), ref(dw::AT_type, 5)}),
           die(dw::TAG_formal_parameter, {text(dw::AT_name, "radius"), ref(dw::AT_type, 1)})},
          6),
      die(dw::TAG_subprogram, joined({ref(dw::AT_abstract_origin, 6)}, code_range(0x8020, 0x8030)),
          {die(dw::TAG_formal_parameter, {text(dw::AT_name, "this"), ref(dw::AT_type, 5)}),
           die(dw::TAG_formal_parameter, {text(dw::AT_name, "radius"), ref(dw::AT_type, 1)})}),
  };
}

// Looks in the scope hash array and keeps the index order, newest first. The cast holds for
// DbgDecl_Procedure by the item's kind. DbgDecl_Hidden does not say what the item was, so the
// tests only count hidden results and read no procedure fields from them.
std::vector<DbgProcItem *> procedures_named(const Dbg_SymTable *table, const char *name, int32_t kind) {
  std::vector<DbgProcItem *> found;
  for (Dbg_DeclItem *item : items_named(table, name, true))
    if (item->kind == kind) found.push_back(static_cast<DbgProcItem *>(item));
  return found;
}

// The definition entry of area brings just a specification reference, a code range and children.
// The name, type, source position and class checked here must therefore have come across from the
// declaration inside Circle.
TEST(MemberFunctions, ADefinitionTakesItsDeclarationsNameTypeAndClass) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_cplusplus(toolbox, table, circle_entries(), false));
  std::vector<DbgProcItem *> area = procedures_named(table, "Circle::area", DbgDecl_Procedure);
  ASSERT_EQ(1u, area.size());
  // Two scopes are kept apart: the procedure lies in the unit's block, as its entry does, while
  // class_scope leads to the class it belongs to.
  EXPECT_EQ(&procedure(table, "shapes.cpp")->block, area[0]->scope);
  EXPECT_EQ(class_scope(table, "Circle"), area[0]->class_scope);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), area[0]->type.detail);
  EXPECT_EQ(0x8000u, area[0]->block.start);
  EXPECT_EQ(0x8020u, area[0]->block.end);
  EXPECT_EQ((1u << 16) | 5u, area[0]->position);  // the declaration's, the definition giving none
  EXPECT_EQ((std::vector<std::string>{"this", "square"}), declaration_names(&area[0]->block));
  // The block's list holds the parameter and the local together, but the count takes in the
  // parameter alone: one for 'this', none for square.
  EXPECT_EQ(1, area[0]->argument_count);
  // The constructor: its abstract instance stays hidden, the out-of-line copy
  // that names it is the procedure.
  std::vector<DbgProcItem *> made = procedures_named(table, "Circle::Circle", DbgDecl_Procedure);
  // Three entries lead to this name: the declaration in the class, the abstract instance and the
  // copy with code. Exactly one of them may show up as a procedure, or a lookup by name would
  // offer places without code.
  ASSERT_EQ(1u, made.size());
  EXPECT_EQ(0x8020u, made[0]->block.start);
  EXPECT_EQ(class_scope(table, "Circle"), made[0]->class_scope);
  // The parameters 'this' and radius are listed under the abstract instance and again under the
  // copy. The count must be 2, not the 4 that adding both lists would give.
  EXPECT_EQ(2, made[0]->argument_count);
}

// Reads the entries of the previous test under the maker's producer. The definition is still
// indexed under its qualified name, but as a hidden item, so a lookup for procedures finds neither
// area nor the constructor.
TEST(MemberFunctions, TheMakersDefinitionsStayHidden) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_cplusplus(toolbox, table, circle_entries(), true));
  EXPECT_TRUE(procedures_named(table, "Circle::area", DbgDecl_Procedure).empty());
  EXPECT_EQ(1u, procedures_named(table, "Circle::area", DbgDecl_Hidden).size());
  EXPECT_TRUE(procedures_named(table, "Circle::Circle", DbgDecl_Procedure).empty());
}

// struct Vec { int x; int y; }: int (1), Vec (2), Vec & (3), Vec * (4);
// int sum(Vec &v, Vec *p).
std::vector<Die> reference_entries() {
  // The reference type (3) and the pointer type (4) have the same size and the same target and
  // differ in their tag alone. Parameters v and p therefore differ in type by nothing else, which
  // makes p the control for v in the test below.
  return {int_type(1),
          die(dw::TAG_structure_type, {text(dw::AT_name, "Vec"), constant(dw::AT_byte_size, dw::FORM_data1, 8)},
              {die(dw::TAG_member, {text(dw::AT_name, "x"), ref(dw::AT_type, 1),
                                    block(dw::AT_data_member_location, {dw::OP_plus_uconst, 0})}),
               die(dw::TAG_member, {text(dw::AT_name, "y"), ref(dw::AT_type, 1),
                                    block(dw::AT_data_member_location, {dw::OP_plus_uconst, 4})})},
              2),
          die(dw::TAG_reference_type, {constant(dw::AT_byte_size, dw::FORM_data1, 4), ref(dw::AT_type, 2)}, {}, 3),
          die(dw::TAG_pointer_type, {constant(dw::AT_byte_size, dw::FORM_data1, 4), ref(dw::AT_type, 2)}, {}, 4),
          die(dw::TAG_subprogram,
              joined({text(dw::AT_name, "sum"), ref(dw::AT_type, 1)}, code_range(0x8000, 0x8010)),
              {die(dw::TAG_formal_parameter,
                   {text(dw::AT_name, "v"), ref(dw::AT_type, 3), block(dw::AT_location, frame_offset(-4))}),
               die(dw::TAG_formal_parameter,
                   {text(dw::AT_name, "p"), ref(dw::AT_type, 4), block(dw::AT_location, frame_offset(-8))})})};
}

TEST(References, AReferenceVariableHasTheReferredTypeAndReadsItsAddress) {
  struct Case {
    bool maker;
    uint8_t depth;       // of v's type
    uint32_t reference;  // v's reference flag
  };
  // The maker's units read a reference as a pointer.
  const Case cases[] = {{false, 0, DbgDeclFlag_Reference}, {true, 1, 0}};
  // Each case gets its own toolbox and table, so items of one reading cannot satisfy the lookups
  // of the other.
  for (const Case &c : cases) {
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    ASSERT_EQ(0, read_cplusplus(toolbox, table, reference_entries(), c.maker));
    DbgVarItem *v = variable(table, "v");
    ASSERT_NE(nullptr, v);
    // The sort is that of the type at the end of the chain, Vec, in both readings. What lies
    // between is told by pointer_depth and the flag: a reference is depth 0 with the flag set, or
    // depth 1 without it when read as a pointer.
    EXPECT_EQ(DbgSort_Structure, v->type.sort) << c.maker;
    EXPECT_EQ(c.depth, v->type.pointer_depth) << c.maker;
    EXPECT_EQ(c.reference, v->flags & DbgDeclFlag_Reference) << c.maker;
    DbgVarItem *p = variable(table, "p");
    // A real pointer must come out alike under both producers: one level deep and never marked as
    // a reference.
    EXPECT_EQ(1, p->type.pointer_depth) << c.maker;
    EXPECT_EQ(0u, p->flags & DbgDeclFlag_Reference) << c.maker;
  }
}

// struct Shape { static int count; int id; }; int Shape::count at 0xA000.
std::vector<Die> static_member_entries() {
  // The static member is marked by the external and declaration flags and has no member location,
  // unlike id. Its definition is a variable entry holding a specification reference and an
  // address, so the name Shape::count and the type must be found through label 3.
  return {int_type(1),
          die(dw::TAG_structure_type, {text(dw::AT_name, "Shape"), constant(dw::AT_byte_size, dw::FORM_data1, 4)},
              {die(dw::TAG_member,
                   {text(dw::AT_name, "count"), ref(dw::AT_type, 1), flag(dw::AT_external),
                    flag(dw::AT_declaration)},
                   {}, 3),
               die(dw::TAG_member, {text(dw::AT_name, "id"), ref(dw::AT_type, 1),
                                    block(dw::AT_data_member_location, {dw::OP_plus_uconst, 0})})},
              2),
          die(dw::TAG_variable, {ref(dw::AT_specification, 3), block(dw::AT_location, address_expression(0xA000))})};
}

// The class is read before the definition that places its member. The member record therefore has
// to be completed later, when the variable entry with the address arrives.
TEST(StaticMembers, TheDefinitionGivesTheMemberItsAddress) {
  struct Case {
    bool maker;
    int32_t kind;
    // Byte offset as the member record keeps it: for DbgMember_AtAddress it is the absolute
    // address rather than a distance within the object, and -1 means there is none.
    int32_t offset;
  };
  const Case cases[] = {{false, DbgMember_AtAddress, 0xA000}, {true, DbgMember_Static, -1}};
  for (const Case &c : cases) {
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    ASSERT_EQ(0, read_cplusplus(toolbox, table, static_member_entries(), c.maker));
    // The variable itself is found under its qualified name in both readings; the producer changes
    // what the member record learns from it.
    DbgVarItem *defined = variable(table, "Shape::count");
    ASSERT_NE(nullptr, defined) << c.maker;
    EXPECT_EQ(DbgDecl_Variable, defined->kind);
    EXPECT_EQ(&procedure(table, "shapes.cpp")->block, defined->scope);
    DbgAggregateRecord *shape = record_of<DbgAggregateRecord>(class_scope(table, "Shape")->type);
    // Static members stay in the record's member list in the order they are declared, so count is
    // member 0 and id is member 1.
    ASSERT_EQ(2, shape->member_count);
    EXPECT_EQ(c.kind, shape->members[0]->kind) << c.maker;
    EXPECT_EQ(c.offset, shape->members[0]->byte_offset) << c.maker;
    EXPECT_EQ(uintptr_t(DbgPrim_Int), shape->members[0]->type.detail);
    EXPECT_EQ(DbgMember_Plain, shape->members[1]->kind);
  }
}

// struct Ring { int used; static const int capacity = 8; static int limit;
// static const int step = 2; }; const int Ring::step; (at 0xA010), the
// other two never defined: int (1), Ring (2), const int (3), step's
// declaration (4).
std::vector<Die> static_constant_entries() {
  // Builds one static member declaration of type const int. The value list is appended as it is,
  // so an empty one gives a declaration without a constant, and label -1 leaves the entry
  // unlabelled.
  auto declared = [](const char *name, std::vector<DieAttribute> value, int label) {
    return die(dw::TAG_member,
               joined({text(dw::AT_name, name), ref(dw::AT_type, 3), flag(dw::AT_external),
                       flag(dw::AT_declaration)},
                      value),
               {}, label);
  };
  // The structure's 4 bytes are those of the member used alone, since the statics take no room in
  // the object. Step is the one static with a label, because the variable at the end refers to it
  // as its definition.
  return {int_type(1),
          die(dw::TAG_structure_type, {text(dw::AT_name, "Ring"), constant(dw::AT_byte_size, dw::FORM_data1, 4)},
              {die(dw::TAG_member, {text(dw::AT_name, "used"), ref(dw::AT_type, 1),
                                    block(dw::AT_data_member_location, {dw::OP_plus_uconst, 0})}),
               declared("capacity", {constant(dw::AT_const_value, dw::FORM_data1, 8)}, -1),
               declared("limit", {}, -1), declared("step", {constant(dw::AT_const_value, dw::FORM_data1, 2)}, 4)},
              2),
          die(dw::TAG_const_type, {ref(dw::AT_type, 1)}, {}, 3),
          die(dw::TAG_variable, {ref(dw::AT_specification, 4), block(dw::AT_location, address_expression(0xA010))})};
}

// Checks each static twice, as a member record of Ring and as a variable in Ring's scope. The two
// can disagree: step has its address in the member record, while its variable in the class is
// still stored as the constant 2.
TEST(StaticMembers, AConstantDeclaredInTheClassIsItsValueAndNoPartOfTheObject) {
  struct Case {
    bool maker;
    const char *name;
    int32_t kind;
    int32_t offset;
    uint32_t constant;  // of the member (kept when a definition places it)
    uint32_t storage;   // the location class of its variable in the class
  };
  // The maker's units pass the constant over (no strict reading here).
  const Case cases[] = {
      {false, "capacity", DbgMember_Constant, -1, 8, DbgStorage_Constant},
      {false, "limit", DbgMember_NoValue, -1, 0, DbgStorage_Expression},
      {false, "step", DbgMember_AtAddress, 0xA010, 2, DbgStorage_Constant},
      {true, "capacity", DbgMember_Static, -1, 0, DbgStorage_Expression},
      {true, "limit", DbgMember_Static, -1, 0, DbgStorage_Expression},
  };
  for (const Case &c : cases) {
    // Names the case in each failure message, since the cases run through the same lines. A failed
    // ASSERT still leaves the whole test, so the cases after it do not run.
    SCOPED_TRACE(std::string(c.name) + (c.maker ? " of the maker's unit" : ""));
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    ASSERT_EQ(0, read_cplusplus(toolbox, table, static_constant_entries(), c.maker));
    DbgClassItem *ring = class_scope(table, "Ring");
    ASSERT_NE(nullptr, ring);
    DbgAggregateRecord *record = record_of<DbgAggregateRecord>(ring->type);
    ASSERT_EQ(4, record->member_count);
    EXPECT_EQ(DbgMember_Plain, record->members[0]->kind);
    const DbgMemberRecord *member = nullptr;
    // Finds the member by name rather than by index, so that the table of cases does not depend on
    // the order of the declarations.
    for (int32_t i = 0; i < record->member_count; ++i)
      if (std::string(record->members[i]->name) == c.name) member = record->members[i];
    ASSERT_NE(nullptr, member);
    EXPECT_EQ(c.kind, member->kind);
    EXPECT_EQ(c.offset, member->byte_offset);
    EXPECT_EQ(c.constant, member->constant);
    // The declared type is const int, yet the detail word is that of plain int: the const entry
    // adds nothing to it.
    EXPECT_EQ(uintptr_t(DbgPrim_Int), member->type.detail);
    // The member is a variable of its class too, a constant when its value
    // is given.
    Dbg_DeclItem *item = nullptr;
    // The item in the class goes by its bare name and is sought in the hash array that is not for
    // scopes. That array can hold the name from other scopes too, so the block's address decides
    // which item is meant.
    for (Dbg_DeclItem *candidate : items_named(table, c.name, false))
      if (candidate->scope == &ring->block) item = candidate;
    ASSERT_NE(nullptr, item);
    ASSERT_EQ(DbgDecl_Variable, item->kind);
    const DbgVarItem *variable_item = static_cast<const DbgVarItem *>(item);
    // The storage word can carry other bits beside the location class, so it is masked before the
    // comparison.
    EXPECT_EQ(c.storage, variable_item->storage & DbgStorage_ClassMask);
    // Its first location word: the constant, or no expression.
    EXPECT_EQ(uintptr_t(c.constant), variable_item->location[0]);
  }
}

// struct Plate : Base, virtual Core { int p; }, read before its bases: int
// (1), Plate (2), Base (3), Core (4).  Core lies where the vtable says: the
// expression of a standard compiler's virtual base.
const Bytes kVirtualBasePlace = {dw::OP_dup,   dw::OP_deref, dw::OP_constu, 12,
                                 dw::OP_minus, dw::OP_deref, dw::OP_plus};

// Plate stands first, so both inheritance entries refer forward to classes not yet read. Its 16
// bytes hold Base at 4 and p at 8, which leaves 12 for Core. Core's expression starts with the
// object's address on the stack. For an object at 0x1000 whose vtable pointer is 0x2000, it reads
// the word at 0x1FF4; if that word is 12, Core lies at 0x100C.
std::vector<Die> base_entries() {
  auto structure = [](int label, const char *name, uint32_t size, std::vector<Die> members) {
    return die(dw::TAG_structure_type, {text(dw::AT_name, name), constant(dw::AT_byte_size, dw::FORM_data1, size)},
               std::move(members), label);
  };
  return {int_type(1),
          structure(2, "Plate", 16,
                    {die(dw::TAG_inheritance,
                         {ref(dw::AT_type, 3), block(dw::AT_data_member_location, {dw::OP_plus_uconst, 4})}),
                     die(dw::TAG_inheritance,
                         {ref(dw::AT_type, 4), block(dw::AT_data_member_location, kVirtualBasePlace),
                          constant(dw::AT_virtuality, dw::FORM_data1, 1)}),
                     die(dw::TAG_member, {text(dw::AT_name, "p"), ref(dw::AT_type, 1),
                                          block(dw::AT_data_member_location, {dw::OP_plus_uconst, 8})})}),
          structure(3, "Base", 4,
                    {die(dw::TAG_member, {text(dw::AT_name, "x_"), ref(dw::AT_type, 1),
                                          block(dw::AT_data_member_location, {dw::OP_plus_uconst, 0})})}),
          structure(4, "Core", 4,
                    {die(dw::TAG_member, {text(dw::AT_name, "c"), ref(dw::AT_type, 1),
                                          block(dw::AT_data_member_location, {dw::OP_plus_uconst, 0})})})};
}

TEST(BaseClasses, BasesAreNamedMarkedAndAVirtualBaseKeepsItsExpression) {
  for (bool maker : {false, true}) {
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    ASSERT_EQ(0, read_cplusplus(toolbox, table, base_entries(), maker));
    DbgAggregateRecord *plate = record_of<DbgAggregateRecord>(class_scope(table, "Plate")->type);
    ASSERT_EQ(3, plate->member_count);
    const DbgMemberRecord *base = plate->members[0];
    const DbgMemberRecord *core = plate->members[1];
    // An inheritance entry has no name, so the member is named after the base's type with "::" in
    // front. This also shows that the forward references were resolved, as the names come from
    // entries further on.
    EXPECT_STREQ("::Base", base->name);
    EXPECT_STREQ("::Core", core->name);
    EXPECT_EQ(uint32_t(DbgMemberFlag_Base), base->flags & DbgMemberFlag_Base);
    EXPECT_EQ(uint32_t(DbgMemberFlag_Base), core->flags & DbgMemberFlag_Base);
    // An expression that merely adds a constant is reduced to a plain offset, and no expression
    // bytes are kept for it.
    EXPECT_EQ(4, base->byte_offset);
    EXPECT_EQ(nullptr, base->location);
    // No fixed offset exists for a virtual base, and -1 says so in both readings. Code that uses
    // byte_offset has to test for it before adding it to an address.
    EXPECT_EQ(-1, core->byte_offset);
    if (maker) {
      EXPECT_EQ(nullptr, core->location);
    } else {
      ASSERT_NE(nullptr, core->location);
      // The member must hold the expression byte for byte, 8 bytes with the operand 12, since it
      // can be evaluated only against a real object later.
      EXPECT_EQ(kVirtualBasePlace, Bytes(core->location, core->location + core->location_size));
    }
    // The flag is what separates bases from ordinary members, as both are in one list; p must not
    // carry it.
    EXPECT_EQ(0u, plate->members[2]->flags & DbgMemberFlag_Base);
  }
}

TEST(Enumerations, AnEnumeratorIsAlsoNamedByItsEnumerationAndTheEnumerationIsATypeName) {
  std::vector<Die> children = {
      die(dw::TAG_enumeration_type, {text(dw::AT_name, "Colour"), constant(dw::AT_byte_size, dw::FORM_data1, 4)},
          {die(dw::TAG_enumerator, {text(dw::AT_name, "Red"), constant(dw::AT_const_value, dw::FORM_data1, 0)}),
           die(dw::TAG_enumerator, {text(dw::AT_name, "Green"), constant(dw::AT_const_value, dw::FORM_data1, 1)})})};
  for (bool maker : {false, true}) {
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    ASSERT_EQ(0, read_cplusplus(toolbox, table, children, maker));
    // The bare name Green is found under either producer. The qualified name and the type name are
    // additional items, which the maker's units do not get.
    Dbg_DeclItem *green = item_of_kind(table, "Green", DbgDecl_Enumerator);
    ASSERT_NE(nullptr, green);
    Dbg_DeclItem *qualified = item_of_kind(table, "Colour::Green", DbgDecl_Enumerator);
    Dbg_DeclItem *type = type_name(table, "Colour");
    if (maker) {
      EXPECT_EQ(nullptr, qualified);
      EXPECT_EQ(nullptr, type);
      continue;
    }
    ASSERT_NE(nullptr, qualified);
    EXPECT_EQ(1, static_cast<DbgEnumeratorItem *>(qualified)->value);
    EXPECT_EQ(DbgSort_Enumeration, qualified->type.sort);
    // The second item lies in the scope of the first: Colour is part of the name and not a scope
    // of its own.
    EXPECT_EQ(green->scope, qualified->scope);
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(DbgSort_Enumeration, type->type.sort);
    // Equal detail words show that the type name and the enumerator lead to one and the same
    // enumeration, not to two readings of it.
    EXPECT_EQ(green->type.detail, type->type.detail);
  }
}

// namespace geom { struct Vec {}; int unit; int scale(); namespace inner {
// int f(); } } and a procedure outside: int (1), Vec (2).
std::vector<Die> namespace_entries() {
  // Tag 0x39 is DWARF's namespace entry. Here the nesting of the entries alone tells which names
  // belong to geom and to geom::inner; the names in the entries are bare. The procedure "outside"
  // comes last so that a test can see whether reading goes on properly after the namespace.
  return {int_type(1),
          die(0x39, {text(dw::AT_name, "geom")},
              {die(dw::TAG_structure_type, {text(dw::AT_name, "Vec"), constant(dw::AT_byte_size, dw::FORM_data1, 4)},
                   {}, 2),
               die(dw::TAG_variable, {text(dw::AT_name, "unit"), ref(dw::AT_type, 1), flag(dw::AT_external),
                                      block(dw::AT_location, address_expression(0xA000))}),
               die(dw::TAG_subprogram,
                   joined({text(dw::AT_name, "scale"), ref(dw::AT_type, 1)}, code_range(0x8000, 0x8010))),
               die(0x39, {text(dw::AT_name, "inner")},
                   {die(dw::TAG_subprogram, joined({text(dw::AT_name, "f")}, code_range(0x8010, 0x8020)))})}),
          die(dw::TAG_subprogram, joined({text(dw::AT_name, "outside")}, code_range(0x8020, 0x8030)))};
}

TEST(QualifiedNames, TheEntriesOfANamespaceAreQualifiedByIt) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_cplusplus(toolbox, table, namespace_entries(), false));
  EXPECT_EQ(1u, procedures_named(table, "geom::scale", DbgDecl_Procedure).size());
  // Nested namespaces are put together from the outermost inwards, with "::" between them.
  EXPECT_EQ(1u, procedures_named(table, "geom::inner::f", DbgDecl_Procedure).size());
  EXPECT_EQ(1u, procedures_named(table, "outside", DbgDecl_Procedure).size());
  EXPECT_TRUE(procedures_named(table, "scale", DbgDecl_Procedure).empty());
  ASSERT_NE(nullptr, variable(table, "geom::unit"));
  // A namespace lends its name but makes no scope: the variable lies directly in the unit's block.
  EXPECT_EQ(&procedure(table, "shapes.cpp")->block, variable(table, "geom::unit")->scope);
  EXPECT_NE(nullptr, class_scope(table, "geom::Vec"));
  EXPECT_NE(nullptr, type_name(table, "geom::Vec"));
}

TEST(QualifiedNames, TheMakersUnitsPassANamespaceOver) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_cplusplus(toolbox, table, namespace_entries(), true));
  EXPECT_TRUE(items_named(table, "geom::scale", true).empty());
  // Passing over the entry takes its children with it. Scale is absent even under its bare name,
  // while "outside", the entry after the namespace, is read as usual.
  EXPECT_TRUE(items_named(table, "scale", true).empty());
  EXPECT_EQ(1u, procedures_named(table, "outside", DbgDecl_Procedure).size());
}

TEST(QualifiedNames, ProceduresAndVariablesTakeTheQualifiedNamesOfTheirSymbols) {
  struct Symbol {
    const char *name;
    int kind;
    uint32_t address;
  };
  // These are Itanium C++ ABI names: geom::scale(Vec const&, float), sum(Vec&), A::right() and
  // geom::unit. Each has the address of one entry below, and that address is what links a symbol
  // to its procedure or variable.
  const Symbol symbols[] = {{"_ZN4geom5scaleERK3Vecf", LLKind_QorCode, 0x8000},
                            {"_Z3sumR3Vec", LLKind_QorCode, 0x8010},
                            {"_ZN1A5rightEv", LLKind_QorCode, 0x8020},
                            {"_ZN4geom4unitE", LLKind_Data, 0xA000}};
  std::vector<Die> children = {
      int_type(1), die(dw::TAG_subprogram, joined({text(dw::AT_name, "scale")}, code_range(0x8000, 0x8010))),
      die(dw::TAG_subprogram, joined({text(dw::AT_name, "sum")}, code_range(0x8010, 0x8020))),
      // A symbol that names another procedure gives no name.
      die(dw::TAG_subprogram, joined({text(dw::AT_name, "wrong")}, code_range(0x8020, 0x8030))),
      die(dw::TAG_variable, {text(dw::AT_name, "unit"), ref(dw::AT_type, 1), flag(dw::AT_external),
                             block(dw::AT_location, address_expression(0xA000))})};
  struct Case {
    bool maker;
    const char *scale;
    const char *unit;
  };
  const Case cases[] = {{false, "geom::scale", "geom::unit"}, {true, "scale", "unit"}};
  for (const Case &c : cases) {
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    // The symbols are added and their index finished before the debug entries are read, because
    // the reader looks up symbols by address while it forms the names.
    for (const Symbol &symbol : symbols) ASSERT_EQ(0, llsym_add(table, symbol.name, symbol.kind, symbol.address, 1));
    llsym_finish_index(table);
    ASSERT_EQ(0, read_cplusplus(toolbox, table, children, c.maker));
    EXPECT_EQ(1u, procedures_named(table, c.scale, DbgDecl_Procedure).size()) << c.maker;
    EXPECT_EQ(1u, procedures_named(table, "sum", DbgDecl_Procedure).size()) << c.maker;
    // The symbol at 0x8020 ends in "right", not "wrong". Since the last part differs from the
    // entry's name, its A:: is not taken over and the entry keeps its own name.
    EXPECT_EQ(1u, procedures_named(table, "wrong", DbgDecl_Procedure).size()) << c.maker;
    EXPECT_NE(nullptr, variable(table, c.unit)) << c.maker;
  }
}

// namespace geom { struct Vec { int operator*(const Vec &) const; }; int
// dot(...); bool longer(...); } in strict DWARF 2, which writes no
// namespace: int (1), Vec (2) with operator*'s declaration (3), dot's
// abstract entry (4); operator* defined over [0x8000, 0x8040) with dot
// inlined at its start, longer over [0x8040, 0x8080) with dot inlined twice,
// dot's out-of-line copy over [0x8100, 0x8120), read after them, and then
// "after" over [0x8120, 0x8140) with dot inlined once more.  Only the
// symbols say geom.
std::vector<Die> geom_entries() {
  // Tag 0x1D is an inlined subroutine and attribute 0x31 its abstract origin. The copy carries
  // nothing but a range, so its name has to come from dot's abstract entry (4).
  auto inlined_dot = [](uint32_t low, uint32_t high) {
    return die(0x1D, joined({ref(0x31, 4)}, code_range(low, high)));
  };
  // The inlined copies at 0x8000, 0x8040 and 0x8120 start at the very address of the procedure
  // around them, so a symbol found there belongs to that procedure and not to dot. The one symbol
  // of dot is at 0x8100, read after three of its copies and before the fourth. Both orders are
  // covered this way: items already in the index and an item still to come.
  return {int_type(1),
          die(dw::TAG_structure_type, {text(dw::AT_name, "Vec"), constant(dw::AT_byte_size, dw::FORM_data1, 8)},
              {die(dw::TAG_subprogram,
                   {text(dw::AT_name, "operator*"), ref(dw::AT_type, 1), flag(dw::AT_declaration),
                    flag(dw::AT_external)},
                   {}, 3)},
              2),
          die(dw::TAG_subprogram,
              {text(dw::AT_name, "dot"), ref(dw::AT_type, 1), constant(dw::AT_inline, dw::FORM_data1, 1)}, {}, 4),
          die(dw::TAG_subprogram, joined({ref(dw::AT_specification, 3)}, code_range(0x8000, 0x8040)),
              {inlined_dot(0x8000, 0x8010)}),
          die(dw::TAG_subprogram, joined({text(dw::AT_name, "longer")}, code_range(0x8040, 0x8080)),
              {inlined_dot(0x8040, 0x8050), inlined_dot(0x8050, 0x8060)}),
          die(dw::TAG_subprogram, joined({ref(dw::AT_abstract_origin, 4)}, code_range(0x8100, 0x8120))),
          die(dw::TAG_subprogram, joined({text(dw::AT_name, "after")}, code_range(0x8120, 0x8140)),
              {inlined_dot(0x8120, 0x8130)})};
}

// The symbols read geom::Vec::operator*(geom::Vec const&) const, geom::longer, geom::dot and
// after(). The last has no namespace, so "after" keeps its name under both producers.
TEST(QualifiedNames, ProceduresTakeTheNamespacesTheirSymbolsPutInFront) {
  const struct {
    const char *name;
    uint32_t address;
  } symbols[] = {{"_ZNK4geom3VecmlERKS0_", 0x8000},
                 {"_ZN4geom6longerERKNS_3VecES2_", 0x8040},
                 {"_ZN4geom3dotERKNS_3VecES2_", 0x8100},
                 {"_Z5afterv", 0x8120}};
  struct Case {
    bool maker;
    const char *dot;     // the name of dot's copies
    const char *longer;  // longer's name
  };
  // The maker's units keep their names.
  const Case cases[] = {{false, "geom::dot", "geom::longer"}, {true, "dot", "longer"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.maker ? "maker" : "other");
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    for (const auto &symbol : symbols)
      ASSERT_EQ(0, llsym_add(table, symbol.name, LLKind_QorCode, symbol.address, 1));
    llsym_finish_index(table);
    ASSERT_EQ(0, read_cplusplus(toolbox, table, geom_entries(), c.maker));
    // Every copy of dot, those read before its out-of-line copy too, and
    // its hidden abstract entry go by one name.
    EXPECT_EQ(5u, procedures_named(table, c.dot, DbgDecl_Procedure).size());
    // The abstract entry has no code and is counted apart from the five procedures: one copy
    // inlined in operator*, two in longer, the out-of-line one and one in "after". It must be
    // renamed with them.
    EXPECT_EQ(1u, procedures_named(table, c.dot, DbgDecl_Hidden).size());
    EXPECT_EQ(1u, procedures_named(table, c.longer, DbgDecl_Procedure).size());
    EXPECT_EQ(1u, procedures_named(table, "after", DbgDecl_Procedure).size());
    if (c.maker) continue;
    // Looks for items of whatever kind, hidden ones included. A renamed procedure must leave its
    // old hash chain as well, or the bare name would still lead to it.
    EXPECT_TRUE(items_named(table, "dot", true).empty());
    EXPECT_TRUE(items_named(table, "longer", true).empty());
    // The member function defined outside its class: its class names it,
    // its symbol the namespace around the class.
    EXPECT_EQ(1u, procedures_named(table, "geom::Vec::operator*", DbgDecl_Procedure).size());
    EXPECT_TRUE(procedures_named(table, "Vec::operator*", DbgDecl_Procedure).empty());
    // The class itself is still called Vec, since no entry here names geom and the symbols name
    // procedures. The function's name is therefore longer than its class's name suggests, and the
    // link between them has to be class_scope. Using at(0) makes an empty result throw, as the
    // EXPECT on the size above does not stop the test.
    EXPECT_EQ(class_scope(table, "Vec"),
              procedures_named(table, "geom::Vec::operator*", DbgDecl_Procedure).at(0)->class_scope);
  }
}

}  // namespace
}  // namespace cplusplus_entries
}  // namespace dwarf_info_test
