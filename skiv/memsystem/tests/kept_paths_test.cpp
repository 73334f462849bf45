// The kept paths of the cached memory system against the entries: every
// program runs on two simulators with the MMU, the caches and the write
// buffer on, one with the fetch line, the read and write lines and the data
// translation kept from access to access and the block transfers' runs, the
// other with SkivState::KeptPathsOff, where every fetch and every word goes
// through the entries one by one and the write buffer drains through the
// bus access; on the fast loop, and the copies and changes on the timed loop
// too.  Both must end with the same stop reasons,
// registers of every mode, memory (as the debugger reads it and as the flat
// memory holds it), core, load/store-unit and memory-bus cycle counts,
// instruction count, fault registers, cache tags, presence, dirty bits,
// cached data and replacement state, TLB contents and replacement state,
// write-buffer entries, memory statistics and the instruction-side counting
// hooks' counts.  Random replacement draws from the C library's generator,
// which is seeded alike before each side runs.
//
// The memory system is set up by a stub run before the program: a section
// map of every megabyte onto itself at TableBase (AP 3, domain 0, cacheable
// and bufferable unless the case says otherwise), domains and control
// register from the case.  A section descriptor is PA 31-20, AP 11-10,
// domain 8-5, C bit 3, B bit 2, bits 1-0 = 10.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <ostream>
#include <string>
#include <vector>

#include "assembler.h"
#include "block_differential.h"
#include "bus.h"
#include "cache_model.h"
#include "core_requests.h"
#include "hook_lists.h"
#include "mmu.h"
#include "run_control.h"
#include "skiv_state.h"
#include "write_buffer.h"

namespace kept_paths_test {

using blockcheck::Program;
using blockcheck::Side;

enum : uint32_t {
  TableBase = 0x1F0000,
  StubOrigin = 0x1F8000,
  Data = 0x200000,    // the third megabyte
  Target = 0x300000,  // the fourth
  Alias = 0x400000,   // the fifth
  Identity = 0xC0E,   // AP 3, domain 0, C, B
  WriteThrough = 0xC0A,
  BufferedOnly = 0xC06,
  Uncached = 0xC02,
  Domain1 = 0x20,          // domain field 1
  PrivilegedOnly = 0x40E,  // AP 1: no user access
  UserReadOnly = 0x80E,    // AP 2
  Manager0 = 3,
  Client0 = 1,
  Client0Client1 = 5,
  Client0NoAccess1 = 1,
  CachesOn = 0x1 | 0x4 | 0x8 | 0x1000,  // M, C, W, I: random replacement
  RoundRobin = 0x4000,
  CatchEverything = 0x1Eu,
  StopSoftwareInterrupt = 3,
  InstructionMissKind = 0,
  InstructionCyclesKind = 1
};

std::string hex(uint32_t value) {
  char text[16];
  snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

struct Case {
  Program program;
  uint32_t domains = Manager0;
  uint32_t control = CachesOn;
  uint32_t cleared = 0;  // bits cleared in every descriptor (C: the pages only bufferable)
  bool timed = false;    // the timed loop instead of the fast loop
  std::vector<std::pair<uint32_t, uint32_t>> descriptors;  // megabyte base, descriptor (other than the identity)
};

// One simulator of the pair, the memory system on, the program ready at its origin.
class KeptSide {
 public:
  KeptSide(const Case &test, bool kept_paths_off) : side_(test.program, true) {
    if (!side_.opened()) return;
    SkivState *state = side_.state();
    state->KeptPathsOff = kept_paths_off ? 1 : 0;
    if (test.timed) Skiv_SelectRunLoop(state, 100);
    for (uint32_t megabyte = 0; megabyte < 4096; ++megabyte)
      side_.write_word(TableBase + megabyte * 4, ((megabyte << 20) | Identity) & ~test.cleared);
    for (const auto &descriptor : test.descriptors)
      side_.write_word(TableBase + (descriptor.first >> 18), descriptor.second & ~test.cleared);
    const char *stub =
        "MOV r0,#0x1F0000\nMCR p15,0,r0,c2,c0,0\nMCR p15,0,r1,c3,c0,0\nMCR p15,0,r2,c1,c0,0\nB on\non: SWI 0\n";
    testkit::asm_::Options options;
    options.origin = StubOrigin;
    const testkit::asm_::Result assembled = testkit::asm_::assemble(stub, options);
    for (const auto &part : assembled.sections) {
      uint32_t count = uint32_t(part.bytes.size());
      side_.simulator().processor_vector()->write(side_.simulator().processor_handle(), part.bytes.data(),
                                                  part.address, &count, 0);
    }
    // The instruction-side counting hooks count through the kept fetch line too.
    for (uint32_t kind : {uint32_t(InstructionMissKind), uint32_t(InstructionCyclesKind)})
      Skiv_AddKindHook(state, kind, reinterpret_cast<CoreHookRecord *>(&hooks_[kind]));
    uint32_t mask = CatchEverything;
    side_.simulator().info(RDIVector_Catch, &mask, nullptr);
    const uint32_t cpsr = side_.read_register(RDIMode_Current, 17);
    side_.write_register(1, test.domains);
    side_.write_register(2, test.control);
    side_.write_register(15, StubOrigin);
    stub_stop_ = side_.execute();
    for (unsigned reg = 0; reg < 3; ++reg) side_.write_register(reg, 0);
    side_.write_register(17, cpsr);
    side_.write_register(15, test.program.origin);
    for (const auto &value : test.program.registers) side_.write_register(value.first, value.second);
    mask = test.program.catches;
    side_.simulator().info(RDIVector_Catch, &mask, nullptr);
  }
  ~KeptSide() {
    if (side_.opened())
      for (uint32_t kind : {uint32_t(InstructionMissKind), uint32_t(InstructionCyclesKind)})
        Skiv_RemoveKindHook(side_.state(), kind, reinterpret_cast<CoreHookRecord *>(&hooks_[kind]));
  }
  Side &side() { return side_; }
  int stub_stop() const { return stub_stop_; }
  uint32_t hook_count(uint32_t kind) const { return hooks_[kind].count; }

 private:
  Side side_;
  CountingHook hooks_[2] = {};
  int stub_stop_ = 0;
};

// What the two sides must agree on, as named values in a fixed order.
struct Snapshot {
  std::vector<std::pair<std::string, uint64_t>> values;
  void add(const std::string &name, uint64_t value) { values.push_back({name, value}); }
  void add_bytes(const std::string &name, const void *bytes, size_t size) {
    const uint8_t *at = static_cast<const uint8_t *>(bytes);
    for (size_t i = 0; i < size; i += 4) {
      uint32_t word = 0;
      memcpy(&word, at + i, size - i < 4 ? size - i : 4);
      values.push_back({name + " word " + std::to_string(i / 4), word});
    }
  }
};

void add_cache(Snapshot &out, const char *name, const CacheModel *cache) {
  if (!cache) return;
  const std::string prefix = name;
  for (uint32_t set = 0; set < cache->Sets; ++set) {
    out.add(prefix + " victim of set " + std::to_string(set), cache->Victim[set]);
    for (uint32_t way = 0; way < cache->Ways; ++way) {
      const std::string at = " set " + std::to_string(set) + " way " + std::to_string(way);
      out.add(prefix + " line address" + at, cache->LineAddress[set][way]);
      out.add(prefix + " line tag" + at, cache->LineTag[set][way]);
    }
  }
}

void add_tlb(Snapshot &out, const char *name, const TLBModel *tlb) {
  if (!tlb) return;
  const std::string prefix = name;
  out.add(prefix + " victim", tlb->Victim);
  for (uint32_t i = 0; i < TLB_Entries; ++i) {
    const TLBEntry *entry = tlb->Entry[i];
    const std::string at = prefix + " entry " + std::to_string(i);
    out.add(at + " present", entry != nullptr);
    if (!entry) continue;
    // Physical is the address of the access translated last, a scratch word
    // of the look-up, which the kept translation does not rewrite.
    TLBEntry copy = *entry;
    copy.Physical = 0;
    out.add_bytes(at, &copy, sizeof copy);
  }
}

Snapshot snapshot(KeptSide &kept, const Case &test, const std::vector<int> &stops) {
  Snapshot out;
  Side &side = kept.side();
  SkivState *state = side.state();
  out.add("stub stop", uint32_t(kept.stub_stop()));
  for (size_t i = 0; i < stops.size(); ++i) out.add("stop of run " + std::to_string(i), uint32_t(stops[i]));
  for (unsigned reg = 0; reg < 16; ++reg)
    out.add("r" + std::to_string(reg), side.read_register(RDIMode_Current, reg));
  out.add("CPSR", side.read_register(RDIMode_Current, 17));
  for (unsigned mode : {0x10u, 0x11u, 0x12u, 0x13u, 0x17u, 0x1Bu})
    for (unsigned reg : {8u, 12u, 13u, 14u, 18u})
      out.add("mode " + hex(mode) + " register " + std::to_string(reg), side.read_register(mode, reg));
  for (const auto &range : test.program.compared)
    for (uint32_t address = range.first; address < range.second; address += 4) {
      out.add("memory at " + hex(address), side.read_word(address));
      out.add("flat memory at " + hex(address), state->Memory.PageTable[address >> 16][(address & 0xFFFFu) >> 2]);
    }
  out.add("core cycles", Skiv_CoreCycles(state));
  out.add("load/store-unit cycles", Skiv_LsuCycles(state));
  out.add("memory-bus cycles", state->Memory.MemoryBus ? CoreBus_Cycles(state->Memory.MemoryBus) : 0);
  out.add("instructions", state->InstructionCount);
  out.add("fault status", state->FaultStatus);
  out.add("fault address", state->FaultAddress);
  out.add("prefetch fault status", state->PrefetchFaultStatus);
  out.add("prefetch fault address", state->PrefetchFaultAddress);
  out.add("instruction misses", kept.hook_count(InstructionMissKind));
  out.add("instruction fetch cycles", kept.hook_count(InstructionCyclesKind));
  out.add_bytes("memory statistics", &state->Memory.MemStats, sizeof state->Memory.MemStats);
  add_cache(out, "I-cache", state->ICache);
  add_cache(out, "D-cache", state->DCache);
  add_cache(out, "mini D-cache", state->MiniDCache);
  if (state->CacheSections)
    for (uint32_t megabyte = 0; megabyte < CacheSection_Count; ++megabyte) {
      const CacheSectionBlock *block = state->CacheSections[megabyte];
      if (!block) continue;
      const std::string at = "cache map of megabyte " + hex(megabyte << 20);
      for (uint32_t word = 0; word < 1024; ++word) {
        if (!block->IValid[word] && !block->DValid[word] && !block->Dirty[2 * word] && !block->Dirty[2 * word + 1])
          continue;
        const uint32_t mva = (megabyte << 20) | (word << 10);
        out.add(at + " I " + hex(mva), block->IValid[word]);
        out.add(at + " D " + hex(mva), block->DValid[word]);
        out.add(at + " dirty " + hex(mva), uint64_t(block->Dirty[2 * word + 1]) << 32 | block->Dirty[2 * word]);
        // The data of every line present in the data cache.
        for (uint32_t line = 0; line < 32; ++line)
          if ((block->DValid[word] >> line) & 1u) {
            const uint32_t address = mva | (line << 5);
            out.add_bytes("cached line " + hex(address), state->DCacheImage[address >> 16] + (address & 0xFFE0u),
                          32);
          }
      }
    }
  out.add("pending write-back", state->PendingWriteBack);
  out.add("pending write-back count", state->PendingWriteBackCount);
  out.add_bytes("pending write-back data", state->PendingWriteBackData, sizeof state->PendingWriteBackData);
  if (const WriteBufferFIFO *fifo = state->WriteBuffer) {
    out.add("write-buffer entries", fifo->Count);
    out.add("write-buffer head", fifo->Head);
    for (uint32_t i = 0, index = fifo->Head; i < fifo->Count; ++i, index = (index + 1) % fifo->Size)
      out.add_bytes("write-buffer entry " + std::to_string(i), &fifo->Entry[index], sizeof fifo->Entry[index]);
  }
  out.add("write-buffer due", state->WriteBufferDue);
  add_tlb(out, "D-TLB", state->DTLB);
  add_tlb(out, "I-TLB", state->ITLB);
  return out;
}

// Runs the case on both sides; the first difference, or an empty text.
std::string run_case(const Case &test) {
  Snapshot snapshots[2];
  for (int off = 0; off < 2; ++off) {
    KeptSide kept(test, off != 0);
    if (!kept.side().opened()) return kept.side().error();
    srand(1);
    std::vector<int> stops;
    if (test.program.prepare) test.program.prepare(kept.side());
    for (unsigned run = 0; run < test.program.runs; ++run) {
      if (run && test.program.between) test.program.between(kept.side());
      stops.push_back(kept.side().execute());
    }
    snapshots[off] = snapshot(kept, test, stops);
  }
  const auto &with = snapshots[0].values, &without = snapshots[1].values;
  if (with.size() != without.size())
    return "the snapshots differ in length: " + std::to_string(with.size()) + " against " +
           std::to_string(without.size());
  for (size_t i = 0; i < with.size(); ++i)
    if (with[i] != without[i])
      return with[i].first + ": " + std::to_string(with[i].second) + " kept against " +
             std::to_string(without[i].second) + " word by word (" + without[i].first + ")";
  return "";
}

Case make(const char *name, const std::string &source, std::vector<std::pair<unsigned, uint32_t>> registers = {}) {
  Case made;
  made.program.name = name;
  made.program.source = source;
  made.program.registers = std::move(registers);
  made.program.lines = {"HASMMU=TRUE"};
  made.program.compared = {{0, 0x100}, {0x8000, 0x8200}, {Data, Data + 0x400}, {Target, Target + 0x400}};
  return made;
}

// The copy kernel of the loop bench: `bytes` from r0 to r1 in passes of
// four words, `copies` times.
std::string copy_kernel(uint32_t bytes, uint32_t copies) {
  return "MOV r8,#" + std::to_string(copies) + "\nouter: MOV r0,#0x200000\nMOV r1,#0x300000\nMOV r2,#" +
         std::to_string(bytes / 16) +
         "\ncopy: LDMIA r0!,{r3-r6}\nSTMIA r1!,{r3-r6}\nSUBS r2,r2,#1\nBNE copy\nSUBS r8,r8,#1\nBNE outer\nSWI 0\n";
}

// Copies through every kind of page the descriptors offer, in caches that
// hold all of it and in caches it overflows, with both replacement rules.
std::vector<Case> copy_cases() {
  struct Row {
    const char *name;
    uint32_t from, to, control;
    const char *line;  // a cache size, or null for the default
  };
  const Row rows[] = {
      {"CopyWriteBack", Identity, Identity, CachesOn, nullptr},
      {"CopyWriteBackRoundRobin", Identity, Identity, CachesOn | RoundRobin, nullptr},
      {"CopyWriteBackSmallCache", Identity, Identity, CachesOn, "DCACHE_LINES=64"},
      {"CopyWriteBackSmallCacheRoundRobin", Identity, Identity, CachesOn | RoundRobin, "DCACHE_LINES=64"},
      {"CopyWriteThrough", WriteThrough, WriteThrough, CachesOn, nullptr},
      {"CopyIntoBuffered", Identity, BufferedOnly, CachesOn, "DCACHE_LINES=64"},
      {"CopyBufferedToUncached", BufferedOnly, Uncached, CachesOn, nullptr},
      {"CopyUncachedToWriteBack", Uncached, Identity, CachesOn | RoundRobin, "DCACHE_LINES=64"},
  };
  std::vector<Case> cases;
  for (const Row &row : rows) {
    Case c = make(row.name, copy_kernel(0x1000, 3));
    if (row.line) c.program.lines.push_back(row.line);
    c.control = row.control;
    c.descriptors = {{Data, Data | row.from}, {Target, Target | row.to}};
    c.program.memory.clear();
    for (uint32_t offset = 0; offset < 0x1000; offset += 0x44)
      c.program.memory.push_back({Data + offset, offset * 7u});
    c.program.compared.push_back({Target + 0xF00, Target + 0x1000});
    cases.push_back(c);
  }
  return cases;
}

// Changes between accesses that each kept path depends on.
std::vector<Case> change_cases() {
  std::vector<Case> cases;
  {
    // A new descriptor for the data megabyte, seen only after the TLB is
    // invalidated: the kept translation of the loads and stores before must
    // not serve those after.
    Case c = make("TlbInvalidateAfterNewDescriptor",
                  "LDMIA r3,{r0,r1}\nSTMIA r3,{r6,r7}\nSTR r9,[r12]\nLDMIA r3,{r0,r1}\nSTMIA r3,{r6,r7}\n"
                  "MCR p15,0,r0,c8,c7,0\nLDMIA r3,{r4,r5}\nSTMIA r3,{r7,r6}\nLDMIA r3,{r10,r11}\nSWI 0\n",
                  {{3, Data},
                   {6, 0x66666666},
                   {7, 0x77777777},
                   {9, Data | 0x00100000 | Identity},
                   {12, TableBase + (Data >> 18)}});
    cases.push_back(c);
  }
  {
    // A write-back line dirtied by a store run, cleaned and invalidated,
    // then read again; a line invalidated without cleaning loses its data.
    Case c = make("CacheCleanAndInvalidate",
                  "LDMIA r3,{r0,r1}\nSTMIA r3,{r6,r7}\nMCR p15,0,r3,c7,c14,1\nLDMIA r3,{r4,r5}\n"
                  "STMIA r3,{r7,r6}\nMCR p15,0,r3,c7,c6,1\nLDMIA r3,{r8,r9}\nSTMIA r3!,{r6,r7}\nSTMIA r3!,{r6,r7}\n"
                  "MCR p15,0,r0,c7,c10,4\nMCR p15,0,r0,c7,c6,0\nLDMDB r3,{r10,r11}\nSWI 0\n",
                  {{3, Data}, {6, 0x66666666}, {7, 0x77777777}});
    cases.push_back(c);
  }
  {
    // The page table rewritten by a store run through the data cache while
    // the table is cacheable, then the TLB entry invalidated: the store
    // reaches the walk only once cleaned, and a walk must see it.
    Case c = make("PageTableWrittenByStoreRun",
                  "LDMIA r3,{r0,r1}\nSTMIA r12,{r9,r10}\nMCR p15,0,r12,c7,c10,1\nMCR p15,0,r0,c7,c10,4\n"
                  "MCR p15,0,r3,c8,c7,1\nLDMIA r3,{r4,r5}\nSTMIA r3,{r6,r7}\nSWI 0\n",
                  {{3, Data},
                   {6, 0x66666666},
                   {7, 0x77777777},
                   {9, Target | Identity},
                   {10, (Target + 0x100000) | Identity},
                   {12, TableBase + (Data >> 18)}});
    cases.push_back(c);
  }
  {
    // Domain 1 turned from client to no access between two runs of stores
    // and loads on a megabyte of domain 1: the second pair aborts.
    Case c =
        make("DomainChange", "LDMIA r3,{r0,r1}\nSTMIA r3,{r6,r7}\nMCR p15,0,r8,c3,c0,0\nSTMIA r3,{r7,r6}\nSWI 0\n",
             {{3, Data}, {6, 0x66666666}, {7, 0x77777777}, {8, Client0NoAccess1}});
    c.domains = Client0Client1;
    c.descriptors = {{Data, Data | Identity | Domain1}};
    cases.push_back(c);
  }
  {
    // A process ID change between two block transfers at the same address
    // in the first 32 MB: the second reaches the process's own megabyte.
    Case c = make("ProcessIdChange",
                  "LDMIA r3,{r0,r1}\nSTMIA r3,{r6,r7}\nMCR p15,0,r8,c13,c0,0\nLDMIA r3,{r4,r5}\nSTMIA r3,{r7,r6}\n"
                  "MOV r8,#0\nMCR p15,0,r8,c13,c0,0\nLDMIA r3,{r10,r11}\nSWI 0\n",
                  {{3, Data}, {6, 0x66666666}, {7, 0x77777777}, {8, 0x02000000}});
    c.descriptors = {{0x02200000, Target | Identity}};
    cases.push_back(c);
  }
  {
    // A store run whose third word lies in a megabyte of a domain without
    // access: the abort comes at that word, after two words were written.
    Case c = make("PermissionFaultOnMiddleWordOfStore", "LDMIA r3,{r0,r1}\nSTMIA r3,{r6-r9}\nSWI 0\n",
                  {{3, Target - 8}, {6, 0x66666666}, {7, 0x77777777}, {8, 0x88888888}, {9, 0x99999999}});
    c.domains = Client0NoAccess1;
    c.descriptors = {{Target, Target | Identity | Domain1}};
    c.program.compared.push_back({Target - 0x20, Target});
    cases.push_back(c);
  }
  {
    // The same for a load run, after the first words were read from a line
    // the loads before left in the cache.
    Case c = make("PermissionFaultOnMiddleWordOfLoad", "LDR r0,[r3]\nLDMIA r3,{r6-r9}\nSWI 0\n", {{3, Target - 8}});
    c.domains = Client0NoAccess1;
    c.descriptors = {{Target, Target | Identity | Domain1}};
    cases.push_back(c);
  }
  {
    // A permission that differs by mode: User mode may read but not write
    // the data megabyte, so a store run made after the switch to User mode
    // aborts although the same store was allowed just before.
    Case c =
        make("ModeChangeMakesStoreFault",
             "LDMIA r3,{r0,r1}\nSTMIA r3,{r6,r7}\nMSR CPSR_c,#0x10\nLDMIA r3,{r4,r5}\nSTMIA r3,{r7,r6}\nSWI 0\n",
             {{3, Data}, {6, 0x66666666}, {7, 0x77777777}});
    c.domains = Client0;
    c.descriptors = {{Data, Data | UserReadOnly}};
    cases.push_back(c);
  }
  {
    // Block transfers across a line boundary, a 64 KB boundary of the
    // cache's image and a megabyte boundary into a megabyte mapped
    // elsewhere, in both directions; and a store run over both halves of a
    // line a load brought in, each half with its own dirty bit.
    Case c =
        make("TransfersAcrossBoundaries",
             "LDMIA r3,{r0-r7}\nSTMIA r3,{r7,r6,r5,r4,r3,r2,r1,r0}\nLDMIA r8,{r0-r7}\nSTMIA r8,{r0-r7}\n"
             "LDMIA r9,{r0-r7}\nSTMIA r9,{r0-r7}\nLDMDB r10,{r0-r7}\nSTMIA r9,{r0-r7}\n"
             "LDMIA r11,{r0-r7}\nSTMIB r11,{r0-r6}\nSWI 0\n",
             {{3, Data + 0x10}, {8, Data + 0xFFF0}, {9, Target - 0x10}, {10, Target + 0x10}, {11, Data + 0x100}});
    c.descriptors = {{Target, Alias | Identity}};
    c.program.compared.push_back({Data + 0xFFE0, Data + 0x10020});
    c.program.compared.push_back({Target - 0x20, Target});
    c.program.compared.push_back({Alias, Alias + 0x40});
    cases.push_back(c);
  }
  {
    // The data cache turned off and on again between block transfers, and
    // the I-cache invalidated after code was rewritten through a store run.
    Case c = make("ControlRegisterAndCodeChanges",
                  "LDMIA r3,{r0,r1}\nSTMIA r3,{r6,r7}\nMRC p15,0,r8,c1,c0,0\nBIC r9,r8,#4\nMCR p15,0,r9,c1,c0,0\n"
                  "LDMIA r3,{r4,r5}\nSTMIA r3,{r7,r6}\nMCR p15,0,r8,c1,c0,0\nLDMIA r3,{r10,r11}\n"
                  "ADR r12,patched\nLDR r0,[r12,#4]\nSTMIA r12,{r0}\nMCR p15,0,r0,c7,c10,4\nMCR p15,0,r0,c7,c5,0\n"
                  "patched: MOV r1,#1\nMOV r1,#2\nSWI 0\n",
                  {{3, Data}, {6, 0x66666666}, {7, 0x77777777}});
    c.descriptors = {{0, Identity & ~0x4u}};  // the code write-through, so that the store reaches memory
    cases.push_back(c);
  }
  return cases;
}

void PrintTo(const Case &test, std::ostream *out) { *out << test.program.name; }

class KeptPaths : public ::testing::TestWithParam<Case> {};

TEST_P(KeptPaths, EndLikeTheEntriesWordByWord) {
  const std::string difference = run_case(GetParam());
  EXPECT_EQ(difference, "");
}

std::string case_name(const ::testing::TestParamInfo<Case> &info) { return info.param.program.name; }

INSTANTIATE_TEST_SUITE_P(Copies, KeptPaths, ::testing::ValuesIn(copy_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Changes, KeptPaths, ::testing::ValuesIn(change_cases()), case_name);

// The same changes where every page is bufferable but not cacheable, so
// that the store runs go to the write buffer through the kept translation.
std::vector<Case> buffered_change_cases() {
  std::vector<Case> cases = change_cases();
  for (Case &c : cases) {
    c.program.name += "Buffered";
    c.cleared = 0x8;
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(BufferedChanges, KeptPaths, ::testing::ValuesIn(buffered_change_cases()), case_name);

// The copies and the changes again on the timed loop, which marks each
// register with its word's completion.
std::vector<Case> timed_cases() {
  std::vector<Case> cases = copy_cases();
  for (const Case &c : change_cases()) cases.push_back(c);
  for (Case &c : cases) {
    c.program.name += "Timed";
    c.timed = true;
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(TimedLoop, KeptPaths, ::testing::ValuesIn(timed_cases()), case_name);

// The block form's own programs (stores into code, modes and page tables,
// interrupts and aborts, points and watches) with the memory system on.
std::vector<Case> loop_programs() {
  std::vector<Case> cases;
  for (const Program &program : blockcheck::special_programs()) {
    Case c;
    c.program = program;
    bool mmu = false;
    for (const char *line : c.program.lines) mmu = mmu || std::string(line) == "HASMMU=TRUE";
    if (!mmu && c.program.lines.size() < 2) c.program.lines.push_back("HASMMU=TRUE");
    cases.push_back(c);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(LoopPrograms, KeptPaths, ::testing::ValuesIn(loop_programs()), case_name);

}  // namespace kept_paths_test
