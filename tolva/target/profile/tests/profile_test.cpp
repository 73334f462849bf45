// Profiling over the scripted agent: the region table an image's symbols
// make, the map, start, stop, clear and count requests of the agent, and the
// profile file byte for byte.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dbg_errors.h"
#include "llsym.h"
#include "profile.h"
#include "symtab.h"
#include "target_session.h"
#include "tolva/execution.h"
#include "tolva/symbols.h"
#include "whole_file.h"

namespace profile_test {
namespace {

// One row of the symbol lists below. make_table hands the fields to llsym_add unchanged, and sized
// set to 0 is how the region cases express a code symbol that must not become a region.
struct Symbol {
  const char *name;
  int kind;  // LLKind_
  uint32_t address;
  int sized;
};

// A table holding the symbols, its code ending at code_end.
Dbg_SymTable *make_table(DbgProcessorState *state, const std::vector<Symbol> &symbols, uint32_t code_end) {
  Dbg_SymTable *table = Dbg_NewSymTable(state, "prog");
  if (!table) return nullptr;
  // The region table takes its closing entry from this limit: the cases that pass 0x9000 expect
  // {"", 0x9000} as their last region.
  table->areas.ro_limit = code_end;
  // An index is made only when the new table has none yet. A null return, here or from a failed
  // add, stops the calling test at its ASSERT_NE.
  if (!table->llsyms && llsym_new_index(table) != 0) return nullptr;
  for (const Symbol &s : symbols)
    if (llsym_add(table, s.name, s.kind, s.address, s.sized) != 0) return nullptr;
  llsym_finish_index(table);
  return table;
}

// A region copied out of the C table. The equality operator lets a whole vector of them be
// compared in one EXPECT_EQ, with names compared by content and not by offset.
struct Region {
  std::string name;
  uint32_t start;
  bool operator==(const Region &other) const { return name == other.name && start == other.start; }
};

// Resolves every name offset against the string block except that of the last entry, which only
// marks the end of the code and gets an empty name here. A table without procedures therefore
// still yields one region.
std::vector<Region> regions_of(const DbgRegionTable *regions) {
  std::vector<Region> out;
  for (int32_t i = 0; i < regions->count; ++i)
    out.push_back(
        Region{i + 1 < regions->count ? std::string(regions->strings + regions->entries[i].name_offset) : "",
               regions->entries[i].start});
  return out;
}

// Runs a session whose agent answers the profiling requests through serve, which records what
// arrives. Tests call the profile functions on state and then compare codes, map and interval with
// what the agent should have seen.
class Profiling : public ::testing::Test {
 protected:
  // The session must have started before its state is fetched. The capability bit is then switched
  // on by hand, because without it start and load answer ErrMess_InadequateTarget before the agent
  // is asked anything.
  void SetUp() override {
    session.add_module();
    ASSERT_EQ(0, session.start());
    state = session.state();
    state->capabilities.target |= DbgCapability_Profiling;
    // One handler takes the five requests, so codes keeps their order across different kinds,
    // which the tests check as well as their number.
    for (unsigned code : {0x500u, 0x501u, 0x502u, 0x503u, 0x504u})
      session.agent.on_info(code, [this](const testkit::InfoRequest &request) { return serve(request); });
  }
  void TearDown() override { session.finish(); }

  // Loads the two procedures main (0x8000) and fill (0x8040), code ending at
  // 0x8100, as the task's last image.
  void load_image() {
    Dbg_SymTable *table =
        make_table(state, {{"main", LLKind_QorCode, 0x8000, 1}, {"fill", LLKind_QorCode, 0x8040, 1}}, 0x8100);
    ASSERT_NE(nullptr, table);
    // The profile code looks for the image here; until it is set a start answers
    // ErrMess_Profile_NoMap. The Loaded state matters too, since a first map is refused once the
    // program is at a breakpoint.
    state->task->symbols.last_image = table;
    state->program_state = DbgState_Loaded;
  }

  // Records the code first and copies the arguments next, so even a request that is about to be
  // refused leaves its trace. Only the code held in refuse is answered with 0x77.
  int serve(const testkit::InfoRequest &request) {
    codes.push_back(request.code);
    switch (request.code) {
      case 0x501: interval = *static_cast<int32_t *>(request.arg1); break;
      case 0x502: {
        // The first word counts the words after it, hence the + 1. For the image of load_image it
        // is 3, and four words are kept: 3, 0x8000, 0x8040 and 0x8100.
        const uint32_t *words = static_cast<const uint32_t *>(request.arg1);
        map.assign(words, words + words[0] + 1);
        break;
      }
      case 0x503: {
        // arg1 carries the number of counters wanted and arg2 the room for them. A test must fill
        // samples with one value per region entry, the end entry included, before it writes a
        // profile: three for the two procedures of load_image.
        uint32_t n = *static_cast<uint32_t *>(request.arg1);
        EXPECT_EQ(samples.size(), n);
        memcpy(request.arg2, samples.data(), n * 4);
        break;
      }
      default: break;
    }
    return refuse == request.code ? 0x77 : 0;
  }

  TargetSession session;
  DbgProcessorState *state = nullptr;
  std::vector<unsigned> codes;
  std::vector<uint32_t> map;
  std::vector<uint32_t> samples;
  // Starts at a value that no test sends, so an interval that never arrived cannot pass for one
  // that did.
  int32_t interval = -1;
  // Zero matches none of the registered codes, so by default nothing is refused.
  unsigned refuse = 0;
};

// Works without the fixture, because building regions needs a symbol table and no agent requests.
// Each case checks the regions, then the size of their string block, then the lookup from an
// address back to an index.
TEST(ProfileRegions, RegionsAreTheSizedNamedCodeSymbolsOutsideTheRuntime) {
  TargetSession session;
  session.add_module();
  ASSERT_EQ(0, session.start());
  struct Case {
    const char *name;
    std::vector<Symbol> symbols;
    std::vector<Region> regions;
  };
  const Case cases[] = {
      {"three code symbols, one of the runtime",
       {{"main", LLKind_QorCode, 0x8000, 1},
        {"__rt_stack_overflow", LLKind_QorCode, 0x8020, 1},
        {"fill", LLKind_QorCode, 0x8040, 1}},
       {{"main", 0x8000}, {"fill", 0x8040}, {"", 0x9000}}},
      {"data, unsized and runtime names make no region",
       {{"table", LLKind_Data, 0x8800, 1},
        {"loose", LLKind_QorCode, 0x8010, 0},
        {"_estext", LLKind_QorCode, 0x8F00, 1},
        {"__dunder_d", LLKind_QorCode, 0x8E00, 1},
        {"step", LLKind_LiskCode, 0x8100, 1}},
       {{"step", 0x8100}, {"", 0x9000}}},
      // Only the exact names of the runtime are left out.
      {"names like the runtime's stay",
       {{"__dunder_e", LLKind_QorCode, 0x8000, 1}, {"_Estext", LLKind_QorCode, 0x8004, 1}},
       {{"__dunder_e", 0x8000}, {"_Estext", 0x8004}, {"", 0x9000}}},
      {"no procedure at all", {{"table", LLKind_Data, 0x8800, 1}}, {{"", 0x9000}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Dbg_SymTable *table = make_table(session.state(), c.symbols, 0x9000);
    ASSERT_NE(nullptr, table);
    DbgRegionTable *regions = nullptr;
    ASSERT_EQ(0, dbg_region_table_build(table, &regions));
    EXPECT_EQ(c.regions, regions_of(regions));
    // Each name takes its length and NUL rounded up to 4 bytes.
    int32_t size = 0;
    // Adding 4 and clearing the low two bits equals length plus NUL rounded up: "main" gives 8 &
    // ~3 = 8, and "__dunder_e" with its ten characters gives 14 & ~3 = 12. The end entry has no
    // name and adds nothing.
    for (const Region &region : c.regions)
      if (!region.name.empty()) size += int32_t((region.name.size() + 4) & ~size_t(3));
    EXPECT_EQ(size, regions->strings_size);
    // The index found for a start address must be the entry's own position, since samples and
    // call-graph records refer to regions by that number.
    for (int32_t i = 0; i + 1 < regions->count; ++i) EXPECT_EQ(i, dbg_region_of(regions, regions->entries[i].start));
    EXPECT_EQ(-1, dbg_region_of(regions, 0x9000));  // the end starts no procedure
    // Only an exact start matches. In the first case 0x8001 lies within main and still gives -1.
    EXPECT_EQ(-1, dbg_region_of(regions, 0x8001));
    // Each pass builds its own region table, so it is released before the next one overwrites the
    // pointer.
    dbg_region_table_free(regions);
  }
  session.finish();
}

TEST_F(Profiling, AStartSendsTheMapOnceAndOnlyBeforeTheProgramRuns) {
  // This call has to come before load_image, as it checks the answer given while the task has no
  // image.
  EXPECT_EQ(ErrMess_Profile_NoMap, Dbg_ProfileStart(state, 10));
  load_image();
  ASSERT_EQ(0, Dbg_ProfileStart(state, 10));
  // The map has to reach the agent ahead of the request that starts sampling, so the order is part
  // of the expectation.
  EXPECT_EQ((std::vector<unsigned>{0x502, 0x501}), codes);
  EXPECT_EQ((std::vector<uint32_t>{3, 0x8000, 0x8040, 0x8100}), map);
  EXPECT_EQ(10, interval);
  EXPECT_EQ(0, Dbg_ProfileStop(state));
  EXPECT_EQ(ErrMess_Profile_NotGoing, Dbg_ProfileStop(state));
  // The map went once: a second start after a run only starts sampling.
  state->program_state = DbgState_Stopped;
  // Drops the requests of the first start and stop, so the comparison below sees the second start
  // alone.
  codes.clear();
  EXPECT_EQ(0, Dbg_ProfileStart(state, 20));
  EXPECT_EQ(std::vector<unsigned>{0x501}, codes);
  EXPECT_EQ(0, Dbg_ProfileStop(state));
}

// The map has not been sent yet and the program is already at a breakpoint, so start and load both
// fail. The empty list shows that the state is checked before a request goes out.
TEST_F(Profiling, AfterTheProgramHasRunAFirstStartIsRefused) {
  load_image();
  state->program_state = DbgState_Breakpoint;
  EXPECT_EQ(ErrMess_Profile_AlreadyStarted, Dbg_ProfileStart(state, 10));
  EXPECT_EQ(ErrMess_Profile_AlreadyStarted, Dbg_ProfileLoad(state));
  EXPECT_TRUE(codes.empty());
}

TEST_F(Profiling, ATargetThatDoesNotSampleIsRefused) {
  load_image();
  // Takes back the bit that SetUp added. Image and program state stay valid, so the capability is
  // the only reason left for the refusal.
  state->capabilities.target &= ~uint32_t(DbgCapability_Profiling);
  EXPECT_EQ(ErrMess_InadequateTarget, Dbg_ProfileStart(state, 10));
  EXPECT_EQ(ErrMess_InadequateTarget, Dbg_ProfileLoad(state));
  EXPECT_TRUE(codes.empty());
}

TEST_F(Profiling, AMapTheAgentRefusesLeavesNoRegionsAndIsSentAgain) {
  load_image();
  refuse = 0x502;
  EXPECT_EQ(0x77, Dbg_ProfileLoad(state));
  ASSERT_NE(nullptr, state->task->profile);
  // The profile record outlives the failed load, but its regions pointer stays null. That is what
  // makes the clear below answer NotLoaded and the next load send the map again.
  EXPECT_EQ(nullptr, state->task->profile->regions);
  EXPECT_EQ(ErrMess_Profile_NotLoaded, Dbg_ProfileClear(state));
  refuse = 0;
  codes.clear();
  EXPECT_EQ(0, Dbg_ProfileLoad(state));
  EXPECT_EQ(0, Dbg_ProfileLoad(state));  // already sent
  // Two successful loads produce a single map request, because the second finds the regions
  // already in place.
  EXPECT_EQ(std::vector<unsigned>{0x502}, codes);
  EXPECT_EQ(0, Dbg_ProfileClear(state));
  EXPECT_EQ((std::vector<unsigned>{0x502, 0x504}), codes);
}

// A file that cannot be opened gives an empty vector, the same as an empty file; the test of a
// refused count request relies on that.
std::vector<uint8_t> read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Emits the low byte first whatever the host's order, so the expected bytes are fixed: 0x8040
// becomes 40 80 00 00.
void put(std::vector<uint8_t> &bytes, std::initializer_list<uint32_t> words) {
  for (uint32_t word : words)
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(word >> (8 * i)));
}
// Fills up to size with zero bytes and cuts longer text. In an 8-byte chunk name "PR_HEAD" is
// followed by one zero and "PR_CNT" by two.
void put_text(std::vector<uint8_t> &bytes, const char *text, size_t size) {
  for (size_t i = 0; i < size; ++i) bytes.push_back(i < strlen(text) ? uint8_t(text[i]) : 0);
}

// The file of the two-procedure image with samples 5, 7 and 0, worked out
// chunk by chunk.
std::vector<uint8_t> expected_file(const char *identification, const char *heading) {
  // Five words, then the heading with its NUL rounded up to 4 bytes: "abc" gives 20 + 4 = 24 and
  // "abcd" gives 20 + 8 = 28. Without a heading one zero word takes its place, which is 24 again.
  const uint32_t head_size = heading ? uint32_t(20 + ((strlen(heading) + 4) & ~size_t(3))) : 24;
  // "run" with its NUL fills 4 bytes and "run 1" needs 8. With no identification the chunk is
  // missing altogether, directory entry included.
  const uint32_t id_size = identification ? uint32_t((strlen(identification) + 4) & ~size_t(3)) : 0;
  const uint32_t chunks = identification ? 5 : 4;
  // The three leading words take 12 bytes, and each directory entry takes 16: an 8-byte name, an
  // offset from the start of the file and a size.
  const uint32_t head_at = 12 + 16 * chunks;  // 76 with four chunks
  const uint32_t strt_at = head_at + head_size;
  const uint32_t symt_at = strt_at + 16;  // "main" and "fill", 8 bytes each
  const uint32_t smpl_at = symt_at + 24;  // three entries
  const uint32_t idfn_at = smpl_at + 12;
  std::vector<uint8_t> bytes;
  put(bytes, {0xC3CBC6C5, chunks, chunks});
  put_text(bytes, "PR_HEAD", 8);
  put(bytes, {head_at, head_size});
  put_text(bytes, "PR_STRT", 8);
  put(bytes, {strt_at, 16});
  put_text(bytes, "PR_SYMT", 8);
  put(bytes, {symt_at, 24});
  put_text(bytes, "PR_SMPL", 8);
  put(bytes, {smpl_at, 12});
  if (identification) {
    put_text(bytes, "PR_IDFN", 8);
    put(bytes, {idfn_at, id_size});
  }
  // The second word is the interval given to the start, the third counts the region entries with
  // the end entry, and the fourth counts the call-graph nodes written, none here.
  put(bytes, {100, 10, 3, 0, 0});
  if (heading)
    put_text(bytes, heading, head_size - 20);
  else
    put(bytes, {0});
  put_text(bytes, "main", 8);
  put_text(bytes, "fill", 8);
  // Pairs of name offset and start address. "fill" begins at 8 in the string block, after the
  // padded "main"; the end entry has offset 0 and the code limit.
  put(bytes, {0, 0x8000, 8, 0x8040, 0, 0x8100});
  put(bytes, {5, 7, 0});
  if (identification) put_text(bytes, identification, id_size);
  return bytes;
}

TEST_F(Profiling, TheFileHoldsTheChunksAndTheirPadding) {
  load_image();
  // The start is needed for its interval: the expected header holds 10, whereas the call-graph
  // test, which only loads the map, expects 0 there.
  ASSERT_EQ(0, Dbg_ProfileStart(state, 10));
  ASSERT_EQ(0, Dbg_ProfileStop(state));
  // Setting the counts after the stop is early enough, because serve hands them over only when
  // Dbg_WriteProfile requests them.
  samples = {5, 7, 0};
  struct Case {
    const char *identification;
    const char *heading;
  };
  const Case cases[] = {
      {nullptr, nullptr}, {nullptr, "abc"}, {nullptr, "abcd"}, {"run 1", nullptr}, {"run", "sample program"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.identification ? c.identification : "-") + " / " + (c.heading ? c.heading : "-"));
    const std::string path = "profile_test.out";
    // Clears away a file from an earlier run, which could otherwise satisfy the comparison
    // although nothing was written.
    remove(path.c_str());
    ASSERT_EQ(0, Dbg_WriteProfile(state, path.c_str(), c.identification, c.heading));
    EXPECT_EQ(expected_file(c.identification, c.heading), read_file(path));
    remove(path.c_str());
  }
}

// Takes three failures in turn: no map sent yet, a path whose folder does not exist, and a count
// request that the agent refuses. The agent's own code 0x77 must come back unchanged in the last
// one.
TEST_F(Profiling, AFileThatCannotBeWrittenIsReportedAndNotLeftBehind) {
  EXPECT_EQ(ErrMess_Profile_NotLoaded, Dbg_WriteProfile(state, "never.out", nullptr, nullptr));
  load_image();
  ASSERT_EQ(0, Dbg_ProfileLoad(state));
  samples = {0, 0, 0};
  EXPECT_EQ(ErrMess_FileWriteFail, Dbg_WriteProfile(state, "no_such_folder/p.out", nullptr, nullptr));
  // A count request the agent refuses writes no file.
  refuse = 0x503;
  // Removed first, so that finding nothing afterwards says something about this call and not about
  // an older run.
  remove("refused.out");
  EXPECT_EQ(0x77, Dbg_WriteProfile(state, "refused.out", nullptr, nullptr));
  EXPECT_TRUE(read_file("refused.out").empty());
}

// Stream calls whose close fails once everything was written (a disk that
// fills while the stream flushes), for the writes below.
int close_and_fail(FILE *stream) {
  fclose(stream);
  return EOF;
}
// Zero items written is how fwrite reports that it failed.
size_t write_nothing(const void *, size_t, size_t, FILE *) { return 0; }

TEST_F(Profiling, AFailedWriteOrCloseIsReportedAndRemovesTheFile) {
  load_image();
  ASSERT_EQ(0, Dbg_ProfileLoad(state));
  samples = {5, 7, 0};
  // Each set replaces a single call and keeps the standard ones for the rest, so the reported
  // failure can only stem from the replaced call.
  const WholeFileStreamOps failing_close = {fopen, fwrite, close_and_fail, remove};
  const WholeFileStreamOps failing_write = {fopen, write_nothing, fclose, remove};
  for (const WholeFileStreamOps *ops : {&failing_close, &failing_write}) {
    SCOPED_TRACE(ops == &failing_close ? "close" : "write");
    const char *path = "cut.out";
    remove(path);
    // The call returns the set in force until now, and it is put back right after the write. The
    // check in between is an EXPECT and not an ASSERT, so a failure cannot leave the test's local
    // set installed.
    const WholeFileStreamOps *before = whole_file_use_stream_ops(ops);
    EXPECT_EQ(ErrMess_FileWriteFail, Dbg_WriteProfile(state, path, "run", nullptr));
    whole_file_use_stream_ops(before);
    // The file must be gone, not just short or empty, so opening it for reading has to fail.
    FILE *left = fopen(path, "rb");
    EXPECT_EQ(nullptr, left);
    if (left) fclose(left);
  }
  // With the standard calls back the same profile is written.
  ASSERT_EQ(0, Dbg_WriteProfile(state, "cut.out", "run", nullptr));
  EXPECT_FALSE(read_file("cut.out").empty());
  remove("cut.out");
}

TEST_F(Profiling, ANewImageClearsTheProfileAndStopsSampling) {
  load_image();
  ASSERT_EQ(0, Dbg_ProfileStart(state, 10));
  codes.clear();
  // Called while sampling is on, which is why the agent receives one 0x500. The record itself
  // stays, with its regions dropped, so stop answers NotGoing and clear answers NotLoaded.
  dbg_profile_reset(state, state->task->profile);
  EXPECT_EQ(std::vector<unsigned>{0x500}, codes);
  EXPECT_EQ(ErrMess_Profile_NotGoing, Dbg_ProfileStop(state));
  EXPECT_EQ(ErrMess_Profile_NotLoaded, Dbg_ProfileClear(state));
  EXPECT_EQ(nullptr, state->task->profile->regions);
}

// Call-graph records as the instrumented load leaves them: fill (region 1)
// called directly from main (region 0) through a site whose counter is at
// 0xA000, and reached through pointers with a Qor entry-counter table at
// 0xA100 of three slots, whose callers are main, fill and main; a second
// node, main, whose one site and whole table count nothing.
class CallGraph : public Profiling {
 protected:
  // The load must come before the records are attached, because they hang from the task's profile
  // and refer to its regions by index.
  void SetUp() override {
    Profiling::SetUp();
    load_image();
    ASSERT_EQ(0, Dbg_ProfileLoad(state));
    DbgProfile *profile = state->task->profile;
    // Word i of a Qor counter table counts the calls from region qor_slots[i]. Both tables below
    // share this list, and main appears twice in it, so its counts have to be added up.
    profile->qor_slot_count = 3;
    profile->qor_slots = static_cast<int32_t *>(calloc(3, sizeof(int32_t)));
    profile->qor_slots[0] = 0;
    profile->qor_slots[1] = 1;
    profile->qor_slots[2] = 0;
    DbgCallNode *fill = node(1, 0, 0xA000);
    fill->address_taken = static_cast<DbgAddressTaken *>(calloc(1, sizeof(DbgAddressTaken)));
    fill->address_taken->region = 1;
    fill->address_taken->kind = 1;
    // The table starts here and holds one word per slot, so its three slots are at 0xA100, 0xA104
    // and 0xA108.
    fill->address_taken->counters = 0xA100;
    DbgCallNode *idle = node(0, 1, 0xA004);
    idle->address_taken = static_cast<DbgAddressTaken *>(calloc(1, sizeof(DbgAddressTaken)));
    idle->address_taken->kind = 1;
    idle->address_taken->counters = 0xA200;
    // The list holds fill first and then the idle node. Both are counted in node_count, though
    // only one of them reaches the file.
    fill->next = idle;
    profile->nodes = fill;
    profile->node_count = 2;
    session.agent.store_word(0xA000, 4);  // main -> fill directly
    session.agent.store_word(0xA004, 0);  // fill -> main directly: never
    session.agent.store_word(0xA100, 2);  // slot 0 (main) through a pointer
    session.agent.store_word(0xA104, 3);  // slot 1 (fill)
    session.agent.store_word(0xA108, 1);  // slot 2 (main again)
    for (uint32_t a = 0xA200; a < 0xA20C; a += 4) session.agent.store_word(a, 0);
    samples = {5, 7, 0};
  }
  // Makes a node with one call site. calloc leaves next and address_taken null until SetUp links
  // them, and counter is an address in target memory, not a count.
  DbgCallNode *node(int32_t callee, int32_t caller, uint32_t counter) {
    DbgCallNode *made = static_cast<DbgCallNode *>(calloc(1, sizeof(DbgCallNode)));
    made->callee = callee;
    made->site_count = 1;
    made->sites = static_cast<DbgCallSite *>(calloc(1, sizeof(DbgCallSite)));
    made->sites->caller = caller;
    made->sites->counter = counter;
    return made;
  }
};

TEST_F(CallGraph, TheArcsOfCountingNodesAreWrittenAndIdleNodesLeftOut) {
  remove("callgraph.out");
  ASSERT_EQ(0, Dbg_WriteProfile(state, "callgraph.out", nullptr, nullptr));
  std::vector<uint8_t> file = read_file("callgraph.out");
  remove("callgraph.out");
  // Five chunks: the directory ends at 12 + 5 * 16 = 92; PR_HEAD 24 bytes,
  // PR_STRT 16, PR_SYMT 24, PR_SMPL 12, then PR_CNT at 168.
  std::vector<uint8_t> expected;
  put(expected, {0xC3CBC6C5, 5, 5});
  put_text(expected, "PR_HEAD", 8);
  put(expected, {92, 24});
  put_text(expected, "PR_STRT", 8);
  put(expected, {116, 16});
  put_text(expected, "PR_SYMT", 8);
  put(expected, {132, 24});
  put_text(expected, "PR_SMPL", 8);
  put(expected, {156, 12});
  put_text(expected, "PR_CNT", 8);
  // Six words of 4 bytes: the callee, its number of arcs, then a caller and a count for each of
  // the two arcs.
  put(expected, {168, 24});
  // One node written: the idle one does not count.
  put(expected, {100, 0, 3, 1, 0, 0});
  put_text(expected, "main", 8);
  put_text(expected, "fill", 8);
  put(expected, {0, 0x8000, 8, 0x8040, 0, 0x8100});
  put(expected, {5, 7, 0});
  // fill with two arcs: main 4 + 2 + 1 (the site, then slots 0 and 2), fill 3.
  put(expected, {1, 2, 0, 7, 1, 3});
  EXPECT_EQ(expected, file);
}

TEST_F(CallGraph, ClearingZeroesEveryCounterInTargetMemory) {
  // Gives the idle node's table a nonzero word, so the loop below also proves that tables which
  // held only zeros are cleared.
  session.agent.store_word(0xA204, 9);
  ASSERT_EQ(0, Dbg_ProfileClear(state));
  // The eight counters of the fixture: one for each of the two sites and three for each of the two
  // tables.
  for (uint32_t address : {0xA000u, 0xA004u, 0xA100u, 0xA104u, 0xA108u, 0xA200u, 0xA204u, 0xA208u})
    EXPECT_EQ(0u, session.agent.load_word(address)) << std::hex << address;
  // The word after the table is not the table's.
  session.agent.store_word(0xA10C, 6);
  // The table at 0xA100 ends at 0xA100 + 3 * 4 = 0xA10C. A clear that ran one slot too far would
  // wipe the 6 stored there.
  ASSERT_EQ(0, Dbg_ProfileClear(state));
  EXPECT_EQ(6u, session.agent.load_word(0xA10C));
}

}  // namespace
}  // namespace profile_test
