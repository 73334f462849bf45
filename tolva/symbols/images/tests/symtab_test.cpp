// Symbol tables: making them (and the one "$" table), their pools, source-file
// records, deleting them, and the exports that refuse a deleted table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbg_errors.h"
#include "llsym.h"
#include "tolva/symbols.h"
#include "symtab.h"
#include "symtab_tasks.h"
#include "toolbox_records.h"

namespace {

using symbols_test::ToolboxRecords;

TEST(SymTable, DollarTableIsMadeOnceOtherNamesEachTime) {
  ToolboxRecords records;
  Dbg_SymTable *dollar = records.new_table("$");
  ASSERT_NE(dollar, nullptr);
  EXPECT_EQ(records.new_table("$"), dollar);
  Dbg_SymTable *a = records.new_table("prog.elf");
  Dbg_SymTable *b = records.new_table("prog.elf");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // The names come back with the newest table first, so "$", made before the others, is last. Two
  // tables of one name are both kept.
  EXPECT_EQ(records.table_names(), (std::vector<std::string>{"prog.elf", "prog.elf", "$"}));
}

TEST(SymTable, EachProcessorHasOneHashTable) {
  ToolboxRecords records;
  Dbg_SymTable *hash = symtab_hash_table(records.state());
  ASSERT_NE(hash, nullptr);
  EXPECT_STREQ(hash->name, "#");
  EXPECT_EQ(symtab_hash_table(records.state()), hash);
  // Dbg_DeleteSymbols clears the handle it is given, so it gets a copy.
  Dbg_SymTable *handle = hash;
  ASSERT_EQ(Dbg_DeleteSymbols(records.state(), &handle), 0);
  Dbg_SymTable *again = symtab_hash_table(records.state());
  ASSERT_NE(again, nullptr);
  // One name in the list shows that the deleted table is gone and a new one took its place.
  // Comparing again with hash would prove nothing, as a freed address can be handed out once more.
  EXPECT_EQ(records.table_names(), std::vector<std::string>{"#"});
}

TEST(SymTable, MakingATableRegistersTheFinalisationOnce) {
  ToolboxRecords records;
  records.new_table("one");
  records.new_table("two");
  int entries = 0;
  // Counts the whole finalisation list, so the test also depends on nothing else in the set-up
  // registering an entry. A second entry would run the clean-up twice.
  for (DbgCallbackEntry *entry = records.controller()->on_finalise.head; entry; entry = entry->next) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(SymTable, NewTableStartsEmpty) {
  ToolboxRecords records;
  Dbg_SymTable *table = records.new_table("image.axf");
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(table->name, "image.axf");
  // The length leaves out the terminating null: "image.axf" has 9 characters.
  EXPECT_EQ(table->name_length, 9);
  EXPECT_EQ(table->image_time, -1);
  EXPECT_EQ(table->reference_count, 1);
  // With no search paths the tail points at the table's own head field, so the first path can be
  // appended in the same way as later ones. Copying a table record by value would break this.
  EXPECT_EQ(table->search_tail, &table->search_paths);
  EXPECT_EQ(table->areas.area_count, 0);
  EXPECT_EQ(table->load_region_count, 0);
  EXPECT_EQ(table->section_range_count, 0);
  EXPECT_EQ(table->release_hook, nullptr);
  ASSERT_NE(table->info, nullptr);
  EXPECT_EQ(table->info->entry, 0u);
  ASSERT_NE(table->llsyms, nullptr);
  EXPECT_EQ(Dbg_LLNSyms(table), 0);
  ASSERT_NE(table->data_breaks, nullptr);
  EXPECT_EQ(table->data_breaks->bucket_count, 17);
  // The areas are a member of the table, so the pointer returned lives no longer than the table
  // does.
  EXPECT_EQ(Dbg_ImageAreas(table), &table->areas);
}

struct PieceCase {
  uint32_t size;
  int pool;  // 0 small, 1 middle, 2 large
};

TEST(SymTable, PiecesComeZeroedFromThePoolOfTheirSize) {
  ToolboxRecords records;
  Dbg_SymTable *table = records.new_table("image");
  // The sizes sit on both sides of each boundary: 16 is the last size for the small pool and 256
  // the last for the middle one, while 17 and 257 go one pool up. 5000 stands for a clearly large
  // piece.
  const PieceCase cases[] = {{1, 0}, {16, 0}, {17, 1}, {256, 1}, {257, 2}, {5000, 2}};
  for (const PieceCase &c : cases) {
    uint8_t *piece = static_cast<uint8_t *>(symtab_alloc(table, c.size));
    ASSERT_NE(piece, nullptr);
    // The pool is read from the table after the allocation, so the check uses the block that is
    // current once the piece has been handed out.
    mempool *pool = c.pool == 0 ? table->small_pool : c.pool == 1 ? table->middle_pool : table->large_pool;
    const uint8_t *start = static_cast<const uint8_t *>(pool->data);
    EXPECT_TRUE(piece >= start && piece + c.size <= start + pool->size) << c.size;
    EXPECT_EQ(std::vector<uint8_t>(piece, piece + c.size), std::vector<uint8_t>(c.size, 0)) << c.size;
    // Dirties the piece after it has been checked. If the next piece from the same pool overlapped
    // it, as the 16 bytes after the 1-byte piece might, its zero check would fail.
    std::memset(piece, 0xEE, c.size);
  }
}

TEST(SymTable, DeletingUnlinksFreesAndClearsTheHandle) {
  ToolboxRecords records;
  Dbg_SymTable *first = records.new_table("one");
  Dbg_SymTable *second = records.new_table("two");
  // Set by hand so that the deletion has a last image to clear; otherwise Dbg_LastImage would
  // answer null for the wrong reason.
  records.task()->symbols.last_image = second;
  Dbg_SymTable *handle = second;
  EXPECT_EQ(Dbg_DeleteSymbols(records.state(), &handle), 0);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(Dbg_LastImage(records.state()), nullptr);
  EXPECT_EQ(records.table_names(), (std::vector<std::string>{"one"}));
  // The deleted table is refused by every export that takes a table.
  Dbg_SymTable *stale = second;
  // The pointer now refers to a deleted table, so these exports have to find out whether a table
  // is known before they use what it points to.
  EXPECT_EQ(Dbg_DeleteSymbols(records.state(), &stale), ErrMess_NoSuchSymTable);
  EXPECT_EQ(Dbg_ImageAreas(stale), nullptr);
  EXPECT_EQ(Dbg_LLNSyms(stale), 0);
  uint32_t address;
  const char *name;
  EXPECT_EQ(Dbg_GetLLSymbolInfo(stale, 0, &address, &name), ErrMess_NoSuchSymTable);
  // Dbg_AsmSym has no error code to return. For an unknown table it still gives a usable record,
  // here with width 4, so callers can read the result without a null check.
  EXPECT_EQ(Dbg_AsmSym(stale, 0x100)->width, 4);
  EXPECT_EQ(Dbg_Reload(records.state(), stale), ErrMess_NoSuchSymTable);
  EXPECT_EQ(Dbg_ImageAreas(first), &first->areas);
}

TEST(SymTable, UnknownTablesAndNullArguments) {
  ToolboxRecords records;
  Dbg_SymTable *none = nullptr;
  EXPECT_EQ(Dbg_DeleteSymbols(records.state(), &none), ErrMess_NoSuchSymTable);
  EXPECT_EQ(Dbg_ImageAreas(nullptr), nullptr);
  EXPECT_EQ(Dbg_LastImage(nullptr), nullptr);
  // No image has been read yet, which gives the same answer as a null state.
  EXPECT_EQ(Dbg_LastImage(records.state()), nullptr);
  EXPECT_EQ(Dbg_RelocateSymbols(records.state(), 0x8000), ErrMess_NotImplemented);
}

TEST(SymTable, DeletingTheDollarTableLetsANewOneBeMade) {
  ToolboxRecords records;
  Dbg_SymTable *dollar = records.new_table("$");
  Dbg_SymTable *handle = dollar;
  ASSERT_EQ(Dbg_DeleteSymbols(records.state(), &handle), 0);
  Dbg_SymTable *again = records.new_table("$");
  ASSERT_NE(again, nullptr);
  // The new table must also be the one found by the next request, so the deletion may not leave
  // the old pointer remembered anywhere.
  EXPECT_EQ(records.new_table("$"), again);
}

TEST(SymTable, ReleaseCallsTheHookWithTheSourceFiles) {
  ToolboxRecords records;
  Dbg_SymTable *table = records.new_table("image");
  Dbg_SourceFile *file = srcfile_new(table, "main.c");
  ASSERT_NE(file, nullptr);
  // Static because the hook is a plain function pointer: its lambda cannot capture, but it can
  // reach a static local. The reset below keeps a repeated run from passing on an old value.
  static Dbg_SourceFile *seen;
  seen = nullptr;
  table->release_hook = [](Dbg_SourceFile *files) { seen = files; };
  Dbg_SymTable *handle = table;
  ASSERT_EQ(Dbg_DeleteSymbols(records.state(), &handle), 0);
  // Only the pointer is compared. The source file belonged to the deleted table and must not be
  // read here.
  EXPECT_EQ(seen, file);
}

TEST(SymTable, SharedTableOutlivesItsFirstDeletion) {
  ToolboxRecords records;
  Dbg_SymTable *table = records.new_table("image");
  // Raises the count to 2, so the deletion below gives up one reference and leaves the table
  // usable. The handle is still cleared, which is why the test goes on with table.
  symtab_retain(table);
  Dbg_SymTable *handle = table;
  ASSERT_EQ(Dbg_DeleteSymbols(records.state(), &handle), 0);
  EXPECT_EQ(Dbg_ImageAreas(table), &table->areas);
  EXPECT_EQ(table->reference_count, 1);
  // Giving up the last reference does not take the count to 0. The contents are released, as the
  // null pool shows, and the record itself is returned with its count at 1 for the caller to pass
  // to symtab_free_record. Until that call its fields can still be read.
  Dbg_SymTable *emptied = symtab_release(table);
  EXPECT_EQ(emptied, table);
  EXPECT_EQ(table->reference_count, 1);
  EXPECT_EQ(table->small_pool, nullptr);
  symtab_free_record(table);
  EXPECT_EQ(Dbg_ImageAreas(table), nullptr);
}

// The extension is the single character after the dot with its case kept, or 0 when the name has
// none.
struct SourceNameCase {
  const char *given;
  const char *stored;
  char extension;
};

TEST(SourceFiles, NamesAreStoredInTheirParsedForm) {
  ToolboxRecords records;
  Dbg_SymTable *table = records.new_table("image");
  const SourceNameCase cases[] = {
      {"dir/main.c", "dir/main.c", 'c'}, {"C:\\work\\util.H", "C:\\work\\util.H", 'H'},
      {"start.s", "start.s", 's'},       {"<built-in>", "<built-in>", 0},
      {"README", "README", 0},
  };
  for (const SourceNameCase &c : cases) {
    Dbg_SourceFile *file = srcfile_new(table, c.given);
    ASSERT_NE(file, nullptr) << c.given;
    EXPECT_STREQ(file->name, c.stored);
    EXPECT_EQ(file->extension, uint8_t(c.extension)) << c.given;
    // A new record points at the shared operations for files without line information, so callers
    // can call through line_info without checking it for null.
    EXPECT_EQ(file->line_info, &kDbgNoLineInfo);
    // New records go to the head of the list, so each one is the head right after it is made.
    EXPECT_EQ(table->source_files, file);
  }
}

TEST(SourceFiles, FileWithoutLineInformationAnswersNoLine) {
  ToolboxRecords records;
  Dbg_SymTable *table = records.new_table("image");
  Dbg_SourceFile *file = srcfile_new(table, "a.c");
  const Dbg_LineInfoOps *ops = file->line_info;
  DbgLineInfoPos position = {};
  Dbg_AddressRange range = {};
  uint32_t address = 0;
  // The two translations report an error, while the range walk and the two yes-or-no questions
  // answer 0. The walk is given null pointers for its last arguments, which does no harm as there
  // is no range to report.
  EXPECT_EQ(ops->address_to_pos(records.state(), file, 0x8000, 1, &position, &range, 0), ErrMess_LineNotFound);
  EXPECT_EQ(ops->pos_to_address(records.state(), file, &position, &address), ErrMess_LineNotFound);
  EXPECT_EQ(ops->address_ranges(records.state(), file, 1, 10, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ops->holds_line(records.state(), file, 0), 0);
  EXPECT_EQ(ops->holds_address(records.state(), file, 0x8000), 0);
  // This operation is absent altogether, so a caller has to test the pointer before calling it.
  EXPECT_EQ(ops->declaration_file, nullptr);
}

TEST(SourceFiles, FindOrAddReusesOnlyRecordsWithoutReaderData) {
  ToolboxRecords records;
  Dbg_SymTable *table = records.new_table("image");
  // The third argument is the size of reader data to attach and the fourth forces a new record
  // when a reader owns the one found. With both 0 a record of the same name is simply reused.
  Dbg_SourceFile *plain = srcfile_find_or_add(table, "lib/io.c", 0, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(srcfile_find_or_add(table, "lib/io.c", 0, 0), plain);
  // A data size on a record without reader data reuses it.
  Dbg_SourceFile *with_data = srcfile_find_or_add(table, "lib/io.c", 24, 0);
  EXPECT_EQ(with_data, plain);
  ASSERT_NE(plain->reader_data, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t *>(plain->reader_data),
                                 static_cast<uint8_t *>(plain->reader_data) + 24),
            std::vector<uint8_t>(24, 0));
  // Again with a data size: that record has reader data, so a second one is made.
  Dbg_SourceFile *second = srcfile_find_or_add(table, "lib/io.c", 8, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, plain);
  EXPECT_STREQ(second->name, "lib/io.c");
  // Forced on a record a reader owns: another record.
  second->flags |= DbgSourceFile_ReaderOwned;
  // Clearing the data leaves the owner flag as the only thing that sets this record apart, so the
  // next call tests the flag together with force.
  second->reader_data = nullptr;
  Dbg_SourceFile *forced = srcfile_find_or_add(table, "lib/io.c", 0, 1);
  EXPECT_NE(forced, second);
  EXPECT_EQ(forced->reader_data, nullptr);
  // Without data size or force the newest record of the name is found.
  EXPECT_EQ(srcfile_find_or_add(table, "lib/io.c", 0, 0), forced);
}

TEST(SourceFiles, ManyFilesKeepTheirOrderAndIdentity) {
  ToolboxRecords records;
  Dbg_SymTable *table = records.new_table("image");
  const int kFiles = 3000;
  // Spreads the files over seven directories by i % 7: file 7 is src/part0/file7.c and file 42 is
  // src/part0/file42.c. The names used below depend on this.
  auto name_of = [](int i) { return "src/part" + std::to_string(i % 7) + "/file" + std::to_string(i) + ".c"; };
  std::vector<Dbg_SourceFile *> made;
  for (int i = 0; i < kFiles; ++i) {
    made.push_back(srcfile_find_or_add(table, name_of(i).c_str(), 0, 0));
    ASSERT_NE(made.back(), nullptr);
  }
  // Asked again, in another order, each name gives its own record and
  // nothing is added.
  for (int k = 0; k < kFiles; ++k) {
    // 1543 and 3000 share no factor, so k * 1543 mod 3000 reaches every index once in a scattered
    // order: 0, 1543, 86, 1629 and so on.
    int i = int((k * 1543L) % kFiles);
    EXPECT_EQ(srcfile_find_or_add(table, name_of(i).c_str(), 0, 0), made[i]) << name_of(i);
  }
  // A name differing only in case is another file.
  Dbg_SourceFile *upper = srcfile_find_or_add(table, "src/part0/FILE7.c", 0, 0);
  EXPECT_NE(upper, made[7]);
  EXPECT_STREQ(upper->name, "src/part0/FILE7.c");
  // A second record of a name (made without searching) is the one found.
  Dbg_SourceFile *again = srcfile_new(table, name_of(42).c_str());
  EXPECT_NE(again, made[42]);
  EXPECT_EQ(srcfile_find_or_add(table, name_of(42).c_str(), 0, 0), again);
  // The list holds every record once, newest first.
  std::vector<Dbg_SourceFile *> list;
  for (Dbg_SourceFile *f = table->source_files; f; f = f->next) list.push_back(f);
  // The 3000 files plus upper and again. A record added by one of the repeated lookups would show
  // up here as a larger count.
  ASSERT_EQ(list.size(), size_t(kFiles + 2));
  EXPECT_EQ(list[0], again);
  EXPECT_EQ(list[1], upper);
  // With two later records in front, made[i] is at 3001 - i: made[2999] at index 2 and made[0] at
  // 3001, the end.
  for (int i = 0; i < kFiles; ++i) EXPECT_EQ(list[size_t(kFiles + 1 - i)], made[i]) << i;

  // A list cut back by hand to its ten oldest records is searched as it
  // stands: a record behind the cut is not found.
  Dbg_SourceFile *whole = table->source_files;
  // made[9] heads the ten oldest records, made[9] down to made[0]. The head is changed without
  // telling the lookup, so whatever it remembers about the longer list must not be used for an
  // answer.
  table->source_files = made[9];
  EXPECT_EQ(srcfile_find_or_add(table, name_of(3).c_str(), 0, 0), made[3]);
  Dbg_SourceFile *fresh = srcfile_find_or_add(table, name_of(2000).c_str(), 0, 0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, made[2000]);
  // The new record is linked in front of the shortened list, so the older records stay reachable
  // through it.
  EXPECT_EQ(fresh->next, made[9]);
  EXPECT_EQ(srcfile_find_or_add(table, name_of(2000).c_str(), 0, 0), fresh);
  // Put back whole, the list gives the newest record of a name again.
  table->source_files = whole;
  free(fresh);
  // The lookup has to notice that the head changed again; an answer remembered from the shortened
  // list would be the freed record.
  EXPECT_EQ(srcfile_find_or_add(table, name_of(2000).c_str(), 0, 0), made[2000]);
  EXPECT_EQ(srcfile_find_or_add(table, name_of(42).c_str(), 0, 0), again);
}

// Only the first length characters of text count, and they need not end in a null: "main.c and
// more" with length 6 is read as main.c and gives main.
struct BaseNameCase {
  const char *text;
  int length;
  const char *base;
};

TEST(SourceFiles, BaseNameOfACompileUnit) {
  // Directories are cut at either kind of slash and the extension is dropped, while a name with
  // neither comes back whole.
  const BaseNameCase cases[] = {
      {"src/dir/prog.c", 14, "prog"},
      {"C:\\work\\unit.s", 14, "unit"},
      {"lib.o", 5, "lib"},
      {"main.c and more", 6, "main"},
      {"plain", 5, "plain"},
  };
  for (const BaseNameCase &c : cases) {
    char buffer[64];
    // The base name is built in the caller's buffer, so each case uses its own and compares the
    // result before it goes out of scope.
    EXPECT_STREQ(symtab_base_name(c.text, c.length, buffer, sizeof buffer), c.base) << c.text;
  }
}

}  // namespace
