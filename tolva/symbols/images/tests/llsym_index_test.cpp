// Finishing the low-level symbol index (sorting, merging, classifying and
// line numbering) and the exports that read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbg_errors.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "toolbox_records.h"

namespace llsym_index_test {
namespace {

using symbols_test::ToolboxRecords;

constexpr uint32_t kTk = LLSym_TypeKnown;
constexpr uint32_t kData = LLSym_Data;
constexpr uint32_t kQor = LLSym_QorCode;
constexpr uint32_t kLisk = LLSym_LiskCode;
constexpr uint32_t kBl = LLSym_LiskBl;
constexpr uint32_t kPoolEnd = LLSym_Litpoolend;
constexpr uint32_t kSized = LLSym_Sized;
constexpr uint32_t kCall = LLSym_VarFnCall;

struct Symbol {
  const char *name;
  int kind;
  uint32_t address;
  int sized;
};

// An entry as it must look after finishing. An empty name stands for an anonymous marker, and line
// is the running assembly line number, counted from address 0.
struct Entry {
  const char *name;
  uint32_t address;
  uint32_t kind;
  int32_t line;
};

// Each test calls make before it reads table. Exports that take a processor state instead of a
// table get records.state() and are expected to find the same symbols through it.
class FinishedIndex : public ::testing::Test {
 protected:
  // Adds the symbols in the order given, then finishes the index once. The order matters to tests
  // where two spellings compete, because the later one is the newer.
  Dbg_SymTable *make(const std::vector<Symbol> &symbols) {
    table = records.new_table("image");
    for (const Symbol &s : symbols) EXPECT_EQ(llsym_add(table, s.name, s.kind, s.address, s.sized), 0);
    llsym_finish_index(table);
    return table;
  }
  void expect_entries(const std::vector<Entry> &expected) {
    // The count is asserted first because the loop indexes by_address by the expected size. A
    // failure here leaves this helper only, not the test that called it.
    ASSERT_EQ(Dbg_LLNSyms(table), int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      const Dbg_LLSymbol *entry = table->llsyms->by_address[i];
      SCOPED_TRACE("entry " + std::to_string(i));
      EXPECT_STREQ(entry->name, expected[i].name);
      EXPECT_EQ(entry->address, expected[i].address);
      EXPECT_EQ(entry->kind, expected[i].kind);
      EXPECT_EQ(entry->line, expected[i].line);
    }
  }
  ToolboxRecords records;
  Dbg_SymTable *table = nullptr;
};

// Qor code at 0, Lisk code at 0x10 with a branch-with-link pair at 0x14, data
// at 0x1A and Qor code again at 0x20, told by mapping symbols.
const std::vector<Symbol> kMixed = {
    {"$a", LLKind_QorCode, 0x00, 0},   {"start", LLKind_QorCode, 0x00, 0}, {"$t", LLKind_QorCode, 0x10, 0},
    {"lfn", LLKind_LiskCode, 0x10, 0}, {"$b", LLKind_QorCode, 0x14, 0},    {"$t", LLKind_QorCode, 0x18, 0},
    {"tbl", LLKind_Data, 0x1A, 0},     {"$d", LLKind_QorCode, 0x1A, 0},    {"$a", LLKind_QorCode, 0x20, 0},
};

// Nine symbols become six entries. At 0x1A the named "tbl" was added before its "$d", at 0x10 "$t"
// came before "lfn"; the name and the type-known bit end up in one entry either way.
TEST_F(FinishedIndex, MappingSymbolsMergeIntoNamedEntriesAndNumberLines) {
  make(kMixed);
  // Lines: 0x10 is 16/4 = 4 Qor lines on; 0x14 two Lisk halfwords later (6);
  // the pair at 0x14 is one line, so 0x18 is 7; 0x1A one halfword of data
  // later (8); 0x20 two steps of 4 from 0x1A (10).
  expect_entries({{"start", 0x00, kTk | kQor, 0},
                  {"lfn", 0x10, kTk | kLisk, 4},
                  {"", 0x14, kTk | kBl | kLisk, 6},
                  {"", 0x18, kTk | kLisk, 7},
                  {"tbl", 0x1A, kTk | kData, 8},
                  {"", 0x20, kTk | kQor, 10}});
}

struct AsmAddrCase {
  int32_t line;
  uint32_t address;
};

TEST_F(FinishedIndex, AssemblyLinesGiveAddresses) {
  make(kMixed);
  const AsmAddrCase cases[] = {
      {0, 0x00}, {3, 0x0C}, {4, 0x10},  {5, 0x12},  {6, 0x14},         {7, 0x18},
      {8, 0x1A}, {9, 0x1C}, {10, 0x20}, {12, 0x28}, {-1, 0xFFFFFFFCu},
  };
  for (const AsmAddrCase &c : cases) EXPECT_EQ(Dbg_AsmAddr(table, c.line), c.address) << "line " << c.line;
}

struct RangeCase {
  uint32_t from;
  uint32_t to;
  int32_t lines;
};

// The result is the line of the end minus the line of the start, so 0x10 to 0x16 gives 6 - 4 = 2,
// and swapping the ends only changes the sign.
TEST_F(FinishedIndex, LinesBetweenAddresses) {
  make(kMixed);
  // Lines of addresses: 0x08 is 2, 0x12 is 5, 0x16 is within the pair (6),
  // 0x1C is data of width 4 counted from 0x1A (8), 0x24 is 11.
  const RangeCase cases[] = {
      {0x00, 0x08, 2}, {0x00, 0x12, 5}, {0x10, 0x16, 2}, {0x00, 0x1C, 8}, {0x00, 0x24, 11}, {0x24, 0x00, -11},
  };
  for (const RangeCase &c : cases)
    EXPECT_EQ(Dbg_AsmLinesInRange(table, c.from, c.to), c.lines) << std::hex << c.from << ".." << c.to;
}

struct AsmSymCase {
  uint32_t address;
  int32_t width;
  uint32_t symbol_address;
  const char *name;  // null: no name
  int32_t data;
  int32_t lisk_bl;
};

// The name is given only at the symbol's exact address: 0x04 still reports symbol address 0x00 but
// no name. Code has a fixed width, while data width follows the alignment of the address asked
// about: 2 at 0x1A, 4 at 0x1C, 1 at 0x1F. lisk_bl is set for the first half of the pair at 0x14,
// not for 0x16. An address past the last entry, such as 0x30, belongs to that entry.
TEST_F(FinishedIndex, WhatLiesAtAnAddress) {
  make(kMixed);
  const AsmSymCase cases[] = {
      {0x00, 4, 0x00, "start", 0, 0}, {0x04, 4, 0x00, nullptr, 0, 0}, {0x10, 2, 0x10, "lfn", 0, 0},
      {0x14, 2, 0x14, nullptr, 0, 1}, {0x16, 2, 0x14, nullptr, 0, 0}, {0x1A, 2, 0x1A, "tbl", 1, 0},
      {0x1C, 4, 0x1A, nullptr, 1, 0}, {0x1F, 1, 0x1A, nullptr, 1, 0}, {0x30, 4, 0x20, nullptr, 0, 0},
  };
  for (const AsmSymCase &c : cases) {
    SCOPED_TRACE(c.address);
    const Dbg_LLSymKind *kind = Dbg_AsmSym(table, c.address);
    EXPECT_EQ(kind->width, c.width);
    EXPECT_EQ(kind->address, c.symbol_address);
    if (c.name) {
      EXPECT_STREQ(kind->name, c.name);
    } else {
      EXPECT_EQ(kind->name, nullptr);
    }
    EXPECT_EQ(kind->data, c.data);
    EXPECT_EQ(kind->lisk_bl, c.lisk_bl);
  }
}

TEST_F(FinishedIndex, NoTableOrNoSymbolBelowIsFourByteCode) {
  EXPECT_EQ(Dbg_AsmSym(nullptr, 0x100)->width, 4);
  make({{"main", LLKind_QorCode, 0x100, 0}});
  const Dbg_LLSymKind *kind = Dbg_AsmSym(table, 0x80);
  EXPECT_EQ(kind->width, 4);
  EXPECT_EQ(kind->name, nullptr);
  EXPECT_EQ(Dbg_AsmAddr(table, 3), 12u);
}

// Typed symbols without mapping symbols: a function, a second name at the same
// address, data, Lisk code and a literal-pool end.
const std::vector<Symbol> kTyped = {
    {"f1", LLKind_QorCode, 0x100, 1}, {"Image$$RO$$Base", LLKind_Absolute, 0x100, 0}, {"obj", LLKind_Data, 0x108, 0},
    {"g", LLKind_LiskCode, 0x110, 0}, {"x$litpool_e$$g", LLKind_Data, 0x113, 0},
};

// "Image$$RO$$Base" has no type of its own and takes the bits of "f1" at the same address, the
// sized bit included. Lines start at 0x100 / 4 = 64; 8 bytes each of code and data add 2 and 2,
// and 4 bytes of Lisk code add 2 more. The pool end at 0x113 moves to 0x114 and returns to the
// Lisk state that "g" had set.
TEST_F(FinishedIndex, TypedSymbolsSetTheStateAndPoolEndsResumeIt) {
  make(kTyped);
  expect_entries({{"f1", 0x100, kQor | kSized, 64},
                  {"Image$$RO$$Base", 0x100, kQor | kSized, 64},
                  {"obj", 0x108, kData, 66},
                  {"g", 0x110, kLisk, 68},
                  {"", 0x114, kPoolEnd | kLisk, 70}});
  // Two names share 0x100; the lookup answers with the first entry there.
  const Dbg_LLSymKind *kind = Dbg_AsmSym(table, 0x100);
  EXPECT_STREQ(kind->name, "f1");
  EXPECT_EQ(kind->sized, 1);
  EXPECT_EQ(Dbg_AsmSym(table, 0x114)->width, 2);
}

TEST_F(FinishedIndex, UntypedSymbolsStartInQorCode) {
  make({{"lbl$1", LLKind_Absolute, 0x20, 0}, {"lbl$2", LLKind_Absolute, 0x28, 0}});
  expect_entries({{"lbl$1", 0x20, kQor, 8}, {"lbl$2", 0x28, kQor, 10}});
  EXPECT_EQ(Dbg_AsmSym(table, 0x2C)->width, 4);
}

// After Qor code the marker gains no code bit, so its kind alone does not tell the width; that
// comes from the "$a" entry below.
TEST_F(FinishedIndex, CallSiteMarkerWithoutCodeTakesTheWidthBelowIt) {
  make({{"$a", LLKind_QorCode, 0x0, 0}, {"$p", LLKind_QorCode, 0x8, 0}});
  const Dbg_LLSymKind *kind = Dbg_AsmSym(table, 0x8);
  EXPECT_EQ(kind->width, 4);
  EXPECT_EQ(kind->var_fn_call, 1);
  EXPECT_EQ(table->llsyms->by_address[1]->kind, kTk | kCall);
}

// After Lisk code the marker does take over the code bit, unlike the Qor case above, and its width
// becomes 2.
TEST_F(FinishedIndex, CallSiteMarkerAfterLiskCodeIsLiskCode) {
  make({{"$t", LLKind_QorCode, 0x0, 0}, {"$p", LLKind_QorCode, 0x8, 0}});
  EXPECT_EQ(table->llsyms->by_address[1]->kind, kTk | kCall | kLisk);
  EXPECT_EQ(Dbg_AsmSym(table, 0x8)->width, 2);
}

TEST_F(FinishedIndex, RunsAtOneAddressKeepOnlyTheirNamedEntries) {
  // Six entries sort with the gaps 4 and 1: the two named entries at 0x40
  // end up as first$x, second; the markers' bits go to both.
  make({{"$d", LLKind_QorCode, 0x40, 0},
        {"second", LLKind_Data, 0x40, 0},
        {"$d", LLKind_QorCode, 0x40, 0},
        {"first$x", LLKind_Data, 0x40, 0},
        {"$a", LLKind_QorCode, 0x0, 0},
        {"$a", LLKind_QorCode, 0x0, 0}});
  // The two unnamed markers at 0 have no named entry to merge into, so one of them stays. Symbols
  // at one address need not keep the order in which they were added.
  expect_entries({{"", 0x0, kTk | kQor, 0}, {"first$x", 0x40, kTk | kData, 16}, {"second", 0x40, kTk | kData, 16}});
}

TEST_F(FinishedIndex, LookupIgnoresCaseOnlyWithinTheNamesBucket) {
  // These two spellings hash to one bucket (140); the upper-case one does not.
  make({{"ejkcvabbwiqgg", LLKind_QorCode, 0x40, 0}});
  uint32_t address = 0;
  EXPECT_EQ(llsym_lookup_address(table, "EjKcVabbWIQGG", &address), 1);
  EXPECT_EQ(address, 0x40u);
  // A value no symbol has, to show that a failed lookup leaves the caller's variable untouched.
  address = 7;
  EXPECT_EQ(llsym_lookup_address(table, "EJKCVABBWIQGG", &address), 0);
  EXPECT_EQ(address, 7u);
}

TEST_F(FinishedIndex, LargeTablesKeepTheBucketRulesOfLookup) {
  // Thousands of names make the index grow its lookup table several times;
  // a lookup still finds only names of its own bucket (140 for the two mixed
  // spellings below, another for the all-capitals one), ignoring case there,
  // and of two stored spellings the newer wins.
  std::vector<std::string> fillers;
  // All fillers are built before any c_str() is taken below: growing the vector could move the
  // strings and leave earlier pointers dangling.
  for (int i = 0; i < 20000; ++i) fillers.push_back("fill" + std::to_string(i));
  // The two spellings go in first, so that every growth has to keep them in
  // newest-first order.
  std::vector<Symbol> symbols = {{"ejkcvabbwiqgg", LLKind_QorCode, 0x40, 0},
                                 {"EjKcVabbWIQGG", LLKind_QorCode, 0x80, 0}};
  for (int i = 0; i < 20000; ++i)
    symbols.push_back({fillers[size_t(i)].c_str(), LLKind_QorCode, 0x1000u + 4u * uint32_t(i), 0});
  make(symbols);

  struct LookupCase {
    const char *name;
    int found;
    uint32_t address;
  };
  // The all-lower spelling was stored at 0x40 but is found at 0x80, because the newer mixed
  // spelling matches it when case is ignored. A filler lies at 0x1000 + 4 * its number: 12345
  // gives 0xD0E4. "fill20000" is one past the last filler added.
  const LookupCase cases[] = {
      {"ejkcvabbwiqgg", 1, 0x80}, {"EJKCVABBWIQGG", 0, 7},  {"EjKcVabbWIQGG", 1, 0x80}, {"fill0", 1, 0x1000},
      {"fill19999", 1, 0x1487C},  {"fill12345", 1, 0xD0E4}, {"fill20000", 0, 7},        {"", 0, 7},
  };
  for (const LookupCase &c : cases) {
    uint32_t address = 7;
    EXPECT_EQ(llsym_lookup_address(table, c.name, &address), c.found) << c.name;
    EXPECT_EQ(address, c.address) << c.name;
  }
}

// Valid indexes run from 0 to count - 1. An anonymous entry is no error: index 4, the pool end at
// 0x114, succeeds with an empty name and the address 0xFFFFFFFF instead of its own.
TEST_F(FinishedIndex, SymbolInfoByIndexIsChecked) {
  make(kTyped);
  uint32_t address = 0;
  const char *name = nullptr;
  EXPECT_EQ(Dbg_GetLLSymbolInfo(table, 2, &address, &name), 0);
  EXPECT_STREQ(name, "obj");
  EXPECT_EQ(address, 0x108u);
  EXPECT_EQ(Dbg_GetLLSymbolInfo(table, 4, &address, &name), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(address, 0xFFFFFFFFu);
  EXPECT_EQ(Dbg_GetLLSymbolInfo(table, 5, &address, &name), ErrMess_NotFound);
  EXPECT_EQ(Dbg_GetLLSymbolInfo(table, -1, &address, &name), ErrMess_NotFound);
}

// Anonymous entries are passed over, so 0x120 is measured from "g" at 0x110 and not from the pool
// end at 0x114. With no named symbol at or below, the call still succeeds: table and name are null
// and the offset is the address itself.
TEST_F(FinishedIndex, PositionsRelativeToTheNearestNamedSymbol) {
  make(kTyped);
  Dbg_LLPos position = {};
  ASSERT_EQ(Dbg_AddressToLLPos(records.state(), 0x106, &position), 0);
  EXPECT_EQ(position.table, table);
  EXPECT_STREQ(position.name, "f1");
  EXPECT_EQ(position.offset, 6);
  // Past the pool end the nearest named symbol is g.
  ASSERT_EQ(Dbg_AddressToLLPos(records.state(), 0x120, &position), 0);
  EXPECT_STREQ(position.name, "g");
  EXPECT_EQ(position.offset, 0x10);
  ASSERT_EQ(Dbg_AddressToLLPos(records.state(), 0x80, &position), 0);
  EXPECT_EQ(position.table, nullptr);
  EXPECT_EQ(position.name, nullptr);
  EXPECT_EQ(position.offset, 0x80);

  // The way back adds the offset to the symbol's address, 0x108 + 3 = 0x10B. Without a table and
  // name the offset is taken as the address, which matches what the forward direction returns for
  // 0x80.
  uint32_t address = 0;
  Dbg_LLPos by_name = {table, "obj", 3};
  EXPECT_EQ(Dbg_LLPosToAddress(records.state(), &by_name, &address), 0);
  EXPECT_EQ(address, 0x10Bu);
  Dbg_LLPos unknown = {table, "nothing", 0};
  EXPECT_EQ(Dbg_LLPosToAddress(records.state(), &unknown, &address), ErrMess_NotFound);
  Dbg_LLPos bare = {nullptr, nullptr, 0x1234};
  EXPECT_EQ(Dbg_LLPosToAddress(records.state(), &bare, &address), 0);
  EXPECT_EQ(address, 0x1234u);
}

struct PatternCase {
  const char *pattern;
  std::vector<std::string> names;
};

// Callback for the enumeration tests: arg must point to a vector of strings, the name is copied
// into it, and the 0 returned keeps the walk going.
int collect(DbgProcessorState *, const char *name, uint32_t, void *arg) {
  static_cast<std::vector<std::string> *>(arg)->push_back(name);
  return 0;
}

// A pattern has to cover the whole name, so "alp" matches neither "alpha" nor "alps". Case counts
// here, unlike in llsym_lookup_address: "ALPS" finds nothing.
TEST_F(FinishedIndex, EnumerationByWholeNamePattern) {
  make({{"alpha", LLKind_QorCode, 0x10, 0},
        {"alps", LLKind_QorCode, 0x20, 0},
        {"beta", LLKind_Data, 0x30, 0},
        {"a$$Limit", LLKind_Absolute, 0x40, 0},
        {"caf\xe9", LLKind_Data, 0x50, 0}});
  const PatternCase cases[] = {
      {"al*", {"alpha", "alps"}}, {"alp?", {"alps"}}, {"?eta", {"beta"}}, {"*$$*", {"a$$Limit"}}, {"ALPS", {}},
      {"caf\xe9", {"caf\xe9"}},   {"alp", {}},
  };
  for (const PatternCase &c : cases) {
    std::vector<std::string> names;
    EXPECT_EQ(Dbg_EnumerateLowLevelSymbols(records.state(), c.pattern, collect, &names), 0);
    // Sorted so that the test does not depend on the order in which the names are reported.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.pattern;
  }
  // An empty pattern does not mean an empty name: it selects all five symbols.
  std::vector<std::string> all;
  EXPECT_EQ(Dbg_EnumerateLowLevelSymbols(records.state(), "", collect, &all), 0);
  EXPECT_EQ(all.size(), 5u);
}

// The callback's nonzero answer ends the walk at once and becomes the result of the export, so 42
// comes back after one call although both names match "*".
TEST_F(FinishedIndex, EnumerationStopsAtANonzeroAnswer) {
  make({{"one", LLKind_QorCode, 0x10, 0}, {"two", LLKind_QorCode, 0x20, 0}});
  int calls = 0;
  auto stop = [](DbgProcessorState *, const char *, uint32_t, void *arg) {
    ++*static_cast<int *>(arg);
    return 42;
  };
  EXPECT_EQ(Dbg_EnumerateLowLevelSymbols(records.state(), "*", stop, &calls), 42);
  EXPECT_EQ(calls, 1);
}

TEST_F(FinishedIndex, PatternTooLargeForTheMatcherIsRefused) {
  make({{"one", LLKind_QorCode, 0x10, 0}});
  // Ninety wildcards exceed what the matcher accepts. The call must fail before it reports a name,
  // which the empty vector confirms.
  std::string stars(90, '*');
  std::vector<std::string> names;
  EXPECT_EQ(Dbg_EnumerateLowLevelSymbols(records.state(), stars.c_str(), collect, &names), ErrMess_OutOfStore);
  EXPECT_TRUE(names.empty());
}

TEST_F(FinishedIndex, DistinctAddressesAreWalkedOnce) {
  make(kMixed);
  EXPECT_EQ(llsym_count_addresses(table), 6);
  std::vector<uint32_t> addresses;
  // The callback sees one kind record per address, in ascending order; returning 0 continues the
  // walk.
  llsym_enumerate_addresses(
      table,
      [](const Dbg_LLSymKind *kind, void *arg) {
        static_cast<std::vector<uint32_t> *>(arg)->push_back(kind->address);
        return 0;
      },
      &addresses);
  EXPECT_EQ(addresses, (std::vector<uint32_t>{0x00, 0x10, 0x14, 0x18, 0x1A, 0x20}));
}

// 0x1C has no symbol of its own and is data because of the entry at 0x1A. Without a table the
// width is 4 even at the odd address 0x1F, where a table with data gives 1.
TEST_F(FinishedIndex, DataWidthsAndCodeState) {
  make(kMixed);
  EXPECT_EQ(llsym_is_data_at(table, 0x1C), 1);
  EXPECT_EQ(llsym_is_data_at(table, 0x12), 0);
  EXPECT_EQ(llsym_data_width_at(table, 0x1A), 2);
  EXPECT_EQ(llsym_data_width_at(table, 0x1F), 1);
  EXPECT_EQ(llsym_data_width_at(nullptr, 0x1F), 4);
  // Starts at -1 so that a 0 or 1 found later must have been written by the call. The return value
  // 1 tells that the state is known; the state itself, 1 for Lisk and 0 for Qor code, goes through
  // the pointer.
  int lisk = -1;
  EXPECT_EQ(llsym_code_state_at(records.state(), 0x12, &lisk), 1);
  EXPECT_EQ(lisk, 1);
  EXPECT_EQ(llsym_code_state_at(records.state(), 0x24, &lisk), 1);
  EXPECT_EQ(lisk, 0);
}

}  // namespace
}  // namespace llsym_index_test
