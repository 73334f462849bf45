// The client's questions about types and values over type records built by
// hand: class codes, enumerator names, the bits of constants, strings read
// from debugger-side data and target memory, and sub-field names.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "dbg_errors.h"
#include "decl_items.h"
#include "dbg_expr.h"
#include "expr_image.h"
#include "expr_target.h"
#include "tolva/values.h"
#include "type_records.h"

namespace client_values_test {
namespace {

// Hands type records, values and declarations to the client functions and checks the status they
// return along with what they write through their pointers. Most records are plain locals or
// fixture members, linked by raw address, so they must stay in place until the call is over.
// String tests read from host memory or from a simulated target, and the declaration tests load an
// image and look names up in it; many of the others pass a null processor state because the
// records alone decide the answer. Outputs are often preset to odd values, to tell an untouched
// output from a written one.
Dbg_TypeSpec prim(int code, uint8_t depth = 0) { return dbg_type_of(DbgSort_Primitive, depth, uintptr_t(code)); }
// The type holds the record's address and not a copy, so the record has to outlive each use of the
// type. The depth counts pointer levels on top of the record's own type.
template <typename Record>
Dbg_TypeSpec of(uint8_t sort, Record *record, uint8_t depth = 0) {
  return dbg_type_of(sort, depth, reinterpret_cast<uintptr_t>(record));
}

// A typedef names a declaration item whose type is the aliased one.
struct Typedef {
  // The address of this item is what type() hands out, so a Typedef must not move or go away while
  // a type made from it is in use.
  Dbg_DeclItem item = {};
  explicit Typedef(const Dbg_TypeSpec &aliased) { item.type = aliased; }
  // A depth of 1 means a pointer to the alias; the aliased type keeps whatever depth it had.
  Dbg_TypeSpec type(uint8_t depth = 0) { return of(DbgSort_Typedef, &item, depth); }
};

// Typedefs are followed to the end, however many there are, but a pointer level settles the answer
// first: a function gives 2048 and a pointer to it 8192.
TEST(ClientTypes, TheClassCodeFollowsTypedefsAndBitFields) {
  Typedef uint_name(prim(DbgPrim_UnsignedInt));
  Typedef typedef_of_typedef(uint_name.type());
  DbgFunctionRecord function = {prim(DbgPrim_Int), 0, nullptr};
  DbgArrayRecord array = {DbgArray_LowerConstant | DbgArray_UpperConstant, prim(DbgPrim_Int), 0, 3};
  DbgAggregateRecord aggregate = {};
  DbgEnumerationRecord enumeration = {};
  // The record names two types, short and then unsigned int. The expected code 2 is the one signed
  // integers get, where unsigned int would give 4, so the first type decides.
  DbgBitFieldRecord field = {prim(DbgPrim_Short), DbgPrim_UnsignedInt, 4, 3, 0, 0};
  Typedef array_name(of(DbgSort_Array, &array));
  struct Case {
    const char *name;
    Dbg_TypeSpec type;
    int code;
  };
  // Plain char goes with the unsigned types under 4, while bool goes with the signed ones under 2.
  // Complex double and a subrange share code 1 with void.
  const Case cases[] = {
      {"typedef of unsigned int", uint_name.type(), 4},
      {"typedef of a typedef of unsigned int", typedef_of_typedef.type(), 4},
      {"pointer to a function", of(DbgSort_Function, &function, 1), 8192},
      {"a function", of(DbgSort_Function, &function), 2048},
      {"pointer to a typedef of unsigned int", uint_name.type(1), 8192},
      {"array through a typedef", array_name.type(), 128},
      {"structure", of(DbgSort_Structure, &aggregate), 64},
      {"class", of(DbgSort_Class, &aggregate), 64},
      {"union", of(DbgSort_Union, &aggregate), 64},
      {"enumeration", of(DbgSort_Enumeration, &enumeration), 16},
      {"bit field of a short", of(DbgSort_BitField, &field), 2},
      {"bool", prim(DbgPrim_Bool), 2},
      {"signed char", prim(DbgPrim_SignedChar), 2},
      {"long long", prim(DbgPrim_LongLong), 2},
      {"char", prim(DbgPrim_Char), 4},
      {"unsigned long long", prim(DbgPrim_UnsignedLongLong), 4},
      {"float", prim(DbgPrim_Float), 256},
      {"double", prim(DbgPrim_Double), 512},
      {"long double", prim(DbgPrim_LongDouble), 512},
      {"void", prim(DbgPrim_Void), 1},
      {"complex double", prim(DbgPrim_ComplexDouble), 1},
      {"subrange", dbg_type_of(DbgSort_Subrange, 0, 0), 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.code, Dbgcpp_VarTypeOfTypeSpec(&c.type));
  }
  // Picked by position: row 4 is the pointer to a typedef and row 0 the typedef itself. A row
  // inserted before them changes what these two lines test.
  EXPECT_EQ(1, Dbgcpp_TypeIsPointer(&cases[4].type));
  EXPECT_EQ(0, Dbgcpp_TypeIsPointer(&cases[0].type));
}

// The search goes by value and not by position. Value 1 would be green's index in the list, yet it
// names nothing, while 5 finds green.
TEST(ClientTypes, AnEnumeratorIsNamedByItsValue) {
  DbgEnumeratorItem red = {}, green = {};
  red.name = "red";
  red.value = 0;
  green.name = "green";
  green.value = 5;
  Dbg_DeclItem *items[] = {&red, &green};
  // The count of 2 must match the items array, as the array carries no end mark of its own.
  DbgEnumerationRecord colour = {DbgPrim_Int, "colour", 2, items};
  Typedef colour_name(of(DbgSort_Enumeration, &colour));
  // A start value that is not null makes the later null a proof that the function wrote it.
  const char *name = "unset";
  Dbg_TypeSpec type = colour_name.type();
  EXPECT_EQ(0, Dbgcpp_GetEnumerationName(&type, 5, &name));
  EXPECT_STREQ("green", name);
  // A value without an enumerator is no error: the call succeeds and the name becomes null.
  // ErrMess_NotFound is kept for a type that is no enumeration.
  EXPECT_EQ(0, Dbgcpp_GetEnumerationName(&type, 1, &name));
  EXPECT_EQ(nullptr, name);
  Dbg_TypeSpec integer = prim(DbgPrim_Int);
  EXPECT_EQ(ErrMess_NotFound, Dbgcpp_GetEnumerationName(&integer, 0, &name));
}

// Narrow integers are cut to their own width and then extended by sign or by zeros, so junk above
// that width must not show. Short 0xFFFE and 0xFFFFFFFE both give -2 in 64 bits, int -1 loses the
// 0x1234 above it, and bool 0x3 gives 1.
TEST(ClientTypes, AConstantGivesItsSixtyFourBits) {
  struct Case {
    const char *name;
    int code;
    uint32_t low, high;
    // Nonzero asks for a floating value narrowed to 32 bits in the low word, with the high word
    // zero. The constant itself is held as a double even when its type is float: 0x3FB99999
    // 9999999A is 0.1.
    int single;
    int result;
    uint32_t out_low, out_high;
  };
  const Case cases[] = {
      {"short -2 held in 16 bits", DbgPrim_Short, 0xFFFE, 0, 0, 0, 0xFFFFFFFE, 0xFFFFFFFF},
      {"short -2 held in 32 bits", DbgPrim_Short, 0xFFFFFFFE, 0, 0, 0, 0xFFFFFFFE, 0xFFFFFFFF},
      {"short 0x7FFF", DbgPrim_Short, 0x7FFF, 0, 0, 0, 0x7FFF, 0},
      {"signed char -128", DbgPrim_SignedChar, 0x80, 0, 0, 0, 0xFFFFFF80, 0xFFFFFFFF},
      {"int -1 with junk above", DbgPrim_Int, 0xFFFFFFFF, 0x1234, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF},
      {"unsigned char 200", DbgPrim_Char, 200, 0, 0, 0, 200, 0},
      {"unsigned int with junk above", DbgPrim_UnsignedInt, 0x80000000, 0x55, 0, 0, 0x80000000, 0},
      {"bool takes bit 0", DbgPrim_Bool, 0x3, 0x9, 0, 0, 1, 0},
      {"long long", DbgPrim_LongLong, 0x89ABCDEF, 0x01234567, 0, 0, 0x89ABCDEF, 0x01234567},
      {"double 1.5", DbgPrim_Double, 0, 0x3FF80000, 0, 0, 0, 0x3FF80000},
      // 1.5 as a single: sign 0, exponent 127, fraction 0x400000.
      {"double 1.5 as single", DbgPrim_Double, 0, 0x3FF80000, 1, 0, 0x3FC00000, 0},
      // 0.1 rounds to nearest: 0x3DCCCCCD.
      {"float 0.1 as single", DbgPrim_Float, 0x9999999A, 0x3FB99999, 1, 0, 0x3DCCCCCD, 0},
      {"long double is not taken", DbgPrim_LongDouble, 0, 0, 0, ErrMess_TypeNotSimple, 7, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Dbgcpp_ConstantValue constant = {prim(c.code), {c.low, c.high}};
    // The sevens show that a refused type leaves the output alone, as the long double row expects.
    uint32_t out[2] = {7, 7};
    EXPECT_EQ(c.result, Dbgcpp_GetBinaryValueOfConstant(nullptr, &constant, out, c.single));
    EXPECT_EQ(c.out_low, out[0]);
    EXPECT_EQ(c.out_high, out[1]);
  }
  // An aggregate is refused with the same error as a long double, though for the structure the
  // output is not compared.
  DbgAggregateRecord aggregate = {};
  Dbgcpp_ConstantValue structure = {of(DbgSort_Structure, &aggregate), {0, 0}};
  uint32_t out[2] = {};
  EXPECT_EQ(ErrMess_TypeNotSimple, Dbgcpp_GetBinaryValueOfConstant(nullptr, &structure, out, 0));
}

class ClientStrings : public ::testing::Test {
 protected:
  // Makes a value whose bytes lie in the debugger's own memory. The text is not copied, and the
  // type points at array_, so a further call changes the type behind a value made earlier. The
  // bounds 0..15 declare more elements than any text in these tests has, so it is the NUL or the
  // room that must end the copy.
  Dbg_Value array_value(const char *data, int element_code = DbgPrim_Char) {
    array_ = DbgArrayRecord{DbgArray_LowerConstant | DbgArray_UpperConstant, prim(element_code), 0, 15};
    Dbg_Value value = {};
    value.type = of(DbgSort_Array, &array_);
    value.kind = DbgValue_DebuggerMemory;
    value.location[0] = reinterpret_cast<uintptr_t>(data);
    return value;
  }
  expr_test::ExprTarget target;
  DbgArrayRecord array_ = {};
};

// The room includes the NUL: "abc" just fits in 4, while "abcd" fills all four bytes, gets no NUL
// and returns ErrMess_BufferFull.
TEST_F(ClientStrings, ACharArrayIsCopiedUpToItsEndOrTheRoom) {
  struct Case {
    const char *text;
    int max;
    int result;
    // Built with an explicit length where a NUL is expected, because a std::string made from a
    // plain literal would stop before it.
    std::string copied;  // with the NUL when one was copied
  };
  const Case cases[] = {
      {"abcdef", 4, ErrMess_BufferFull, std::string("abcd")},
      {"ab", 4, 0, std::string("ab\0", 3)},
      {"abc", 4, 0, std::string("abc\0", 4)},
      {"abcd", 4, ErrMess_BufferFull, std::string("abcd")},
      {"", 4, 0, std::string("\0", 1)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Dbg_Value value = array_value(c.text);
    char dst[8];
    // The filler marks bytes the call has not written; at most four bytes are expected, so the
    // byte after them is still inside dst.
    memset(dst, '#', sizeof dst);
    int ok = 0;
    EXPECT_EQ(c.result, Dbgcpp_GetCharString(target.state(), &value, dst, c.max, &ok));
    // This flag says that the value is a string, not that it fitted: it is 1 even when the result
    // is ErrMess_BufferFull.
    EXPECT_EQ(1, ok);
    EXPECT_EQ(c.copied, std::string(dst, c.copied.size()));
    // The byte after the expected copy must still be the filler, which catches a NUL written past
    // the room.
    EXPECT_EQ('#', dst[c.copied.size()]);
  }
}

// The value is an immediate, so location[0] holds the pointer itself and the characters have to be
// fetched from the target.
TEST_F(ClientStrings, APointerToCharIsReadFromTargetMemory) {
  target.agent().store_bytes(0x9000, {'h', 'e', 'y', 0});
  uint32_t pointer = 0x9000;
  Dbg_Value value = {};
  value.type = prim(DbgPrim_Char, 1);
  value.kind = DbgValue_Immediate;
  value.location[0] = pointer;
  char dst[8] = {};
  int ok = 0;
  EXPECT_EQ(0, Dbgcpp_GetCharString(target.state(), &value, dst, 8, &ok));
  EXPECT_EQ(1, ok);
  EXPECT_STREQ("hey", dst);

  // A string that runs into memory that cannot be read gives nothing.
  target.agent().store_bytes(0x9FFE, {'x', 'y'});
  // The two stored characters fill 0x9FFE and 0x9FFF, so the next read, at 0xA000, fails before
  // any NUL is found, although dst still has room.
  target.agent().add_unreadable_range(0xA000, 0x100);
  value.location[0] = 0x9FFE;
  EXPECT_EQ(0, Dbgcpp_GetCharString(target.state(), &value, dst, 8, &ok));
  // The flag was 1 after the first call, so the 0 has been written anew. The failed read is told
  // by the flag alone; the status stays 0.
  EXPECT_EQ(0, ok);
}

// A type that is no string is not an error: the status is 0 and the flag goes to 0, so a caller
// has to look at both.
TEST_F(ClientStrings, OtherTypesAreNoStrings) {
  int ok = 7;
  char dst[4];
  // The bytes are those of a proper string; the element type alone makes the difference.
  Dbg_Value ints = array_value("abc", DbgPrim_Int);
  EXPECT_EQ(0, Dbgcpp_GetCharString(target.state(), &ints, dst, 4, &ok));
  EXPECT_EQ(0, ok);
  Dbg_Value double_pointer = {};
  // Two levels make a pointer to a pointer to char, whose target holds an address and not text.
  double_pointer.type = prim(DbgPrim_Char, 2);
  double_pointer.kind = DbgValue_Immediate;
  ok = 7;
  EXPECT_EQ(0, Dbgcpp_GetCharString(target.state(), &double_pointer, dst, 4, &ok));
  EXPECT_EQ(0, ok);
}

// struct inner {int x; int y;}; struct pair {int a; int b;}; struct outer
// {char tag; struct inner in[2];} with `in` at offset 4 and a member
// without a name at 20.
class SubFields : public ::testing::Test {
 protected:
  // The records are linked by address, inner ones first. They are members of the fixture and not
  // locals so that the links still hold when the test body runs.
  void SetUp() override {
    a_ = DbgMemberRecord{nullptr, DbgMember_Plain, 0, prim(DbgPrim_Int), "a", 0, 0};
    b_ = DbgMemberRecord{nullptr, DbgMember_Plain, 4, prim(DbgPrim_Int), "b", 0, 0};
    pair_members_[0] = &a_;
    pair_members_[1] = &b_;
    pair_ = DbgAggregateRecord{2, 8, 0, "pair", pair_members_};
    // Four elements of 8 bytes, numbered from 0.
    pairs_ = DbgArrayRecord{DbgArray_LowerConstant | DbgArray_UpperConstant, of(DbgSort_Structure, &pair_), 0, 3};

    x_ = DbgMemberRecord{nullptr, DbgMember_Plain, 0, prim(DbgPrim_Int), "x", 0, 0};
    y_ = DbgMemberRecord{nullptr, DbgMember_Plain, 4, prim(DbgPrim_Int), "y", 0, 0};
    inner_members_[0] = &x_;
    inner_members_[1] = &y_;
    inner_ = DbgAggregateRecord{2, 8, 0, "inner", inner_members_};
    // The lower bound is 1, so an index in the text is the element's position plus 1: the bytes 8
    // to 15 of the array are element [2].
    inners_ = DbgArrayRecord{DbgArray_LowerConstant | DbgArray_UpperConstant, of(DbgSort_Structure, &inner_), 1, 2};
    tag_ = DbgMemberRecord{nullptr, DbgMember_Plain, 0, prim(DbgPrim_Char), "tag", 0, 0};
    in_ = DbgMemberRecord{nullptr, DbgMember_Plain, 4, of(DbgSort_Array, &inners_), "in", 0, 0};
    // Its offset 8 falls on in[1].y, since in starts at 4 and y lies 4 further. If static members
    // were not skipped, that offset could be named count.
    count_ = DbgMemberRecord{nullptr, DbgMember_Static, 8, prim(DbgPrim_Int), "count", 0, 0};
    // A null name is what yields <anon> in the text.
    anon_ = DbgMemberRecord{nullptr, DbgMember_Plain, 20, prim(DbgPrim_Int), nullptr, 0, 0};
    outer_members_[0] = &tag_;
    outer_members_[1] = &in_;
    outer_members_[2] = &count_;
    outer_members_[3] = &anon_;
    outer_ = DbgAggregateRecord{4, 24, 0, "outer", outer_members_};
  }
  // No location is set: naming an offset needs the type alone, and the tests call it without a
  // processor state.
  Dbg_Value value_of(const Dbg_TypeSpec &type) {
    Dbg_Value value = {};
    value.type = type;
    value.kind = DbgValue_TargetMemory;
    return value;
  }

  DbgMemberRecord a_, b_, x_, y_, tag_, in_, count_, anon_;
  DbgMemberRecord *pair_members_[2], *inner_members_[2], *outer_members_[4];
  DbgAggregateRecord pair_, inner_, outer_;
  DbgArrayRecord pairs_, inners_;
};

// The offset goes in as a byte count and comes out as what the text leaves unnamed. For 12 in the
// pairs, 12 / 8 gives element 1 with 4 left, and b starts at 4, so the text is [1].b with 0 left.
// For 9 the rest is 1, inside a, and 1 stays over.
TEST_F(SubFields, AnOffsetIsNamedByElementsAndMembers) {
  struct Case {
    const char *name;
    bool outer;  // the outer structure, else the array of pairs
    uint32_t offset;
    int size;
    const char *text;
    uint32_t left;
  };
  // Naming stops as soon as the rest is 0, which is why offset 12 of outer is .in[2] and not
  // .in[2].x. Padding belongs to the member before it: offset 2 gives .tag with 2 left.
  const Case cases[] = {
      {"offset 12 of pairs", false, 12, 64, "[1].b", 0},
      {"offset 0 names nothing", false, 0, 64, "", 0},
      {"offset 9 of pairs: one byte into a", false, 9, 64, "[1].a", 1},
      {"offset 5 of pairs: one byte into b", false, 5, 64, "[0].b", 1},
      // in starts at 4 with bounds [1..2]: offset 16 is 12 into in, 4 into
      // its second element.
      {"offset 16 of outer", true, 16, 64, ".in[2].y", 0},
      {"offset 12 of outer: a whole element", true, 12, 64, ".in[2]", 0},
      {"offset 2 of outer: padding after tag", true, 2, 64, ".tag", 2},
      {"an unnamed member", true, 20, 64, ".<anon>", 0},
      {"the static member is no field", true, 8, 64, ".in[1].y", 0},
      // ".in" needs 4 bytes with its end; an index needs 16 of room.
      {"room for the member only", true, 16, 12, ".in", 12},
      {"no room for the member", true, 16, 3, "", 16},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Dbg_Value value = c.outer ? value_of(of(DbgSort_Structure, &outer_)) : value_of(of(DbgSort_Array, &pairs_));
    // A fresh copy for each row, because the call overwrites it with the remainder.
    uint32_t offset = c.offset;
    char buffer[64];
    memset(buffer, '#', sizeof buffer);
    // Running out of room for a part is no error: the text ends at the last part that fitted and
    // the offset keeps the rest. With room 12, .in is written and 16 - 4 = 12 stays.
    EXPECT_EQ(0, Dbgcpp_OffsetToSubField(nullptr, &value, &offset, buffer, c.size));
    EXPECT_STREQ(c.text, buffer);
    EXPECT_EQ(c.left, offset);
  }
  Dbg_Value value = value_of(of(DbgSort_Array, &pairs_));
  uint32_t offset = 4;
  char buffer[4];
  // A size of 0 leaves no place even for the closing NUL, and so, unlike a merely short buffer, it
  // is an error.
  EXPECT_EQ(ErrMess_BufferFull, Dbgcpp_OffsetToSubField(nullptr, &value, &offset, buffer, 0));
}

// The declaration of a name in the file scope of the expression tests' image.
class ImageDecls : public ::testing::Test {
 protected:
  // The environment is made from the table, so the load has to succeed first; a failed ASSERT in
  // SetUp keeps the test body from running.
  void SetUp() override {
    table_ = target_.load(expr_test::expr_image(expr_test::TargetOptions()));
    ASSERT_NE(nullptr, table_);
    env_ = target_.file_scope(table_);
  }
  // Parses the name as an expression and turns the tree into its declaration. It reports with
  // EXPECT because ASSERT cannot be used in a function that returns a value; after a failed parse
  // the item stays null, which callers have to check.
  Dbg_DeclSpec decl_of(const char *name) {
    // A writable copy with its NUL, because the parser is handed a pointer to non-const
    // characters.
    std::vector<char> text(name, name + strlen(name) + 1);
    Dbg_Expr *tree = nullptr;
    Dbg_DeclSpec decl = {};
    EXPECT_EQ(0, Dbg_ParseExpr(target_.state(), &env_, text.data(), nullptr, &tree, 0)) << name;
    Dbg_Environment found = {};
    // Without a tree there is nothing to convert, and the failed parse has already been reported.
    if (tree) {
      EXPECT_EQ(0, Dbg_ExprToVar(tree, &decl.item, &found)) << name;
    }
    return decl;
  }
  expr_test::ExprTarget target_;
  Dbg_SymTable *table_ = nullptr;
  Dbg_Environment env_ = {};
};

TEST_F(ImageDecls, AVariableInMemoryOrAProcedureHasAnAddress) {
  struct Case {
    const char *name;
    int result;
    uint32_t address;
  };
  const Case cases[] = {
      {"counter", 0, expr_test::AddrCounter},
      {"table", 0, expr_test::AddrTable},
      {"pair", 0, expr_test::AddrPair},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Dbg_DeclSpec decl = decl_of(c.name);
    ASSERT_NE(nullptr, decl.item);
    uint32_t address = 0;
    EXPECT_EQ(c.result, Dbgcpp_AddrOfDeclSpec(&decl, &address, target_.state(), &env_));
    EXPECT_EQ(c.address, address);
    // Without a state and environment a variable's value cannot be made.
    EXPECT_EQ(ErrMess_NotAvailable, Dbgcpp_AddrOfDeclSpec(&decl, &address, nullptr, nullptr));
  }
  // A procedure answers its entry address; other kinds have none.
  DbgProcItem procedure = {};
  procedure.kind = DbgDecl_Procedure;
  // The entry address lies in the item itself, so the call below succeeds with neither a state nor
  // an environment.
  procedure.entry = expr_test::AddrTwice;
  DbgEnumeratorItem enumerator = {};
  enumerator.kind = DbgDecl_Enumerator;
  Dbg_DeclSpec decl = {};
  decl.item = &procedure;
  uint32_t address = 0;
  EXPECT_EQ(0, Dbgcpp_AddrOfDeclSpec(&decl, &address, nullptr, nullptr));
  EXPECT_EQ(uint32_t(expr_test::AddrTwice), address);
  decl.item = &enumerator;
  // The state and environment are given here, so the refusal comes from the kind of the
  // declaration and not from a missing argument.
  EXPECT_EQ(ErrMess_NotAvailable, Dbgcpp_AddrOfDeclSpec(&decl, &address, target_.state(), &env_));
}

// The procedure of that name declared in the block or the blocks of its
// procedures (a compile unit holds its procedures in its own block).
Dbg_DeclItem *find_procedure(Dbg_Block *block, const char *name) {
  // Siblings are chained through scope_link, and a null block gives an empty walk, which ends the
  // recursion. Items without a name are not compared, but their blocks are still searched.
  for (Dbg_DeclItem *item = block ? block->procedures : nullptr; item; item = item->scope_link) {
    if (item->name && strcmp(item->name, name) == 0) return item;
    // Goes into an item's own block before its next sibling, so the first match in depth-first
    // order is returned.
    if (Dbg_DeclItem *inner = find_procedure(dbg_hl_block_of(item), name)) return inner;
  }
  return nullptr;
}

// Looks the names up from inside twice, so that its parameter and local are visible along with the
// file's variables.
TEST_F(ImageDecls, AVariableIsStaticOrHasItsPlaceInTheFrame) {
  // The scope of twice: its parameter n in r0, its local k at the frame
  // base - 8.
  Dbg_DeclItem *twice = find_procedure(env_.block, "twice");
  ASSERT_NE(nullptr, twice);
  Dbg_DeclSpec procedure = {};
  procedure.item = twice;
  Dbg_Environment inside = {};
  // The environment is made from the declaration of twice and not from a stopped frame, which is
  // why no caller frame is expected below.
  ASSERT_EQ(0, Dbg_DeclSpecToEnvironment(target_.state(), &procedure, &inside, 0));
  struct Case {
    const char *text;
    int result, is_static, frame_offset, in_register, register_number;
  };
  // One row for each kind of place: k in the frame, n in a register and counter static, with zeros
  // in the fields that do not apply. The name twice does exist but is a procedure, so it is
  // answered like an unknown name.
  const Case cases[] = {
      {"k", 0, 0, -8, 0, 0},
      {"n", 0, 0, 0, 1, 0},
      {"counter", 0, 1, 0, 0, 0},
      {"twice", ErrMess_NotFound, 9, 9, 9, 9},
      {"nosuch", ErrMess_NotFound, 9, 9, 9, 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // The nines match those in the failing rows: when the name is not found, the outputs must be
    // left as they were.
    int is_static = 9, frame_offset = 9, frame = 9, in_register = 9, register_number = 9;
    EXPECT_EQ(c.result, Dbgcpp_GetVariableScope(target_.state(), c.text, &inside, &is_static, &frame_offset, &frame,
                                                &in_register, &register_number));
    EXPECT_EQ(c.is_static, is_static);
    EXPECT_EQ(c.frame_offset, frame_offset);
    EXPECT_EQ(c.in_register, in_register);
    EXPECT_EQ(c.register_number, register_number);
    // The scope made from a declaration is no frame: it has no caller.
    if (c.result == 0) {
      EXPECT_EQ(0, frame);
    }
  }
}

// The length is upper - lower + 1, so [-3..3] gives 7. A bound counts only if its flag says it is
// constant: in the fourth row the stored lower bound 5 is ignored and 0..4 gives 5, where using it
// would give 0.
TEST(ClientArrays, TheLengthOfTheFirstDimension) {
  struct Case {
    const char *name;
    uint32_t flags;
    int32_t lower, upper;
    int length;
  };
  const uint32_t both = DbgArray_LowerConstant | DbgArray_UpperConstant;
  const Case cases[] = {
      {"[0..9]", both, 0, 9, 10},
      {"[1..2]", both, 1, 2, 2},
      {"[-3..3]", both, -3, 3, 7},
      {"lower bound unknown counts as 0", DbgArray_UpperConstant, 5, 4, 5},
      {"upper bound unknown gives 1", DbgArray_LowerConstant | DbgArray_UpperUndefined, 0, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DbgArrayRecord array = {c.flags, prim(DbgPrim_Int), c.lower, c.upper};
    // The array is reached through a typedef, so the length also depends on the alias being
    // followed.
    Typedef array_name(of(DbgSort_Array, &array));
    Dbg_Value value = {};
    value.type = array_name.type();
    // A value no row expects, so an unwritten length shows up as a failure.
    int length = -7;
    EXPECT_EQ(0, Dbgcpp_GetArrayLength(nullptr, &value, &length));
    EXPECT_EQ(c.length, length);
  }
  Dbg_Value pointer = {};
  pointer.type = prim(DbgPrim_Int, 1);
  int length = 0;
  EXPECT_EQ(0, Dbgcpp_GetArrayLength(nullptr, &pointer, &length));
  // A type that is no array is told by the length -1 while the status is still 0.
  EXPECT_EQ(-1, length);
}

// The callback is called once per member, in the order of the record's list; the pointer member
// __VPTR at the head of that list is left out.
TEST(ClientMembers, TheMembersOfAClassAreToldInOrderWithoutTheVirtualTablePointer) {
  DbgMemberRecord vptr = {nullptr, DbgMember_Plain, 0, prim(DbgPrim_Int, 1), "__VPTR", 0, 0};
  DbgMemberRecord width = {nullptr, DbgMember_Plain, 4, prim(DbgPrim_Int), "width", 0, 0};
  DbgMemberRecord height = {nullptr, DbgMember_Plain, 8, prim(DbgPrim_Short), "height", 0, 0};
  DbgMemberRecord *members[] = {&vptr, &width, &height};
  DbgAggregateRecord shape = {3, 12, 0, "shape", members};
  DbgClassItem item = {};
  item.kind = DbgDecl_ClassScope;
  item.type = of(DbgSort_Class, &shape);
  Dbg_DeclSpec decl = {};
  decl.item = &item;
  struct Seen {
    std::vector<std::string> names;
    std::vector<int32_t> offsets;
    // At 0 the walk is never stopped, because the callback compares it after adding a name, when
    // the count is at least 1.
    int stop_after = 0;
  } seen;
  // The lambda captures nothing, so it can be passed as a plain function pointer; its state
  // travels through the last argument instead.
  auto proc = [](DbgProcessorState *, Dbg_Environment *env, const Dbgcpp_MemberDescription *member, int kind,
                 int zero, void *arg) {
    Seen *s = static_cast<Seen *>(arg);
    EXPECT_EQ(nullptr, env);
    EXPECT_EQ(DbgDecl_Variable, kind);
    EXPECT_EQ(0, zero);
    s->names.push_back(member->name);
    s->offsets.push_back(member->offset);
    // A nonzero return ends the walk at once and becomes the result of Dbgcpp_EnumerateMembers,
    // here 99 after the first member.
    return int(s->names.size()) == s->stop_after ? 99 : 0;
  };
  EXPECT_EQ(0, Dbgcpp_EnumerateMembers(nullptr, &decl, proc, &seen));
  EXPECT_EQ((std::vector<std::string>{"width", "height"}), seen.names);
  EXPECT_EQ((std::vector<int32_t>{4, 8}), seen.offsets);
  // Cleared first, or the names of the first walk would be counted toward stop_after.
  seen = Seen{};
  seen.stop_after = 1;
  EXPECT_EQ(99, Dbgcpp_EnumerateMembers(nullptr, &decl, proc, &seen));
  EXPECT_EQ(std::vector<std::string>{"width"}, seen.names);
  // A procedure is no class.
  DbgProcItem procedure = {};
  procedure.kind = DbgDecl_Procedure;
  decl.item = &procedure;
  EXPECT_EQ(ErrMess_NotFound, Dbgcpp_EnumerateMembers(nullptr, &decl, proc, &seen));
}

// A table's own scope (its root item's block), a procedure's block from
// 0x8000 and a nested block inside it.
TEST(ClientScopes, ADeclarationIsSeenInTheBlocksInsideItsOwn) {
  // Made-up addresses that serve as identities: the tables may be compared but not read, since
  // nothing lies behind them.
  Dbg_SymTable *table = reinterpret_cast<Dbg_SymTable *>(uintptr_t(0x1000));
  Dbg_SymTable *other = reinterpret_cast<Dbg_SymTable *>(uintptr_t(0x2000));
  DbgProcItem root = {};
  root.table = table;
  root.block.owner = &root;
  DbgProcItem procedure = {};
  procedure.table = table;
  procedure.scope = &root.block;
  procedure.block.owner = &procedure;
  // The enclosing links lead from nested to the procedure's block and on to the root's, the path
  // by which an outer declaration is found from an inner block.
  procedure.block.enclosing = &root.block;
  procedure.block.start = 0x8000;
  Dbg_Block nested = {};
  nested.owner = &procedure;
  nested.enclosing = &procedure.block;
  nested.start = 0x8010;
  // The start is counted from the beginning of the variable's block: 8 in a block at 0x8000 means
  // in scope from 0x8008.
  auto variable = [&](Dbg_Block *scope, uint32_t scope_start) {
    DbgVarItem v = {};
    v.kind = DbgDecl_Variable;
    v.table = table;
    v.scope = scope;
    v.scope_start = scope_start;
    return v;
  };
  DbgVarItem global = variable(&root.block, 0);
  DbgVarItem local = variable(&procedure.block, 8);  // in scope from 0x8008
  DbgVarItem inner = variable(&nested, 0);
  struct Case {
    const char *name;
    DbgVarItem *item;
    Dbg_Block *block;
    uint32_t address;
    int seen;
  };
  // Both block and address count. The local is hidden at 0x8004 and seen at 0x8008, its very first
  // address. The inner variable is hidden from the procedure's block even at 0x8014, an address
  // past the nested block's start, because the environment's block is what is searched outward.
  const Case cases[] = {
      {"a global in a nested block", &global, &nested, 0x8014, 1},
      {"a local in its own block after its start", &local, &procedure.block, 0x8008, 1},
      {"a local before its start", &local, &procedure.block, 0x8004, 0},
      {"a local in a nested block", &local, &nested, 0x8014, 1},
      {"an inner variable outside its block", &inner, &procedure.block, 0x8014, 0},
      {"an inner variable in its block", &inner, &nested, 0x8014, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Dbg_DeclSpec decl = {};
    decl.item = c.item;
    Dbg_Environment env = {};
    env.table = table;
    env.block = c.block;
    env.address = c.address;
    EXPECT_EQ(c.seen, Dbgcpp_VarInScope(nullptr, &decl, &env));
    // With another table the answer is 0 for each row, including those that were seen a moment
    // before, so the block chain alone is not enough.
    env.table = other;
    EXPECT_EQ(0, Dbgcpp_VarInScope(nullptr, &decl, &env));
  }
}

// A class "shape" with a member function "area" (defined at 0x8100) and a
// declared-only one "grow", both inside the table's own scope, and a local
// procedure "helper" nested in "area".
TEST(ClientScopes, ClassesScopesAndDefinitionsOfDeclarations) {
  DbgProcItem root = {};
  root.block.owner = &root;
  DbgClassItem shape = {};
  shape.kind = DbgDecl_ClassScope;
  shape.scope = &root.block;
  shape.block.owner = &shape;
  // Its block holds no members, which is what sets it apart from shape in the definition checks.
  DbgClassItem empty_class = {};
  empty_class.kind = DbgDecl_ClassScope;
  empty_class.scope = &root.block;
  DbgProcItem area = {};
  area.kind = DbgDecl_Procedure;
  area.scope = &root.block;
  // A member function has two parents: scope is the block it is declared in, here the table's own,
  // and class_scope is the class it belongs to.
  area.class_scope = &shape;
  area.entry = 0x8100;
  area.block.owner = &area;
  DbgProcItem grow = {};
  grow.kind = DbgDecl_Procedure;
  grow.scope = &root.block;
  grow.class_scope = &shape;
  // This link is what gives shape a member and so makes it count as a definition. The function
  // grow itself has an entry of 0 and counts as declared only.
  shape.block.procedures = &grow;
  DbgProcItem helper = {};
  helper.kind = DbgDecl_Procedure;
  // The block's owner leads back to area, and that is how the enclosing scope of helper is found.
  helper.scope = &area.block;
  helper.entry = 0x8180;
  auto decl_spec_of = [](Dbg_DeclItem *item) {
    Dbg_DeclSpec decl = {};
    decl.item = item;
    return decl;
  };
  Dbg_DeclSpec decl = decl_spec_of(&area);
  EXPECT_EQ(1, Dbgcpp_DeclSpecIsDefinition(&decl));
  Dbg_DeclSpec out = {};
  ASSERT_EQ(0, Dbgcpp_ClassScopeOfDeclSpec(&decl, &out));
  EXPECT_EQ(&shape, out.item);
  Dbg_Environment env = {};
  ASSERT_EQ(0, Dbgcpp_ClassScopeToEnvironment(nullptr, &decl, &env));
  // The class item takes the procedure's place in the environment, together with the class's own
  // block.
  EXPECT_EQ(&shape, env.procedure);
  EXPECT_EQ(&shape.block, env.block);
  // Declared only: no definition; a class is one when it has members.
  decl = decl_spec_of(&grow);
  EXPECT_EQ(0, Dbgcpp_DeclSpecIsDefinition(&decl));
  decl = decl_spec_of(&shape);
  EXPECT_EQ(1, Dbgcpp_DeclSpecIsDefinition(&decl));
  decl = decl_spec_of(&empty_class);
  EXPECT_EQ(0, Dbgcpp_DeclSpecIsDefinition(&decl));
  // The enclosing scope: area's for helper; none for what the table's own
  // scope declares.
  decl = decl_spec_of(&helper);
  ASSERT_EQ(0, Dbgcpp_ScopeOfDeclSpec(&decl, &out));
  EXPECT_EQ(&area, out.item);
  // Belonging to a class is not inherited: area is a member of shape, but helper inside it has no
  // class scope of its own.
  EXPECT_EQ(ErrMess_NotFound, Dbgcpp_ClassScopeOfDeclSpec(&decl, &out));
  decl = decl_spec_of(&area);
  EXPECT_EQ(ErrMess_NotFound, Dbgcpp_ScopeOfDeclSpec(&decl, &out));
  // From helper's environment the outermost scope inside the file is area.
  env = Dbg_Environment{};
  env.procedure = &helper;
  // The search climbs from helper to area and stops there, because the next scope out is the
  // table's own.
  ASSERT_EQ(0, Dbgcpp_FileScopeOfEnvironment(&env, &out));
  EXPECT_EQ(&area, out.item);
  // Without a procedure there is no place to start from, and the call gives ErrMess_NotFound.
  env.procedure = nullptr;
  EXPECT_EQ(ErrMess_NotFound, Dbgcpp_FileScopeOfEnvironment(&env, &out));
}

}  // namespace
}  // namespace client_values_test
