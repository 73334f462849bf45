// Tests of the configuration tree: hashing and probing, growth, paths, values,
// typed adds, booleans, numbers, deletion, cloning and table paths.
#include "toolconf_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolconf_tree_test {
namespace {

// Tests wrap only the root of a tree in this deleter and hold child tables as plain pointers,
// which must not be used once the root is gone.
struct TreeDeleter {
  void operator()(ToolConf *t) const { ToolConf_Reset(t); }
};
using Tree = std::unique_ptr<ToolConf, TreeDeleter>;

// A slot count of -1 asks for the default size, which the tests below see as 16.
Tree new_tree(int slots = -1) { return Tree(ToolConf_New(slots)); }

// Scans the slots in order instead of probing, because a lookup can itself grow the table and move
// the tags. The comparison is exact, so callers give the tag in capitals, as it is stored. The
// live check has to come first: an empty slot has a null tag, from which no string can be made.
int slot_of(ToolConf *t, const char *tag) {
  for (int i = 0; i < t->size; ++i)
    if (toolconf_is_live(&t->slots[i]) && std::string(t->slots[i].tag) == tag) return i;
  return -1;
}

// Single letters hash to 29 * c; A (65), I (73) and Q (81) agree in their low
// three bits, so in a 16-slot table they share one two-slot probe chain:
// A at 1885 & 15 = 13, I at 2117 & 15 = 5, Q at 2349 & 15 = 13.
TEST(ToolConfTree, ThirdTagOnAFullProbeChainGrowsTheTableFourfold) {
  // The slot numbers worked out above hold only for a table of 16, hence the check of the size
  // before anything is added.
  Tree t = new_tree();
  ASSERT_EQ(t->size, 16);
  ASSERT_TRUE(ToolConf_Add(t.get(), "A=1"));
  ASSERT_TRUE(ToolConf_Add(t.get(), "I=2"));
  EXPECT_EQ(slot_of(t.get(), "A"), 13);
  EXPECT_EQ(slot_of(t.get(), "I"), 5);
  EXPECT_EQ(t->size, 16);
  ASSERT_TRUE(ToolConf_Add(t.get(), "Q=3"));
  EXPECT_EQ(t->size, 64);
  // In 64 slots: 1885 & 63 = 29, 2117 & 63 = 5, 2349 & 63 = 45.
  EXPECT_EQ(slot_of(t.get(), "A"), 29);
  EXPECT_EQ(slot_of(t.get(), "I"), 5);
  EXPECT_EQ(slot_of(t.get(), "Q"), 45);
  // Lower case finds the tags, and the values have moved with them to their new slots.
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "a"), "1");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "i"), "2");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "q"), "3");
}

// A lookup is not read-only: a miss can enlarge the table, so a slot number taken before a lookup
// may be wrong after it.
TEST(ToolConfTree, LookingUpAnAbsentTagOnAFullChainGrowsTheTable) {
  Tree t = new_tree();
  ToolConf_Add(t.get(), "A");
  ToolConf_Add(t.get(), "I");
  // Y hashes to 29 * 89 = 2581, 2581 & 15 = 5: the same full chain.
  EXPECT_EQ(ToolConf_Lookup(t.get(), "Y"), nullptr);
  EXPECT_EQ(t->size, 64);
  // The empty string means that the tag is there without a value; null means that there is no such
  // tag.
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "A"), "");
}

TEST(ToolConfTree, DeletedSlotsArePassedByTheProbeAndDroppedByGrowth) {
  Tree t = new_tree();
  ToolConf_Add(t.get(), "A=1");
  ToolConf_Add(t.get(), "I=2");
  ToolConf_Delete(t.get(), "a");
  // The marker is known by its address, not its text. It keeps the slot from looking empty, since
  // an empty slot would end a probe before tags stored further along the chain.
  EXPECT_EQ(t->slots[13].tag, kToolconfDeletedMarker);
  EXPECT_EQ(ToolConf_Lookup(t.get(), "A"), nullptr);
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "I"), "2");  // found past the deleted slot
  EXPECT_EQ(ToolConf_NumberOfTags(t.get()), 1);
  // Q's chain {13 deleted, 5 I} holds no empty slot: the table grows and the
  // deleted slot is gone.
  ToolConf_Add(t.get(), "Q=3");
  EXPECT_EQ(t->size, 64);
  for (int i = 0; i < t->size; ++i) EXPECT_NE(t->slots[i].tag, kToolconfDeletedMarker);
  EXPECT_EQ(ToolConf_NumberOfTags(t.get()), 2);
  // A deleted tag may be added again.
  ToolConf_Add(t.get(), "A=4");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "A"), "4");
}

TEST(ToolConfTree, DeletedTagsAreNeitherCountedNorEnumerated) {
  Tree t = new_tree();
  ToolConf_Add(t.get(), "KEEP=1");
  // Gives GONE a child table, so that the delete below has to take away a whole subtree and not
  // just a value.
  ToolConf_Add(t.get(), "GONE:INNER=2");
  ToolConf_Delete(t.get(), "gone");
  ToolConf_Delete(t.get(), "absent");  // changes nothing visible
  std::vector<std::string> seen;
  // The callback captures nothing and gets the vector through the last argument. Its 0 asks for
  // the next tag, and the result 1 says that the enumeration ran to its end.
  EXPECT_EQ(ToolConf_EnumerateTags(
                t.get(),
                [](ToolConf *, const char *tag, const char *, ToolConf *, void *arg) {
                  static_cast<std::vector<std::string> *>(arg)->push_back(tag);
                  return 0;
                },
                &seen),
            1);
  EXPECT_EQ(seen, std::vector<std::string>{"KEEP"});
  EXPECT_EQ(ToolConf_NumberOfTags(t.get()), 1);
  EXPECT_EQ(ToolConf_Child(t.get(), "GONE"), nullptr);
}

TEST(ToolConfTree, ColonPathsMakeChildTablesAndLookupsClimbToTheRoot) {
  Tree t = new_tree();
  // One add makes three levels: A in the root, B in A's table, and C with the value 5 in B's
  // table.
  ASSERT_TRUE(ToolConf_Add(t.get(), "a:b:c=5"));
  ToolConf *a = ToolConf_FlatChild(t.get(), "A");
  ASSERT_NE(a, nullptr);
  ToolConf *b = ToolConf_FlatChild(a, "B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ToolConf_Parent(b), a);
  EXPECT_EQ(ToolConf_Parent(a), t.get());
  EXPECT_EQ(ToolConf_Parent(t.get()), nullptr);
  EXPECT_STREQ(ToolConf_FlatLookup(b, "c"), "5");
  // Lookup starts in the given table and climbs through the parents, while FlatLookup stays in the
  // one table. From b, "a" is neither in B's table nor in A's, so only the climbing lookup reaches
  // it in the root.
  EXPECT_STREQ(ToolConf_Lookup(b, "c"), "5");
  EXPECT_STREQ(ToolConf_Lookup(b, "a"), "");  // A found in the root, without a value
  EXPECT_EQ(ToolConf_FlatLookup(b, "a"), nullptr);
  EXPECT_EQ(toolconf_root(b), t.get());
  EXPECT_EQ(toolconf_root(nullptr), nullptr);
  // White space around colons and the equals sign.
  ASSERT_TRUE(ToolConf_Add(t.get(), "A : B = 1"));
  // B was made above as a mere step of a path and had no value, so this add could still give it
  // one without replacing anything.
  EXPECT_STREQ(ToolConf_FlatLookup(a, "B"), "1");
  // A path that ends in a colon only makes sure of the child table.
  ASSERT_TRUE(ToolConf_Add(t.get(), "NEW:"));
  EXPECT_NE(ToolConf_FlatChild(t.get(), "NEW"), nullptr);
}

TEST(ToolConfTree, ChildSearchStopsAtTheFirstTableThatHasTheTag) {
  Tree t = new_tree();
  ToolConf_Add(t.get(), "X:Y=1");
  ToolConf *inner = ToolConf_AddChild(t.get(), "INNER");
  // The inner table has no X, so the search climbs to the root and returns the child table found
  // there.
  EXPECT_EQ(ToolConf_Child(inner, "X"), ToolConf_FlatChild(t.get(), "X"));
  ToolConf_Add(inner, "X=shadow");  // X without a child decides for the inner table
  // The inner X now ends the search although it has no child. The result is null, not the root's
  // table, so a tag can hide a whole subtree further up.
  EXPECT_EQ(ToolConf_Child(inner, "X"), nullptr);
  EXPECT_EQ(ToolConf_FlatChild(inner, "Y"), nullptr);
  EXPECT_EQ(ToolConf_Child(nullptr, "X"), nullptr);
  EXPECT_EQ(ToolConf_Lookup(nullptr, "X"), nullptr);
}

// Add and Update differ only once the tag has a value: Add leaves "1" in place, while Update
// replaces it with "2", or clears it when the text has no equals sign. A cleared tag stays in the
// table.
TEST(ToolConfTree, AddKeepsAValueAndUpdateReplacesOrClearsIt) {
  Tree t = new_tree();
  ToolConf_Add(t.get(), "X=1");
  ToolConf_Add(t.get(), "x=2");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "X"), "1");
  ToolConf_Update(t.get(), "x=2");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "X"), "2");
  ToolConf_Update(t.get(), "X");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "X"), "");
  // A tag without a value reads as 0; the default is used only when the tag is absent.
  EXPECT_EQ(ToolConf_DLookupInt(t.get(), "X", 99), 0);
  EXPECT_EQ(ToolConf_DLookupInt(t.get(), "ABSENT", 99), 99);
  // "A=" has an empty rest: no value.
  ToolConf_Add(t.get(), "EMPTY=");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "EMPTY"), "");
  // The slot itself holds null for a missing value, and Lookup turns that into the empty string.
  // Code that reads slots directly has to expect the null.
  EXPECT_EQ(t->slots[slot_of(t.get(), "EMPTY")].value, nullptr);
}

TEST(ToolConfTree, TagAndValueWhiteSpace) {
  Tree t = new_tree();
  // Blanks before the tag and on both sides of the equals sign are dropped, but those at the end
  // of the value are kept.
  ToolConf_Add(t.get(), "  key  =   some value  ");
  int slot = slot_of(t.get(), "KEY");
  // A missing tag gives -1, which must not be used as an index below.
  ASSERT_GE(slot, 0);
  EXPECT_STREQ(t->slots[slot].value, "some value  ");
  // A text that begins with '=' names the empty tag.
  ToolConf_Add(t.get(), "=v");
  EXPECT_STREQ(ToolConf_FlatLookup(t.get(), ""), "v");
}

TEST(ToolConfTree, BooleanWords) {
  Tree t = new_tree();
  struct Row {
    const char *value;
    int expected;
  };
  // The default 7 is neither 0 nor 1, so a row that expects 7 is a word that was not recognised.
  // Words match as a whole and in any case: "TT", "ONE" and "on " with its blank all fall back to
  // the default, and so does the number 2.
  const Row rows[] = {
      {"on", 1}, {"Hi", 1}, {"t", 1}, {"TRUE", 1},  {"yes", 1}, {"High", 1}, {"1", 1},
      {"T", 1},  {"lo", 0}, {"F", 0}, {"false", 0}, {"No", 0},  {"OFF", 0},  {"low", 0},
      {"0", 0},  {"f", 0},  {"2", 7}, {"TT", 7},    {"on ", 7}, {"ONE", 7},
  };
  for (const Row &row : rows) {
    // An update, because an add would keep the first row's value for all the others.
    ToolConf_UpdateTagged(t.get(), "B", row.value);
    EXPECT_EQ(ToolConf_DLookupBool(t.get(), "B", 7), row.expected) << row.value;
  }
  // Unlike the integer lookup, which gives 0 here, the boolean lookup returns the default for a
  // tag without a value.
  ToolConf_Update(t.get(), "B");  // no value
  EXPECT_EQ(ToolConf_DLookupBool(t.get(), "B", 7), 7);
  EXPECT_EQ(ToolConf_DLookupBool(t.get(), "NONE", 5), 5);
  // Words may carry a trailing newline; one-character forms may not.
  EXPECT_EQ(toolconf_parse_bool("YES\n", 7), 1);
  EXPECT_EQ(toolconf_parse_bool("1\n", 7), 7);
  EXPECT_EQ(toolconf_parse_bool(nullptr, 3), 3);
}

// The flag is 0x3 and the word also holds 0x10, which has to survive in each row. With sense 1
// "on" sets the flag, 0x10 to 0x13, and "off" clears it; with sense 0 they change places. An
// unknown word sets the flag under either sense, and a null text leaves the word as it was.
TEST(ToolConfTree, AddFlagSetsOrClearsBitsBySense) {
  struct Row {
    const char *text;
    uint32_t word;
    int sense;
    uint32_t expected;
  };
  const Row rows[] = {
      {"on", 0x10, 1, 0x13},    {"off", 0x13, 1, 0x10},   {"on", 0x13, 0, 0x10},    {"off", 0x10, 0, 0x13},
      {"maybe", 0x10, 1, 0x13}, {"maybe", 0x10, 0, 0x13}, {nullptr, 0x10, 1, 0x10},
  };
  for (const Row &row : rows)
    EXPECT_EQ(ToolConf_AddFlag(row.text, row.word, 0x3, row.sense), row.expected)
        << (row.text ? row.text : "(null)") << " sense " << row.sense;
}

// The number after the tag selects the format, as the checks show: 0 text, 1 unsigned, 2 signed, 3
// boolean, 4 hexadecimal without a prefix, and 5 the text after the equals sign in the tag itself.
TEST(ToolConfTree, TypedAddsFormatTheirArgument) {
  Tree t = new_tree();
  ToolConf_AddTyped(t.get(), "HEX", 4, 255u);
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "HEX"), "ff");
  ToolConf_AddTyped(t.get(), "BOOL", 3, 7);
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "BOOL"), "TRUE");
  ToolConf_AddTyped(t.get(), "BOOL", 3, 0);  // an add keeps the value
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "BOOL"), "TRUE");
  // 0x103 is the boolean format 3 with 0x100 added, which makes the call replace the value where
  // the plain 3 above kept it.
  ToolConf_AddTyped(t.get(), "BOOL", 0x103, 0);
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "BOOL"), "FALSE");
  // An unknown format still adds the tag, but without a value; the argument 1234 is not used.
  ToolConf_AddTyped(t.get(), "ODD", 9, 1234);
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "ODD"), "");
  ToolConf_AddTyped(t.get(), "U", 1, 4294967295u);
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "U"), "4294967295");
  ToolConf_AddTyped(t.get(), "S", 2, -5);
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "S"), "-5");
  // With format 0 the tag ends at its equals sign, and the rest of that text gives way to the
  // argument.
  ToolConf_AddTyped(t.get(), "TXT=ignored", 0, "given");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "TXT"), "given");
  ToolConf_AddTyped(t.get(), "FROMTAG=from the tag", 5, (const char *)nullptr);
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "FROMTAG"), "from the tag");
  ToolConf_UpdateTyped(t.get(), "HEX", 2, 10);
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "HEX"), "10");
  ToolConf_AddTagged(t.get(), "TAGGED", "one");
  ToolConf_AddTagged(t.get(), "TAGGED", "two");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "TAGGED"), "one");
  ToolConf_UpdateTagged(t.get(), "TAGGED", "two");
  EXPECT_STREQ(ToolConf_Lookup(t.get(), "TAGGED"), "two");
}

TEST(ToolConfTree, NumbersFromValues) {
  Tree t = new_tree();
  ToolConf_Add(t.get(), "HEX=0x1F");
  ToolConf_Add(t.get(), "OCT=017");
  ToolConf_Add(t.get(), "NEG=-3");
  ToolConf_Add(t.get(), "BIG=0xFFFFFFFF");
  // Pointers are read as hexadecimal even without a prefix: "80001000" is 0x80001000, not a
  // decimal number. The prefix in "0x1F" is accepted too.
  ToolConf_Add(t.get(), "PTR=80001000");
  EXPECT_EQ(ToolConf_DLookupInt(t.get(), "HEX", 0), 31);
  EXPECT_EQ(ToolConf_DLookupInt(t.get(), "OCT", 0), 15);
  EXPECT_EQ(ToolConf_DLookupInt(t.get(), "NEG", 0), -3);
  EXPECT_EQ(ToolConf_DLookupUInt(t.get(), "BIG", 0), 0xFFFFFFFFul);
  EXPECT_EQ(ToolConf_DLookupPtr(t.get(), "HEX", nullptr), reinterpret_cast<void *>(0x1F));
  EXPECT_EQ(ToolConf_DLookupPtr(t.get(), "PTR", nullptr), reinterpret_cast<void *>(0x80001000u));
  // A pointer takes every digit its width holds: nine digits are a 36-bit
  // address in the 64-bit configuration and clamp to the largest 32-bit one
  // in the 32-bit configuration.
  ToolConf_Add(t.get(), "WIDE=123456789");
  EXPECT_EQ(ToolConf_DLookupPtr(t.get(), "WIDE", nullptr),
            reinterpret_cast<void *>(sizeof(void *) == 4 ? uintptr_t(0xFFFFFFFFu) : uintptr_t(0x123456789ull)));
  // Only the address of this variable matters: it shows that the default pointer comes back
  // unchanged.
  int marker;
  EXPECT_EQ(ToolConf_DLookupPtr(t.get(), "NONE", &marker), &marker);
}

TEST(ToolConfTree, PowerSuffixesAndFractions) {
  struct Row {
    const char *text;
    int binary;
    uint32_t expected;
  };
  // A fraction counts for decimal multiples only: "1.5M" is 1500000 in decimal but 1 x 1048576 in
  // binary. Without a suffix the fraction is cut off, so "2.5" is 2. In binary, "4G" is 4 x 2^30 =
  // 2^32, just one more than fits.
  const Row rows[] = {
      {"4k", 0, 4000},
      {"4k", 1, 4096},
      {"1.5M", 1, 1048576},
      {"1.5M", 0, 1500000},
      {"0x10 K", 0, 16000},
      {"7", 1, 7},
      {"3X", 0, 3},
      {"1.5K", 0, 1500},
      {"1.25M", 0, 1250000},
      {"2.5", 0, 2},
      {"2G", 0, 2000000000u},
      // Beyond 32 bits once scaled: the largest value, not the low 32 bits.
      {"4G", 1, 0xFFFFFFFFu},
      {"5g", 1, 0xFFFFFFFFu},
  };
  for (const Row &row : rows)
    EXPECT_EQ(ToolConf_Power(row.text, row.binary), row.expected) << row.text << " binary " << row.binary;
}

TEST(ToolConfTree, CmpIgnoresCaseAndAcceptsANewlineAfterTheValue) {
  struct Row {
    const char *value;
    const char *name;
    int expected;
  };
  // The two sides are not alike. A newline ends the value, so "on\nx" matches "ON" whatever
  // follows it, but a newline in the name is an ordinary character that the value "ON" lacks.
  // Apart from that the lengths must agree, as "o" and "onn" show.
  const Row rows[] = {{"on", "ON", 1},  {"on\n", "ON", 1}, {"on\nx", "ON", 1}, {"o", "ON", 0},
                      {"onn", "ON", 0}, {"ON", "on\n", 0}, {"", "", 1},        {"\n", "", 1}};
  for (const Row &row : rows) EXPECT_EQ(ToolConf_Cmp(row.value, row.name), row.expected) << row.value;
}

TEST(ToolConfTree, TwoLevelOperationsMakeTheFirstTagAndItsChild) {
  Tree t = new_tree();
  // Even this lookup changes the tree: it makes A and an empty child table for it. B is not made,
  // yet the answer is the empty string and not null, so the result cannot tell an absent B from
  // one without a value.
  EXPECT_STREQ(ToolConf_LookupChild(t.get(), "A", "B"), "");
  ToolConf *a = ToolConf_FlatChild(t.get(), "A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ToolConf_NumberOfTags(a), 0);
  EXPECT_EQ(a->size, 16);
  EXPECT_STREQ(ToolConf_FlatLookup(t.get(), "A"), "");
  // The integer form does tell that B is absent, and returns the default.
  EXPECT_EQ(ToolConf_DLookupChildInt(t.get(), "A", "B", 42), 42);
  EXPECT_EQ(ToolConf_UpdateChildInt(t.get(), "A", "B", -12), 1);
  EXPECT_EQ(ToolConf_DLookupChildInt(t.get(), "A", "B", 42), -12);
  EXPECT_EQ(ToolConf_UpdateChild(t.get(), "A", "B", "0x20"), 1);
  // The value is kept as text and converted on each read, so "0x20" reads as 32 here and comes
  // back unchanged from the lookup below.
  EXPECT_EQ(ToolConf_DLookupChildInt(t.get(), "A", "B", 42), 32);
  EXPECT_STREQ(ToolConf_LookupChild(t.get(), "A", "B"), "0x20");
  // Tag A is one tag: a colon is part of it.
  ToolConf_UpdateChild(t.get(), "P:Q", "R", "1");
  EXPECT_NE(ToolConf_FlatChild(t.get(), "P:Q"), nullptr);
  EXPECT_EQ(ToolConf_FlatChild(t.get(), "P"), nullptr);
}

TEST(ToolConfTree, PathOfATableIsCutToTheBuffer) {
  Tree t = new_tree();
  // AddChild takes a whole path, makes the tables on the way and returns the innermost one, here
  // B's.
  ToolConf *b = ToolConf_AddChild(t.get(), "a:b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ToolConf_Parent(ToolConf_Parent(b)), t.get());
  char buffer[64];
  char *end = toolconf_path_of(b, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "A:B");
  // The result points at the terminating null, so a caller can append there or take the length
  // from it.
  EXPECT_EQ(end, buffer + 3);
  // Room for two characters and the null, so "A:B" is cut to "A:" and still terminated.
  char small[3];
  end = toolconf_path_of(b, small, sizeof small);
  EXPECT_STREQ(small, "A:");
  EXPECT_EQ(end, small + 2);
  toolconf_path_of(t.get(), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
}

TEST(ToolConfTree, CloneKeepsSlotPositionsDeletedMarksAndParents) {
  Tree t = new_tree();
  ToolConf_Add(t.get(), "A=1");
  ToolConf_Add(t.get(), "I=2");
  ToolConf_Add(t.get(), "S:T:U=deep");
  ToolConf_Delete(t.get(), "A");
  // The copy has to be a root of its own, because it is freed separately from the original.
  Tree copy(ToolConf_Clone(t.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent, nullptr);
  ASSERT_EQ(copy->size, t->size);
  // Each slot is compared with the one at the same index: the clone copies the table as it stands,
  // deleted markers included, and does not enter the tags afresh.
  for (int i = 0; i < t->size; ++i) {
    const ToolConfEntry &from = t->slots[i];
    const ToolConfEntry &to = copy->slots[i];
    if (!from.tag)
      EXPECT_EQ(to.tag, nullptr);
    else if (from.tag == kToolconfDeletedMarker)
      EXPECT_EQ(to.tag, kToolconfDeletedMarker);
    else {
      EXPECT_STREQ(to.tag, from.tag);
      // The same text at another address: each tree owns its tags, so freeing one leaves the other
      // whole. The deleted marker is the exception, being one shared address.
      EXPECT_NE(to.tag, from.tag);
    }
  }
  ToolConf *s = ToolConf_FlatChild(copy.get(), "S");
  ToolConf *tt = ToolConf_FlatChild(s, "T");
  // Parents must lead to tables of the copy; a link back to the original would make lookups climb
  // into the wrong tree.
  EXPECT_EQ(ToolConf_Parent(s), copy.get());
  EXPECT_EQ(ToolConf_Parent(tt), s);
  EXPECT_STREQ(ToolConf_Lookup(tt, "U"), "deep");
  ToolConf_Update(t.get(), "S:T:U=changed");
  EXPECT_STREQ(ToolConf_Lookup(tt, "U"), "deep");
  EXPECT_EQ(ToolConf_Clone(nullptr), nullptr);
}

TEST(ToolConfTree, DeepTreesAreFreedAndClonedWithoutRecursion) {
  Tree t = new_tree();
  ToolConf *level = t.get();
  // Each table is the child of the one before, 20000 levels deep. Cloning or freeing with one
  // nested call per level could run out of stack here.
  for (int i = 0; i < 20000; ++i) level = ToolConf_AddChild(level, "D");
  ASSERT_NE(level, nullptr);
  ToolConf_Add(level, "LEAF=1");
  Tree copy(ToolConf_Clone(t.get()));
  ASSERT_NE(copy, nullptr);
  ToolConf *walk = copy.get();
  // Stops at a missing level. Lookup on a null table gives null, so the check below then fails
  // without a crash.
  for (int i = 0; i < 20000 && walk; ++i) walk = ToolConf_FlatChild(walk, "D");
  EXPECT_STREQ(ToolConf_Lookup(walk, "LEAF"), "1");
}

TEST(ToolConfTree, EnumerationStopsAtTheFirstNonzeroAnswer) {
  Tree t = new_tree();
  ToolConf_Add(t.get(), "A=1");
  ToolConf_Add(t.get(), "I=2");  // slot 5, before A at 13
  int calls = 0;
  auto stop_at_first = [](ToolConf *, const char *tag, const char *value, ToolConf *, void *arg) {
    ++*static_cast<int *>(arg);
    return (std::string(tag) == "I" && std::string(value) == "2") ? 9 : 0;
  };
  // ToolConf_EnumerateTags only says whether the run reached its end, 1, or was stopped, 0. The
  // internal toolconf_enumerate below passes on the callback's own answer. A null table counts as
  // a run that reached its end.
  EXPECT_EQ(ToolConf_EnumerateTags(t.get(), stop_at_first, &calls), 0);
  EXPECT_EQ(calls, 1);
  calls = 0;
  EXPECT_EQ(toolconf_enumerate(t.get(), stop_at_first, &calls), 9);
  EXPECT_EQ(ToolConf_EnumerateTags(nullptr, stop_at_first, &calls), 1);
}

TEST(ToolConfTree, NewRejectsZeroSlotsAndRoundsUpToAPowerOfTwo) {
  EXPECT_EQ(ToolConf_New(0), nullptr);
  Tree t = new_tree(10);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->size, 16);
  // 1 is itself a power of two, so it is not rounded up.
  Tree one = new_tree(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->size, 1);
  ToolConf_Add(one.get(), "A");
  ToolConf_Add(one.get(), "B");  // a one-slot chain is full at once
  // Fourfold growth from 1 gives 4 slots, where A (1885 & 3 = 1) and B (1914 & 3 = 2) no longer
  // meet.
  EXPECT_EQ(one->size, 4);
  EXPECT_STREQ(ToolConf_Lookup(one.get(), "A"), "");
  EXPECT_STREQ(ToolConf_Lookup(one.get(), "B"), "");
  ToolConf_Reset(nullptr);
}

}  // namespace
}  // namespace toolconf_tree_test
