// The symbol tables of tasks: a copied task shares the source's image list
// (or only the base image), either task may be deleted first, and a task
// deleted and made anew keeps nothing of the old one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_errors.h"
#include "llsym.h"
#include "tolva/symbols.h"
#include "symtab.h"
#include "symtab_tasks.h"
#include "test_images.h"
#include "target_records.h"
#include "tolva/target.h"
#include "toolbox_records.h"

namespace {

using namespace symbols_test;

// Replacements for count_discard and report_pc that touch no record, so a state works whose
// kind_data does not point at a ToolboxRecords.
int no_calls(DbgProcessorState *) { return 0; }
uint32_t pc_zero(DbgProcessorState *) { return 0; }

// A task copied from another, deleted when the test ends.
class TaskCopy {
 public:
  TaskCopy(DbgProcessorState *source, int share) {
    // A constructor cannot use ASSERT_EQ, so the result is kept for the test to check. state_
    // starts null, which leaves remove() nothing to do when no state was made.
    result_ = Dbg_CreateTask(&state_, source, share);
    // The fixture's own operations read its record through the kind data,
    // which a copy does not take.
    if (state_) {
      state_->ops.discard_calls = no_calls;
      state_->ops.current_pc = pc_zero;
    }
  }
  ~TaskCopy() { remove(); }
  TaskCopy(const TaskCopy &) = delete;
  TaskCopy &operator=(const TaskCopy &) = delete;

  int result() const { return result_; }
  DbgProcessorState *state() const { return state_; }
  // Tests call this early to look at reference counts after the deletion. Clearing state_ makes
  // the destructor's later call do nothing; state() gives null from then on.
  void remove() {
    if (state_) Dbg_DeleteTask(state_);
    state_ = nullptr;
  }

 private:
  DbgProcessorState *state_ = nullptr;
  int result_ = -1;
};

// The pointers come back in list order, so the comparisons below check the order of the tables as
// well as which ones are held.
std::vector<Dbg_SymTable *> tables_of(const DbgProcessorState *state) {
  std::vector<Dbg_SymTable *> tables;
  for (const DbgImageNode *node = symtab_task_tables(state); node; node = node->next) tables.push_back(node->table);
  return tables;
}

// The fixture's task holds the base image ("$"), the processor's "#" table
// and one loaded image, newest first.
class TaskTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order of these three steps gives the list its order. The last assertion pins it, because
    // the tests take {image, hash, base} as the source's starting point.
    base = records.new_table("$");
    ASSERT_NE(base, nullptr);
    hash = symtab_hash_table(records.state());
    ASSERT_NE(hash, nullptr);
    ASSERT_EQ(Dbg_LoadFile(records.state(), file.path(), &image), 0);
    ASSERT_EQ(tables_of(records.state()), (std::vector<Dbg_SymTable *>{image, hash, base}));
  }

  ToolboxRecords records;
  // Written while the fixture is constructed, so the file is there when SetUp loads it.
  ScratchFile file{"task.elf", elf_of(small_program(ByteOrder::little))};
  Dbg_SymTable *base = nullptr;
  Dbg_SymTable *hash = nullptr;
  Dbg_SymTable *image = nullptr;
};

TEST_F(TaskTables, CopySharingImagesHoldsEveryTableOfTheSource) {
  TaskCopy copy(records.state(), 1);
  ASSERT_EQ(copy.result(), 0);
  EXPECT_EQ(tables_of(copy.state()), (std::vector<Dbg_SymTable *>{image, hash, base}));
  // The fixture's task holds each table once, so one sharing copy takes the count from one to two.
  for (Dbg_SymTable *table : {image, hash, base}) EXPECT_EQ(table->reference_count, 2) << table->name;
  EXPECT_EQ(copy.state()->symbols.own_table, hash);
  // The image is shared, but the record of which image was loaded last is not copied.
  EXPECT_EQ(Dbg_LastImage(copy.state()), nullptr);
  uint32_t address = 0;
  // One match, at the address small_program gives to main: lookups through the copy reach the
  // shared image.
  EXPECT_EQ(llsym_lookup_all(copy.state(), "main", &address), 1);
  EXPECT_EQ(address, 0x8000u);
  // Deleted by hand so that the counts can be compared while the source still lives.
  copy.remove();
  for (Dbg_SymTable *table : {image, hash, base}) EXPECT_EQ(table->reference_count, 1) << table->name;
  EXPECT_EQ(tables_of(records.state()), (std::vector<Dbg_SymTable *>{image, hash, base}));
  EXPECT_EQ(Dbg_LastImage(records.state()), image);
}

TEST_F(TaskTables, CopyWithoutSharingHoldsOnlyTheBaseImage) {
  TaskCopy copy(records.state(), 0);
  ASSERT_EQ(copy.result(), 0);
  EXPECT_EQ(tables_of(copy.state()), std::vector<Dbg_SymTable *>{base});
  EXPECT_EQ(base->reference_count, 2);
  EXPECT_EQ(image->reference_count, 1);
  EXPECT_EQ(hash->reference_count, 1);
  // The source's "#" table is not the copy's: the copy makes its own.
  EXPECT_EQ(copy.state()->symbols.own_table, nullptr);
  // Asking the copy for its "#" table makes a new one, which must differ from the source's.
  Dbg_SymTable *own = symtab_hash_table(copy.state());
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, hash);
  uint32_t address = 0;
  // No match, because the image that defines main is not in the copy's list.
  EXPECT_EQ(llsym_lookup_all(copy.state(), "main", &address), 0);
  copy.remove();
  EXPECT_EQ(base->reference_count, 1);
  // The copy was the one holder of this table, so it goes with the task, while base only drops
  // back to one holder.
  EXPECT_EQ(Dbg_ImageAreas(own), nullptr);
}

TEST_F(TaskTables, EitherOfTwoSharingTasksMayBeDeletedFirst) {
  for (bool older_first : {true, false}) {
    SCOPED_TRACE(older_first ? "older copy first" : "newer copy first");
    TaskCopy older(records.state(), 1);
    ASSERT_EQ(older.result(), 0);
    // Copied from the older copy, not from the fixture's task, so the second case deletes a copy
    // before the copy it was made from.
    TaskCopy newer(older.state(), 1);
    ASSERT_EQ(newer.result(), 0);
    // Three holders: the fixture's task, older and newer. Each removal below takes one away.
    EXPECT_EQ(image->reference_count, 3);
    TaskCopy &first = older_first ? older : newer;
    TaskCopy &second = older_first ? newer : older;
    first.remove();
    EXPECT_EQ(image->reference_count, 2);
    EXPECT_EQ(tables_of(second.state()), (std::vector<Dbg_SymTable *>{image, hash, base}));
    uint32_t address = 0;
    EXPECT_EQ(llsym_lookup_all(second.state(), "counter", &address), 1);
    EXPECT_EQ(address, 0x9000u);
    second.remove();
    for (Dbg_SymTable *table : {image, hash, base}) EXPECT_EQ(table->reference_count, 1) << table->name;
    // Both copies are gone, yet the image still has its areas because the fixture's task holds it.
    EXPECT_NE(Dbg_ImageAreas(image), nullptr);
  }
}

TEST_F(TaskTables, TableDeletedFromOneTaskStaysWithTheOther) {
  TaskCopy copy(records.state(), 1);
  ASSERT_EQ(copy.result(), 0);
  // Dbg_DeleteSymbols takes the address of a handle, so it gets a local one and the fixture's hash
  // stays usable in the comparisons below.
  Dbg_SymTable *handle = hash;
  ASSERT_EQ(Dbg_DeleteSymbols(copy.state(), &handle), 0);
  // The deleted table was the copy's "#" table, so own_table must be cleared here but stay set in
  // the source.
  EXPECT_EQ(copy.state()->symbols.own_table, nullptr);
  EXPECT_EQ(records.state()->symbols.own_table, hash);
  EXPECT_EQ(hash->reference_count, 1);
  EXPECT_EQ(tables_of(copy.state()), (std::vector<Dbg_SymTable *>{image, base}));
  EXPECT_EQ(tables_of(records.state()), (std::vector<Dbg_SymTable *>{image, hash, base}));
}

TEST_F(TaskTables, TaskMadeAfterADeletedOneKeepsNothingOfIt) {
  for (int share : {0, 1}) {
    SCOPED_TRACE(share ? "sharing images" : "not sharing images");
    TaskCopy copy(records.state(), share);
    ASSERT_EQ(copy.result(), 0);
    ImageSpec described = small_program(ByteOrder::little);
    // Added before the loops below, so it moves with the rest, from 0x8004 to 0x18004. The copy's
    // stack_chunks is expected to become 1 through this symbol.
    described.symbols.push_back(testkit::image::Symbol{"_Stack_DeallocateChunks", 0x8004, 0, ".text", true,
                                                       testkit::image::SymbolType::function});
    // Moving the program by 0x10000 keeps it clear of the fixture's image, which a sharing copy
    // holds as well.
    for (testkit::image::Section &section : described.sections) section.address += 0x10000;
    for (testkit::image::Symbol &symbol : described.symbols) symbol.value += 0x10000;
    described.entry += 0x10000;
    ScratchFile other("task_other.elf", elf_of(described));
    Dbg_SymTable *loaded = nullptr;
    ASSERT_EQ(Dbg_LoadFile(copy.state(), other.path(), &loaded), 0);
    EXPECT_EQ(Dbg_LastImage(copy.state()), loaded);
    EXPECT_EQ(copy.state()->task->symbols.stack_chunks, 1);
    // The moved start of .text: 0x8000 + 0x10000.
    EXPECT_EQ(copy.state()->task->symbols.image_ro_base, 0x18000u);
    copy.remove();
    // The image was loaded into the copy alone, so no other task keeps it after the deletion.
    EXPECT_EQ(Dbg_ImageAreas(loaded), nullptr);

    // Made from the same source as the deleted copy. The 1 and the 0x18000 seen above must read as
    // zero again.
    TaskCopy next(records.state(), share);
    ASSERT_EQ(next.result(), 0);
    EXPECT_EQ(Dbg_LastImage(next.state()), nullptr);
    EXPECT_EQ(next.state()->task->symbols.stack_chunks, 0);
    EXPECT_EQ(next.state()->task->symbols.image_ro_base, 0u);
    std::vector<Dbg_SymTable *> expected =
        share ? std::vector<Dbg_SymTable *>{image, hash, base} : std::vector<Dbg_SymTable *>{base};
    EXPECT_EQ(tables_of(next.state()), expected);
    // Loading into the copy must leave the source's own last image as it was.
    EXPECT_EQ(Dbg_LastImage(records.state()), image);
  }
}

}  // namespace
