// Loading images onto the scripted agent: target memory, the task's records,
// the client's image-load procedures, overlaps between images, reloading,
// reading symbols only, and loads that fail without harming the toolbox.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "controller_internal.h"
#include "dbg_errors.h"
#include "image_areas.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "llsym.h"
#include "memory_cache.h"
#include "rdi_info.h"
#include "sample_image.h"
#include "symtab_tasks.h"
#include "test_images.h"
#include "target_records.h"
#include "tolva/target.h"
#include "toolbox_records.h"

namespace image_load_test {
namespace {

using namespace symbols_test;
using testkit::image::QifOptions;
using testkit::image::Section;
using testkit::image::Symbol;
using testkit::image::SymbolType;

// Holds one entry per notice in order of arrival, without merging repeats, so a table told of
// twice appears twice.
struct LoadNotices {
  std::vector<Dbg_SymTable *> tables;
};

// The argument is the pointer given to Dbg_OnImageLoad, handed back unchanged with each notice.
void note_load(DbgProcessorState *, void *arg, Dbg_SymTable *table) {
  static_cast<LoadNotices *>(arg)->tables.push_back(table);
}

// An image of one code section of `size` bytes at `address`.
ImageSpec one_section(uint32_t address, uint32_t size, const std::string &symbol) {
  // The section covers address up to but not including address + size, which is what the overlap
  // tests build on. The symbol sits on the first byte, so looking it up tells whether this image's
  // table is still there.
  ImageSpec described;
  described.entry = address;
  described.sections.push_back(Section{".text", address, Bytes(size, 0xA5), true, false, 0});
  described.symbols.push_back(Symbol{symbol, address, 0, ".text", true, SymbolType::function});
  return described;
}

class ImageLoad : public ::testing::Test {
 protected:
  // Registered before the test body runs, so the first load is already noted. Tests that build a
  // toolbox of their own send nothing to these notices.
  void SetUp() override { ASSERT_EQ(Dbg_OnImageLoad(records.state(), note_load, &notices), 0); }

  // Counts calls of every kind, so 0 means that the target was not spoken to at all.
  size_t agent_calls() { return records.agent().log().records().size(); }

  ToolboxRecords records;
  LoadNotices notices;
};

TEST_F(ImageLoad, ImageIsWrittenToTargetMemoryInBlocks) {
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    SCOPED_TRACE(order == ByteOrder::big ? "big-endian" : "little-endian");
    ToolboxRecords target(order == ByteOrder::big ? DbgOrder_Big : DbgOrder_Little);
    // With blocks of 16 bytes the first area of 24 has to go out in two writes.
    target.task()->download_block_size = 16;
    ScratchFile file("load.elf", elf_of(small_program(order)));
    Dbg_SymTable *table = nullptr;
    ASSERT_EQ(Dbg_LoadFile(target.state(), file.path(), &table), 0);
    ASSERT_NE(table, nullptr);
    Bytes expected_low = text_bytes();
    Bytes rodata = rodata_bytes();
    // The code and the constants follow each other without a gap and form one area, so they are
    // compared as a single run of 24 bytes.
    expected_low.insert(expected_low.end(), rodata.begin(), rodata.end());
    EXPECT_EQ(target.agent().load_bytes(0x8000, 24), expected_low);
    EXPECT_EQ(target.agent().load_bytes(0x9000, 8), data_bytes());
    std::vector<std::pair<uint32_t, uint32_t>> written;
    for (const testkit::CallRecord &record : target.agent().log().records_of("RDI_Write"))
      written.emplace_back(record.args[0], record.args[1]);
    // The 24 bytes at 0x8000 go out as 16 and 8, and the second area starts a write of its own.
    // Only 8 bytes are written at 0x9000, since the zero-initialised rest of that area has no
    // bytes in the file.
    EXPECT_EQ(written, (std::vector<std::pair<uint32_t, uint32_t>>{{0x8000, 16}, {0x8010, 8}, {0x9000, 8}}));
    EXPECT_EQ(Dbg_LastImage(target.state()), table);
    EXPECT_EQ(target.state()->program_state, DbgState_Loaded);
    // Whatever the toolbox keeps about the previous program is discarded once for a load, not once
    // for each area or block.
    EXPECT_EQ(target.discard_calls, 1);
    EXPECT_EQ(target.task()->symbols.image_ro_base, 0x8000u);
    EXPECT_EQ(target.task()->symbols.stack_chunks, 0);
    // Both marks are set back when the load ends, so later calls do not find a load still under
    // way.
    EXPECT_EQ(target.state()->symbols.loading, 0);
    EXPECT_EQ(target.state()->long_operation, 0);
  }
}

TEST_F(ImageLoad, ClientIsToldOfEveryLoad) {
  ScratchFile file("told.elf", elf_of(small_program(ByteOrder::little)));
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(Dbg_LoadFile(records.state(), file.path(), &table), 0);
  // The whole list is compared, so a second notice for the same load would fail here too.
  EXPECT_EQ(notices.tables, std::vector<Dbg_SymTable *>{table});
}

// This kind of image carries its 128-byte header into memory. The code is linked for 0x8080 and
// the header goes just below it: 0x8080 - 128 = 0x8000.
TEST_F(ImageLoad, QifImageWithItsHeaderIsLoaded) {
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    ToolboxRecords target(order == ByteOrder::big ? DbgOrder_Big : DbgOrder_Little);
    ImageSpec described;
    described.order = order;
    described.entry = 0x8080;
    described.sections = {Section{".text", 0x8080, text_bytes(), true, false, 0}};
    described.symbols = {Symbol{"main", 0x8080, 0, ".text", true, SymbolType::function}};
    Bytes bytes = qif_of(described, QifOptions{});
    ScratchFile file("load.qif", bytes);
    Dbg_SymTable *table = nullptr;
    ASSERT_EQ(Dbg_LoadFile(target.state(), file.path(), &table), 0);
    // The expected bytes come from the file itself, because the header is loaded exactly as it
    // stands there.
    EXPECT_EQ(target.agent().load_bytes(0x8000, 128), Bytes(bytes.begin(), bytes.begin() + 128));
    EXPECT_EQ(target.agent().load_bytes(0x8080, 16), text_bytes());
    EXPECT_EQ(table->areas.header_loaded, 1);
    EXPECT_EQ(table->info->entry, 0x8080u);
  }
}

TEST_F(ImageLoad, ImageWithoutEntryIsKeptWithAWarning) {
  ImageSpec described = small_program(ByteOrder::little);
  described.has_entry = false;
  ScratchFile file("noentry.elf", elf_of(described));
  Dbg_SymTable *table = nullptr;
  // This result is a warning: unlike other nonzero results it comes with a table, the image
  // becomes the last one and its bytes are in memory. A caller must not take every nonzero result
  // for a failed load.
  EXPECT_EQ(Dbg_LoadFile(records.state(), file.path(), &table), ErrMess_NoEntryPoint);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Dbg_LastImage(records.state()), table);
  EXPECT_EQ(records.agent().load_bytes(0x9000, 8), data_bytes());
}

TEST_F(ImageLoad, StackChunksSymbolIsRecordedInTheTask) {
  ImageSpec described = small_program(ByteOrder::little);
  // The task's mark depends on this symbol name being present in the image; the block test above
  // checks that it stays 0 without it.
  described.symbols.push_back(Symbol{"_Stack_DeallocateChunks", 0x8004, 0, ".text", true, SymbolType::function});
  ScratchFile file("chunks.elf", elf_of(described));
  // The out pointer may be null when the caller has no use for the table.
  ASSERT_EQ(Dbg_LoadFile(records.state(), file.path(), nullptr), 0);
  EXPECT_EQ(records.task()->symbols.stack_chunks, 1);
}

TEST_F(ImageLoad, NullPathWithoutALastImageIsRefused) {
  Dbg_SymTable *table = nullptr;
  EXPECT_EQ(Dbg_LoadFile(records.state(), nullptr, &table), ErrMess_FileNotFound);
  // The refusal comes before anything of the current program is discarded.
  EXPECT_EQ(records.discard_calls, 0);
}

TEST_F(ImageLoad, NullPathLoadsTheLastImageAgain) {
  ScratchFile file("again.elf", elf_of(small_program(ByteOrder::little)));
  Dbg_SymTable *first = nullptr;
  ASSERT_EQ(Dbg_LoadFile(records.state(), file.path(), &first), 0);
  Dbg_SymTable *second = nullptr;
  // A null path stands for the file of the last image, which is why the scratch file must still
  // exist here.
  ASSERT_EQ(Dbg_LoadFile(records.state(), nullptr, &second), 0);
  ASSERT_NE(second, nullptr);
  // The new table covers the old one's areas, so the old one went.
  EXPECT_EQ(records.image_table_names(), std::vector<std::string>{file.path()});
  // The first table went with the second load, and asking for its areas now answers null.
  EXPECT_EQ(Dbg_ImageAreas(first), nullptr);
  EXPECT_EQ(Dbg_LastImage(records.state()), second);
}

// A file that is missing or is no image, loaded or read for its symbols,
// changes nothing: the images already there stay, the breakpoints stay set,
// the target hears nothing and the program can go on as it could.
TEST_F(ImageLoad, FileThatCannotBeUsedChangesNothing) {
  ScratchFile loaded("loaded.elf", elf_of(small_program(ByteOrder::little)));
  Dbg_SymTable *before = nullptr;
  ASSERT_EQ(Dbg_LoadFile(records.state(), loaded.path(), &before), 0);
  // At 100 bytes this is long enough for a file header, so it is refused for its content and not
  // for its length.
  ScratchFile garbage("garbage.elf", Bytes(100, 'g'));
  using Entry = int (*)(DbgProcessorState *, const char *, Dbg_SymTable **);
  struct Case {
    const char *name;
    Entry entry;
    const char *path;
    int result;
  };
  const Case cases[] = {
      {"load of a missing file", Dbg_LoadFile, "symbols_no_such_file.elf", ErrMess_FileNotFound},
      {"load of no image", Dbg_LoadFile, garbage.path(), ErrMess_BadQIF},
      {"symbols of a missing file", Dbg_ReadSymbols, "symbols_no_such_file.elf", ErrMess_FileNotFound},
      {"symbols of no image", Dbg_ReadSymbols, garbage.path(), ErrMess_BadQIF},
  };
  // The breakpoint is set after the first load, so any lifting during the failed calls would show
  // in its lift count or in the agent's log.
  DbgPointInstance *breakpoint = records.set_breakpoint(0x8000);
  // The successful load and the setting of the breakpoint left their own traces. Clearing them
  // here lets the checks after the loop stand for the four failing calls alone.
  notices.tables.clear();
  records.agent().log().clear();
  const int discards_before = records.discard_calls;
  // A finished load leaves the state Loaded and one that fails halfway leaves it Stopped, so
  // Waiting can remain only if the state was not touched.
  records.state()->program_state = DbgState_Waiting;
  for (const Case &c : cases) {
    Dbg_SymTable *table = nullptr;
    EXPECT_EQ(c.entry(records.state(), c.path, &table), c.result) << c.name;
    EXPECT_EQ(table, nullptr) << c.name;
    EXPECT_EQ(records.state()->program_state, DbgState_Waiting) << c.name;
  }
  EXPECT_EQ(records.discard_calls, discards_before);
  EXPECT_EQ(agent_calls(), 0u);
  EXPECT_EQ(breakpoint->lift_count, 0);
  // The point is still set on the agent itself, not merely in the toolbox's records.
  EXPECT_EQ(records.agent().points().size(), 1u);
  EXPECT_TRUE(notices.tables.empty()) << "the client heard of no image";
  EXPECT_EQ(records.image_table_names(), std::vector<std::string>{loaded.path()});
  EXPECT_EQ(Dbg_LastImage(records.state()), before);
}

TEST_F(ImageLoad, BreakpointsAreSuspendedForTheLoadAndReinstatedAfterIt) {
  DbgPointInstance *breakpoint = records.set_breakpoint(0x8004);
  ScratchFile file("points.elf", elf_of(small_program(ByteOrder::little)));
  // Setting the breakpoint was logged as well; after clearing, the counts below belong to the
  // load.
  records.agent().log().clear();
  ASSERT_EQ(Dbg_LoadFile(records.state(), file.path(), nullptr), 0);
  // The point is cleared once for the whole load and set once after it, not once for each block
  // written.
  EXPECT_EQ(records.agent().log().count_of("RDI_ClearBreak"), 1u);
  EXPECT_EQ(records.agent().log().count_of("RDI_SetBreak"), 1u);
  EXPECT_EQ(breakpoint->lift_count, 0);
  ASSERT_EQ(records.agent().points().size(), 1u);
  EXPECT_EQ(records.agent().points()[0].address, 0x8004u);
  // The program's own instruction is in memory under the point.
  const Bytes text = text_bytes();
  // Had the point stayed in place during the load, the new code and the bytes saved under the
  // point could have been mixed up. Here the memory shows bytes 4 to 7 of .text.
  EXPECT_EQ(records.agent().load_bytes(0x8004, 4), Bytes(text.begin() + 4, text.begin() + 8));
}

TEST_F(ImageLoad, RefusedWriteFailsTheLoadAndReinstatesBreakpoints) {
  DbgPointInstance *breakpoint = records.set_breakpoint(0x8000);
  // Only the second area is refused, so the load fails after the code at 0x8000 has already been
  // written.
  records.agent().add_unwritable_range(0x9000, 8);
  ScratchFile file("refused.elf", elf_of(small_program(ByteOrder::little)));
  Dbg_SymTable *table = nullptr;
  // The agent's own error comes back to the caller unchanged.
  EXPECT_EQ(Dbg_LoadFile(records.state(), file.path(), &table), RDIError_DataAbort);
  EXPECT_EQ(table, nullptr);
  EXPECT_TRUE(records.image_table_names().empty());
  EXPECT_EQ(Dbg_LastImage(records.state()), nullptr);
  // Part of the old program has been overwritten by now, so the state becomes Stopped. A file that
  // cannot be used at all leaves the state alone, because nothing was written.
  EXPECT_EQ(records.state()->program_state, DbgState_Stopped);
  EXPECT_EQ(breakpoint->lift_count, 0);
  EXPECT_EQ(records.agent().points().size(), 1u);
  EXPECT_TRUE(notices.tables.empty());
  // The toolbox loads a sound image afterwards.
  ScratchFile good("good.elf", elf_of(one_section(0xC000, 8, "other")));
  EXPECT_EQ(Dbg_LoadFile(records.state(), good.path(), &table), 0);
}

TEST_F(ImageLoad, FileCutInItsDebugAreaFailsAfterTheTableWasMade) {
  ImageSpec described;
  described.entry = 0x8080;
  described.sections = {Section{".text", 0x8080, text_bytes(), true, false, 0}};
  described.symbols = {Symbol{"main", 0x8080, 0, ".text", true, SymbolType::function}};
  Bytes bytes = qif_of(described, QifOptions{});
  // The header takes 128 bytes and the code 16, so 144 bytes are enough for what goes into memory.
  // Cutting at 150 keeps the code whole and leaves only 6 bytes of what follows, so the load gets
  // well under way before it fails.
  bytes.resize(150);
  ScratchFile file("cut.qif", bytes);
  Dbg_SymTable *table = nullptr;
  EXPECT_EQ(Dbg_LoadFile(records.state(), file.path(), &table), ErrMess_FileTooShort);
  EXPECT_EQ(table, nullptr);
  // The table that had been made must be taken out again, and the caller gets no pointer to it.
  EXPECT_TRUE(records.image_table_names().empty());
  EXPECT_EQ(records.state()->program_state, DbgState_Stopped);
}

// The client's other thread stops the load while the target hears of it;
// the load gives up after the first piece it writes, and Dbg_Stop itself
// answers 0 without a word to the target.
TEST_F(ImageLoad, StopFromAnotherThreadAbandonsTheLoad) {
  // With this feature the toolbox tells the target of the load through RDI_Info, which gives the
  // test a fixed moment in the middle of the load at which to stop it.
  records.state()->capabilities.features |= DbgFeature_ImageNotify;
  DbgProcessorState *state = records.state();
  // Starts at -1 so that a 0 afterwards proves that Dbg_Stop ran and returned.
  int stop_result = -1;
  records.agent().on_info(RDIInfo_ImageLoaded, [state, &stop_result](const testkit::InfoRequest &) {
    std::thread client([state, &stop_result] { stop_result = Dbg_Stop(state); });
    // Waiting for the thread here ensures that the stop request is in place before the load goes
    // on, so the result does not depend on timing. It also means that Dbg_Stop must not wait for
    // the load, or neither would ever finish.
    client.join();
    return 0;
  });
  ScratchFile file("stopped.elf", elf_of(small_program(ByteOrder::little)));
  Dbg_SymTable *table = nullptr;
  EXPECT_EQ(Dbg_LoadFile(records.state(), file.path(), &table), ErrMess_Interrupted);
  EXPECT_EQ(stop_result, 0);
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(Dbg_LastImage(records.state()), nullptr);
  // The request is used up by the load it stopped; if it stayed set, the next load would be
  // abandoned as well.
  EXPECT_EQ(records.state()->stop_requested, 0);
  EXPECT_EQ(records.state()->long_operation, 0);
  // A full load of this image needs at least two writes, one for each area, so a single write
  // shows that it stopped early.
  EXPECT_EQ(records.agent().log().count_of("RDI_Write"), 1u);
  // The one call is the notice of the load; Dbg_Stop added none of its own.
  EXPECT_EQ(records.agent().log().count_of("RDI_Info"), 1u);
  // The next load runs to the end.
  records.agent().on_info(RDIInfo_ImageLoaded, [](const testkit::InfoRequest &) { return 0; });
  EXPECT_EQ(Dbg_LoadFile(records.state(), file.path(), &table), 0);
  EXPECT_EQ(Dbg_LastImage(records.state()), table);
}

TEST_F(ImageLoad, TargetHearsOfTheLoadOnlyWhenItAsks) {
  ScratchFile file("notice.elf", elf_of(small_program(ByteOrder::little)));
  ASSERT_EQ(Dbg_LoadFile(records.state(), file.path(), nullptr), 0);
  EXPECT_EQ(records.agent().log().count_of("RDI_Info"), 0u);
  records.state()->capabilities.features |= DbgFeature_ImageNotify;
  // The agent is given an answer before the feature is used, so that the notice itself succeeds.
  records.agent().answer_info(RDIInfo_ImageLoaded, 0);
  ASSERT_EQ(Dbg_LoadFile(records.state(), file.path(), nullptr), 0);
  // The log was not cleared between the two loads, so the total of 1 also confirms that the first
  // sent nothing.
  EXPECT_EQ(records.agent().log().count_of("RDI_Info"), 1u);
}

// The images cover [0x8000, 0x8010) and [0x8008, 0x8018) and share 8 bytes. With no overlap
// procedure installed the newer one wins and the older table is deleted whole.
TEST_F(ImageLoad, OverlappedImageIsDeleted) {
  ScratchFile a("a.elf", elf_of(one_section(0x8000, 16, "a_main")));
  ScratchFile b("b.elf", elf_of(one_section(0x8008, 16, "b_main")));
  Dbg_SymTable *first = nullptr, *second = nullptr;
  ASSERT_EQ(Dbg_LoadFile(records.state(), a.path(), &first), 0);
  ASSERT_EQ(Dbg_LoadFile(records.state(), b.path(), &second), 0);
  EXPECT_EQ(records.image_table_names(), std::vector<std::string>{b.path()});
  EXPECT_EQ(Dbg_ImageAreas(first), nullptr);
  uint32_t address = 0;
  // The lookup goes over all tables and returns how many matches it found, so 0 means that the
  // symbol left together with its image.
  EXPECT_EQ(llsym_lookup_all(records.state(), "a_main", &address), 0);
  EXPECT_EQ(llsym_lookup_all(records.state(), "b_main", &address), 1);
}

// Limits are exclusive. The second image ends at 0x8000 where the first begins, and the third
// begins at 0x8010 where the first ends, so no byte is shared and all three stay.
TEST_F(ImageLoad, ImageEndingWhereAnotherBeginsDoesNotOverlapIt) {
  ScratchFile a("a.elf", elf_of(one_section(0x8000, 16, "a_main")));
  ScratchFile b("b.elf", elf_of(one_section(0x7FF0, 16, "b_main")));
  ScratchFile c("c.elf", elf_of(one_section(0x8010, 16, "c_main")));
  ASSERT_EQ(Dbg_LoadFile(records.state(), a.path(), nullptr), 0);
  ASSERT_EQ(Dbg_LoadFile(records.state(), b.path(), nullptr), 0);
  ASSERT_EQ(Dbg_LoadFile(records.state(), c.path(), nullptr), 0);
  // The tables are listed newest first.
  EXPECT_EQ(records.image_table_names(), (std::vector<std::string>{c.path(), b.path(), a.path()}));
}

// Keeps the arguments of one call: the image already there with its area, then the new image with
// its own.
struct Overlap {
  Dbg_SymTable *other;
  uint32_t other_start, other_limit;
  Dbg_SymTable *table;
  uint32_t start, limit;
};

// Serves both procedures, which receive it as their common argument. The answer is 1 unless a test
// changes it, which accepts the new image.
struct MultiImage {
  std::vector<Overlap> overlaps;
  int confirm_answer = 1;
  int confirms = 0;
};

// The client's argument comes first here and the processor second, the reverse of the image-load
// procedure above.
void tell_overlap(void *arg, DbgProcessorState *, Dbg_SymTable *other, uint32_t other_start, uint32_t other_limit,
                  Dbg_SymTable *table, uint32_t start, uint32_t limit) {
  static_cast<MultiImage *>(arg)->overlaps.push_back({other, other_start, other_limit, table, start, limit});
}

// A nonzero answer keeps the new image beside those it overlaps, and 0 drops it. The count shows
// how often the client was asked.
int confirm(void *arg, DbgProcessorState *, Dbg_SymTable *) {
  MultiImage *multi = static_cast<MultiImage *>(arg);
  ++multi->confirms;
  return multi->confirm_answer;
}

TEST_F(ImageLoad, OverlapProcedureIsToldAndBothImagesStay) {
  MultiImage multi;
  Dbgcpp_InstallMultipleImageCallbacks(records.state(), tell_overlap, confirm, &multi);
  ScratchFile a("a.elf", elf_of(one_section(0x8000, 16, "a_main")));
  ScratchFile b("b.elf", elf_of(one_section(0x8008, 16, "b_main")));
  Dbg_SymTable *first = nullptr, *second = nullptr;
  ASSERT_EQ(Dbg_LoadFile(records.state(), a.path(), &first), 0);
  // The first image overlaps nothing, so there is nothing to confirm.
  EXPECT_EQ(multi.confirms, 0);
  ASSERT_EQ(Dbg_LoadFile(records.state(), b.path(), &second), 0);
  ASSERT_EQ(multi.overlaps.size(), 1u);
  EXPECT_EQ(multi.overlaps[0].other, first);
  // The ranges told are the full areas of both images, not the part they share, which would be
  // 0x8008 to 0x8010.
  EXPECT_EQ(multi.overlaps[0].other_start, 0x8000u);
  EXPECT_EQ(multi.overlaps[0].other_limit, 0x8010u);
  EXPECT_EQ(multi.overlaps[0].table, second);
  EXPECT_EQ(multi.overlaps[0].start, 0x8008u);
  EXPECT_EQ(multi.overlaps[0].limit, 0x8018u);
  // The client is told of the overlap and then asked once about the new image as a whole.
  EXPECT_EQ(multi.confirms, 1);
  EXPECT_EQ(records.image_table_names(), (std::vector<std::string>{b.path(), a.path()}));
}

TEST_F(ImageLoad, RefusedOverlappingImageIsDropped) {
  MultiImage multi;
  // The procedures still report the overlap, but the client now turns the new image down.
  multi.confirm_answer = 0;
  Dbgcpp_InstallMultipleImageCallbacks(records.state(), tell_overlap, confirm, &multi);
  ScratchFile a("a.elf", elf_of(one_section(0x8000, 16, "a_main")));
  ScratchFile b("b.elf", elf_of(one_section(0x8008, 16, "b_main")));
  ASSERT_EQ(Dbg_LoadFile(records.state(), a.path(), nullptr), 0);
  // Set after the first load so that the check at the end can tell an untouched state from the
  // Loaded or Stopped a load would leave.
  records.state()->program_state = DbgState_Waiting;
  Dbg_SymTable *second = nullptr;
  // A refusal has a result of its own, and the image that was there first stays as it was.
  EXPECT_EQ(Dbg_LoadFile(records.state(), b.path(), &second), ErrMess_NoImage);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(records.image_table_names(), std::vector<std::string>{a.path()});
  EXPECT_EQ(records.state()->program_state, DbgState_Waiting);
}

TEST_F(ImageLoad, ReadingSymbolsOfASecondImageKeepsTheLastImage) {
  ScratchFile a("a.elf", elf_of(small_program(ByteOrder::little)));
  ScratchFile b("b.elf", elf_of(one_section(0xC000, 16, "b_main")));
  Dbg_SymTable *loaded = nullptr, *read = nullptr;
  ASSERT_EQ(Dbg_LoadFile(records.state(), a.path(), &loaded), 0);
  // The first load wrote to the target, so the log is cleared to let the write count stand for the
  // symbol reading alone.
  records.agent().log().clear();
  ASSERT_EQ(Dbg_ReadSymbols(records.state(), b.path(), &read), 0);
  EXPECT_EQ(Dbg_LastImage(records.state()), loaded);
  // The file names 0xC000 as its entry, but a table made for symbols only reports none, because
  // the program itself was not loaded.
  EXPECT_EQ(read->info->entry, 0u);
  EXPECT_EQ(read->info->has_entry, 0);
  EXPECT_EQ(records.agent().log().count_of("RDI_Write"), 0u);
  // Clients hear of images read for their symbols just as they hear of loaded ones.
  EXPECT_EQ(notices.tables, (std::vector<Dbg_SymTable *>{loaded, read}));
  uint32_t address = 0;
  EXPECT_EQ(llsym_lookup_all(records.state(), "b_main", &address), 1);
  EXPECT_EQ(address, 0xC000u);
}

// Gives the same answer whatever the address, so whether bytes are in the cache depends only on
// the mode in force while the symbols were read.
void everything_cacheable(DbgProcessorState *, uint32_t, DbgCacheMapping *out, void *) {
  *out = DbgCacheMapping{1, 0, 0, 0, 0};
}

TEST_F(ImageLoad, ReadingSymbolsFillsOnlyTheMemoryCache) {
  struct Case {
    uint32_t mode;
    size_t target_reads;
  };
  // In mode 1 reading the symbols also fills the cache, so the later read needs nothing from the
  // agent. In mode 0 the cache stays empty and that read has to ask once.
  for (const Case &c : {Case{1, 0}, Case{0, 1}}) {
    ToolboxRecords target;
    ASSERT_EQ(memcache_init(target.state()), 0);
    memcache_set_mapping(target.state(), everything_cacheable, nullptr);
    target.state()->cache.mode = c.mode;
    ScratchFile file("cached.elf", elf_of(small_program(ByteOrder::little)));
    ASSERT_EQ(Dbg_ReadSymbols(target.state(), file.path(), nullptr), 0);
    EXPECT_EQ(target.agent().log().count_of("RDI_Write"), 0u);
    // Turned on for both cases, so the only difference left is what the cache already holds.
    target.state()->cache.mode = 1;
    Bytes read(16);
    // The count is passed by pointer, so it needs a variable of its own.
    uint32_t count = 16;
    EXPECT_EQ(memcache_read(target.state(), 0x8000, read.data(), &count, 3), 0);
    EXPECT_EQ(target.agent().log().count_of("RDI_Read"), c.target_reads) << c.mode;
    // In the other case the bytes come from the agent, whose memory never received the image, so
    // there is nothing to compare them with.
    if (c.mode == 1) {
      EXPECT_EQ(read, text_bytes());
    }
    memcache_free(target.state());
  }
}

TEST_F(ImageLoad, ReloadWritesTheImageAgain) {
  ScratchFile file("reload.elf", elf_of(small_program(ByteOrder::little)));
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(Dbg_LoadFile(records.state(), file.path(), &table), 0);
  // Both areas are overwritten first, so the image's bytes can be back only if the reload wrote
  // them.
  records.agent().store_bytes(0x8000, Bytes(24, 0));
  records.agent().store_bytes(0x9000, Bytes(8, 0));
  records.state()->program_state = DbgState_Stopped;
  ASSERT_EQ(Dbg_Reload(records.state(), table), 0);
  EXPECT_EQ(records.agent().load_bytes(0x8000, 16), text_bytes());
  EXPECT_EQ(records.agent().load_bytes(0x9000, 8), data_bytes());
  EXPECT_EQ(records.state()->program_state, DbgState_Loaded);
  // One discard belongs to the load and one to the reload.
  EXPECT_EQ(records.discard_calls, 2);
  // The same table is told of twice: a reload keeps the table and its pointer, while loading with
  // a null path makes a new one.
  EXPECT_EQ(notices.tables, (std::vector<Dbg_SymTable *>{table, table}));
}

TEST_F(ImageLoad, ReloadOfAVanishedFileChangesNothing) {
  Dbg_SymTable *table = nullptr;
  {
    // The file lives only as long as this block, so it is gone by the time of the reload while the
    // table still names its path.
    ScratchFile file("vanish.elf", elf_of(small_program(ByteOrder::little)));
    ASSERT_EQ(Dbg_LoadFile(records.state(), file.path(), &table), 0);
  }
  DbgPointInstance *breakpoint = records.set_breakpoint(0x8000);
  records.agent().log().clear();
  EXPECT_EQ(Dbg_Reload(records.state(), table), ErrMess_FileNotFound);
  // The one discard is from the first load; the reload finds the file missing before it discards
  // anything or lifts a breakpoint.
  EXPECT_EQ(records.discard_calls, 1);
  EXPECT_EQ(agent_calls(), 0u);
  EXPECT_EQ(breakpoint->lift_count, 0);
  // The table survives the failed reload and can still be used.
  EXPECT_EQ(Dbg_ImageAreas(table), &table->areas);
}

TEST_F(ImageLoad, FinalisationDeletesTheTables) {
  ScratchFile a("a.elf", elf_of(one_section(0x8000, 16, "a_main")));
  ScratchFile b("b.elf", elf_of(one_section(0xC000, 16, "b_main")));
  ASSERT_EQ(Dbg_LoadFile(records.state(), a.path(), nullptr), 0);
  ASSERT_EQ(Dbg_LoadFile(records.state(), b.path(), nullptr), 0);
  symtab_register_finalise(records.state());
  // Registering a second time must do no harm when the list is run.
  symtab_register_finalise(records.state());
  dbg_run_finalise_list(records.controller());
  EXPECT_TRUE(records.image_table_names().empty());
  EXPECT_EQ(Dbg_LastImage(records.state()), nullptr);
  // The procedure registered in SetUp is dropped as well, so nothing of the client's is left on
  // the controller.
  EXPECT_EQ(records.controller()->on_image_load.head, nullptr);
}

// The expected kind follows from the symbols alone; whether it is a mismatch depends on the
// controller's kind as well.
struct FpCase {
  std::vector<const char *> symbols;
  int32_t controller_kind;
  int32_t kind;
  int32_t mismatch;
};

TEST(ImageFpConfig, LibraryKindAndWhetherItSuitsTheTarget) {
  // Without any of these symbols the kind is 0 and suits every target. A mismatch is more than two
  // unequal numbers: kind 2 suits controllers 2 and 4 but not 1, and kind 1 suits 3 but not 4.
  // When "__fp_exception" stands beside a symbol for kind 4, the more specific one decides.
  const FpCase cases[] = {
      {{}, 1, 0, 0},
      {{"__fp_exception"}, 1, 2, 1},
      {{"__fp_exception"}, 2, 2, 0},
      {{"__fp_exception"}, 4, 2, 0},
      {{"__fplib_config_fpu_kyn"}, 3, 3, 0},
      {{"__fplib_config_fpu_kyn"}, 1, 3, 1},
      {{"__fplib_config_pureend_doubles"}, 3, 1, 0},
      {{"__fplib_config_pureend_doubles"}, 4, 1, 1},
      {{"__fplib_config_mixedend_doubles"}, 4, 2, 0},
      {{"__fplib_config_fpu_sa1500"}, 5, 5, 0},
      {{"__fp_exception", "__fplib_config_fpu_ostra"}, 1, 4, 1},
      {{"__fplib_config_fpu_ostra"}, 4, 4, 0},
  };
  for (const FpCase &c : cases) {
    ToolboxRecords records;
    records.controller()->fp_kind = c.controller_kind;
    Dbg_SymTable *table = records.new_table("fp");
    uint32_t address = 0x100;
    // The addresses only need to differ, 0x104 and then 0x108, because the names are what is
    // looked at.
    for (const char *symbol : c.symbols) llsym_add(table, symbol, LLKind_QorCode, address += 4, 0);
    // The symbols are added by hand here, so the index has to be finished by hand too before names
    // are looked up in the table.
    llsym_finish_index(table);
    image_fp_config(records.state(), table, &table->areas);
    EXPECT_EQ(table->areas.fp_kind, c.kind) << c.controller_kind;
    EXPECT_EQ(table->areas.fp_mismatch, c.mismatch) << c.controller_kind;
  }
}

TEST(SampleProgram, LoadsInBothByteOrders) {
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    testkit::sample::SampleImage sample = testkit::sample::build_sample(order);
    ASSERT_TRUE(sample.ok()) << sample.error;
    ToolboxRecords records(order == ByteOrder::big ? DbgOrder_Big : DbgOrder_Little);
    ScratchFile file("sample.elf", sample.elf);
    Dbg_SymTable *table = nullptr;
    ASSERT_EQ(Dbg_LoadFile(records.state(), file.path(), &table), 0);
    uint32_t main_address = 0, start_address = 0;
    ASSERT_EQ(llsym_lookup_address(table, "main", &main_address), 1);
    ASSERT_EQ(llsym_lookup_address(table, "_start", &start_address), 1);
    // The program starts at _start and not at main, so the entry is compared with the address
    // found through the symbol table.
    EXPECT_EQ(table->info->entry, start_address);
    // Checks each section at its own address against the bytes it was built from, so a section put
    // in the wrong place or byte order is named in the failure.
    for (const testkit::image::Section &section : sample.image.sections)
      EXPECT_EQ(records.agent().load_bytes(section.address, uint32_t(section.bytes.size())), section.bytes)
          << section.name;
  }
}

}  // namespace
}  // namespace image_load_test
